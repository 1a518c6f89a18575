// `ontologie serve --edit` on a database of the test's own, with accounts
// added straight into its tables, and a client that signs in, posts forms
// as a page of the site would and calls the API with a token.
#ifndef ONTOLOGIE_TESTS_WEB_EDITING_FIXTURE_H_
#define ONTOLOGIE_TESTS_WEB_EDITING_FIXTURE_H_

#include <httplib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/users.h"
#include "ontologie/database.h"
#include "tests/web/web_fixture.h"

// The password of every account the fixture adds.
extern const char kTestPassword[];

class EditingTest : public WebTest {
 protected:
  void SetUp() override;

  // Starts the service with these arguments (--edit unless they hold
  // "--no-edit", which is left out) on the test's tables.
  void serve(std::vector<std::string> arguments = {"--edit"});

  void add_account(const std::string& name, accounts::Role role);
  // A new API token of the account.
  std::string token_of(const std::string& name);

  std::string origin() const;

  // A request to the service from 127.0.0.1, with Host and the headers
  // given; body as a form's fields or as JSON text.
  httplib::Result request(const std::string& method, const std::string& target,
                          httplib::Headers headers = {}, const std::string& body = "",
                          const std::string& type = "application/x-www-form-urlencoded");

  // Signs in by the form; returns the session's token from the cookie set,
  // or "" when none was set.
  std::string sign_in(const std::string& name, const std::string& password = kTestPassword,
                      const httplib::Headers& extra = {});
  // The form token that pages of the session carry.
  static std::string csrf_of(const std::string& session);

  // A form posted as this site's own page would post it: from its origin,
  // with the session's cookie and its form token unless fields give one.
  httplib::Result post_form(const std::string& target, const std::string& session,
                            std::map<std::string, std::string> fields,
                            httplib::Headers headers = {});

  // An API call with the token (none for ""), JSON body.
  httplib::Result api(const std::string& method, const std::string& target,
                      const std::string& token, const std::string& body = "",
                      httplib::Headers headers = {});

  // Whether text is stored as a term.
  bool stored(const std::string& text);
  // Every relation as "general>specific ", sorted.
  std::string relations();

  std::unique_ptr<ontologie::Database> conn;
};

// fields as an application/x-www-form-urlencoded body.
std::string form_body(const std::map<std::string, std::string>& fields);

#endif  // ONTOLOGIE_TESTS_WEB_EDITING_FIXTURE_H_
