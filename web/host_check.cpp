/*
 * Matches a Host header against a set of names held in lowercase and without ports; allows brings
 * the header to the same form before looking it up, so "LOCALHOST:8080" is found as "localhost".
 */
#include "web/host_check.h"

#include <algorithm>
#include <cctype>

namespace web {

namespace {

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The name of a Host header without its port: "[::1]:80" gives "[::1]".
std::string host_name(const std::string& header) {
  if (!header.empty() && header[0] == '[') {
    std::size_t close = header.find(']');
    return close == std::string::npos ? header : header.substr(0, close + 1);
  }
  // Without a colon, find gives npos and substr returns the whole header.
  return header.substr(0, header.find(':'));
}

std::string bracketed(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

}  // namespace

HostCheck::HostCheck(const std::string& listen_address, const std::vector<std::string>& more)
    : address_(listen_address) {
  names_ = {"localhost", "127.0.0.1", "[::1]", lowercase(bracketed(listen_address))};
  for (const std::string& name : more) names_.insert(lowercase(host_name(name)));
}

bool HostCheck::allows(const std::string& host_header) const {
  std::string name = lowercase(host_name(host_header));
  // A fully qualified name may end in a dot: "localhost." counts as "localhost".
  if (!name.empty() && name.back() == '.') name.pop_back();
  return names_.count(name) > 0;
}

std::string HostCheck::origin(int port) const {
  return bracketed(address_) + ":" + std::to_string(port);
}

}  // namespace web
