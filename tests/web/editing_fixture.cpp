/*
 * Drives the service over HTTP while a second connection, conn, works on the same test database.
 * Accounts and tokens are written through conn and terms and relations are read back through it,
 * so a test can compare what a request answered with what the tables hold. serve has to run before
 * sign_in, post_form, api or origin, because they need the port of the running service. The three
 * senders add their own headers and then all go through request.
 */
#include "tests/web/editing_fixture.h"

#include <algorithm>

#include "accounts/api_tokens.h"
#include "accounts/passwords.h"
#include "accounts/secrets.h"
#include "accounts/tables.h"
#include "ontologie/queries.h"
#include "ontologie/settings.h"

const char kTestPassword[] = "a long password";

void EditingTest::SetUp() {
  WebTest::SetUp();
  // A fatal failure or skip in the base SetUp only returns from that function, so it has to be
  // checked here before the database is used.
  if (HasFatalFailure() || IsSkipped()) return;
  create_tables();
  conn = std::make_unique<ontologie::Database>(ontologie::read_settings(db->name()));
  accounts::create_account_tables(*conn);
}

void EditingTest::serve(std::vector<std::string> arguments) {
  // "--no-edit" is a mark for this function and is erased before the start. So {"--no-edit"}
  // becomes {}, {} becomes {"--edit"}, and {"--edit"} stays as it is.
  auto no_edit = std::find(arguments.begin(), arguments.end(), "--no-edit");
  if (no_edit != arguments.end()) {
    arguments.erase(no_edit);
  } else if (std::find(arguments.begin(), arguments.end(), "--edit") == arguments.end()) {
    arguments.push_back("--edit");
  }
  testsupport::EnvOverrides env = db->env();
  env["ONTOLOGIE_PASSWORD_MEMORY_MIB"] = "19";
  service = start_service(env, arguments);
}

void EditingTest::add_account(const std::string& name, accounts::Role role) {
  accounts::add_user(
      *conn, name, role,
      accounts::hash_password(kTestPassword, {accounts::kFloorMemoryMib, accounts::kFloorPasses}));
}

std::string EditingTest::token_of(const std::string& name) {
  return accounts::issue_token(*conn, name).token;
}

std::string EditingTest::origin() const {
  return "http://127.0.0.1:" + std::to_string(service->port());
}

httplib::Result EditingTest::request(const std::string& method, const std::string& target,
                                     httplib::Headers headers, const std::string& body,
                                     const std::string& type) {
  // Each request has a new client, so no cookie or connection carries over; a session lasts only
  // through the headers passed in.
  httplib::Client client("127.0.0.1", service->port());
  client.set_connection_timeout(10);
  client.set_read_timeout(30);
  // Headers may hold a name twice, so Host is added only when absent; a test can thus send a wrong
  // one.
  if (headers.find("Host") == headers.end()) {
    headers.emplace("Host", "127.0.0.1:" + std::to_string(service->port()));
  }
  // GET drops body and type, and a method not named here is sent as GET.
  httplib::Result result = method == "GET"      ? client.Get(target, headers)
                           : method == "POST"   ? client.Post(target, headers, body, type)
                           : method == "PATCH"  ? client.Patch(target, headers, body, type)
                           : method == "DELETE" ? client.Delete(target, headers, body, type)
                                                : client.Get(target, headers);
  // This fails the test without stopping it, and an error status such as 403 still counts as a
  // result. Callers must check the result before they dereference it.
  EXPECT_TRUE(result) << method << " " << target << ": " << httplib::to_string(result.error());
  if (result && target.rfind("/api/", 0) == 0) record_reply(method, target, *result);
  return result;
}

std::string form_body(const std::map<std::string, std::string>& fields) {
  httplib::Params params(fields.begin(), fields.end());
  return httplib::detail::params_to_query_str(params);
}

std::string EditingTest::sign_in(const std::string& name, const std::string& password,
                                 const httplib::Headers& extra) {
  httplib::Headers headers = extra;
  if (headers.find("Origin") == headers.end()) headers.emplace("Origin", origin());
  httplib::Result result =
      request("POST", "/sign-in", headers, form_body({{"name", name}, {"password", password}}));
  if (!result || result->status != 303) return "";
  std::string cookie = result->get_header_value("Set-Cookie");
  std::string prefix = "ontologie_session=";
  if (cookie.rfind(prefix, 0) != 0) return "";
  // With "ontologie_session=abc; Path=/" the prefix is 18 long and the semicolon is at 21, which
  // leaves 3 characters, "abc". Without a semicolon the count is huge and substr takes the rest.
  return cookie.substr(prefix.size(), cookie.find(';') - prefix.size());
}

std::string EditingTest::csrf_of(const std::string& session) {
  return accounts::derived_token(session, "csrf");
}

httplib::Result EditingTest::post_form(const std::string& target, const std::string& session,
                                       std::map<std::string, std::string> fields,
                                       httplib::Headers headers) {
  // A csrf field given by the test is kept, even a wrong one. An empty session sends neither token
  // nor cookie.
  if (fields.find("csrf") == fields.end() && !session.empty()) fields["csrf"] = csrf_of(session);
  if (headers.find("Origin") == headers.end()) headers.emplace("Origin", origin());
  if (!session.empty()) headers.emplace("Cookie", "ontologie_session=" + session);
  return request("POST", target, headers, form_body(fields));
}

httplib::Result EditingTest::api(const std::string& method, const std::string& target,
                                 const std::string& token, const std::string& body,
                                 httplib::Headers headers) {
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  return request(method, target, headers, body, "application/json");
}

bool EditingTest::stored(const std::string& text) {
  bool found = false;
  // The walk goes on after a match, so found must keep its earlier value.
  ontologie::each_term(*conn, tool_layout() ? ontologie::kToolLayout : ontologie::kServerLayout,
                       [&](std::string_view term) { found = found || term == text; });
  return found;
}

std::string EditingTest::relations() {
  std::string all;
  // Each pair ends in a space, the last one too, as in "top>cat top>dog "; no relations give "".
  ontologie::each_relation(*conn, tool_layout() ? ontologie::kToolLayout : ontologie::kServerLayout,
                           [&all](std::string_view g, std::string_view s) {
                             all += std::string(g) + ">" + std::string(s) + " ";
                           });
  return all;
}
