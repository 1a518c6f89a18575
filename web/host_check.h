// Which Host header values the service answers, against DNS rebinding: a
// page of another site whose name has been pointed at this address must
// not read the replies. Loopback names and the address listened on are
// allowed, and the names given with --allow-host.
#ifndef ONTOLOGIE_WEB_HOST_CHECK_H_
#define ONTOLOGIE_WEB_HOST_CHECK_H_

#include <set>
#include <string>
#include <vector>

namespace web {

class HostCheck {
 public:
  HostCheck(const std::string& listen_address, const std::vector<std::string>& more);

  // Whether a request with this Host header is served; an empty one is
  // not (the event loop refuses a request without one before this).
  bool allows(const std::string& host_header) const;

  // "ADDRESS:PORT" as a URL's authority, IPv6 in brackets.
  std::string origin(int port) const;

 private:
  std::string address_;
  std::set<std::string> names_;  // lowercase, without a port
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_HOST_CHECK_H_
