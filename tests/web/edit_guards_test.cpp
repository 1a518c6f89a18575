// The guards of the writes, each with a test that fails without it: no
// write without a session or a token, a foreign form token or Origin
// refused with nothing changed, no session that the client chose, a
// removed user's session ended, sign-ins throttled, a proxy's headers
// believed only from the proxy, markup shown as text after an edit, no
// write route at all without --edit, and no secret in the log.
#include <gtest/gtest.h>

#include "accounts/secrets.h"
#include "accounts/sessions.h"
#include "accounts/tables.h"
#include "ontologie/history.h"
#include "ontologie/layout.h"
#include "tests/web/editing_fixture.h"

namespace {

using accounts::Role;

// Sets up two unrelated terms, an editor and a reader, but leaves serve() to each test, because
// the tests differ in the options they start the service with. Since animal and cat begin
// unrelated, an empty relations() shows that no refused form got through.
class EditGuards : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    add_term("animal");
    add_term("cat");
    add_account("alice", Role::editor);
    add_account("rita", Role::reader);
  }

  // Whether the page that session gets says it is signed in as name.
  bool signed_in_as(const std::string& session, const std::string& name) {
    // Looks for the name in the page, not at the status, because the home page is also served to
    // visitors who are not signed in. No reply counts as not signed in.
    httplib::Result page = request("GET", "/", {{"Cookie", "ontologie_session=" + session}});
    return page &&
           page->body.find("Signed in as <strong>" + name + "</strong>") != std::string::npos;
  }
};

TEST_P(EditGuards, NoWriteWithoutASessionOrAToken) {
  serve();
  // Forms answer 403 where the JSON calls below answer 401: a form depends on a session, a JSON
  // call on a token.
  EXPECT_EQ(post_form("/terms", "", {{"term", "dog"}})->status, 403);
  EXPECT_EQ(post_form("/term/cat/broader", "", {{"term", "animal"}})->status, 403);
  EXPECT_EQ(post_form("/term/cat/broader", "", {{"term", "animal"}},
                      {{"Cookie", "ontologie_session=" + accounts::random_token()}})
                ->status,
            403);
  // This local hides the fixture's api(), so the calls after it have to be written this->api.
  httplib::Result api = this->api("POST", "/api/v1/terms", "", R"({"term":"dog"})");
  EXPECT_EQ(api->status, 401);
  // A 401 has to name the scheme the client should use, here a bearer token.
  EXPECT_EQ(api->get_header_value("WWW-Authenticate"), "Bearer realm=\"ontologie\"");
  EXPECT_EQ(
      this->api("POST", "/api/v1/terms", accounts::random_token(), R"({"term":"dog"})")->status,
      401);
  // A session is no API credential, and a reader's token may not write.
  std::string session = sign_in("alice");
  EXPECT_EQ(request("POST", "/api/v1/terms",
                    {{"Cookie", "ontologie_session=" + session}, {"Origin", origin()}},
                    R"({"term":"dog"})", "application/json")
                ->status,
            401);
  // rita's token is known, so the answer is 403 and not the 401 of a random one.
  EXPECT_EQ(this->api("POST", "/api/v1/terms", token_of("rita"), R"({"term":"dog"})")->status, 403);
  std::string reader = sign_in("rita");
  EXPECT_EQ(post_form("/terms", reader, {{"term", "dog"}})->status, 403);
  // Checked before the write that succeeds. The same form with alice's session then gets its 303,
  // so the refusals above were not due to the form itself.
  EXPECT_FALSE(stored("dog"));
  EXPECT_EQ(relations(), "");
  EXPECT_EQ(post_form("/terms", session, {{"term", "dog"}})->status, 303);
  EXPECT_TRUE(stored("dog"));
}

TEST_P(EditGuards, AForeignFormTokenOrOriginChangesNothing) {
  serve();
  // Added while the service runs, and able to sign in at once.
  add_account("bob", Role::editor);
  std::string alice = sign_in("alice");
  std::string bob = sign_in("bob");
  ASSERT_FALSE(alice.empty());
  // fields and headers hold just what differs from a good form; post_form supplies the rest. A
  // case with empty fields therefore carries the right form token and fails on its Origin alone.
  struct Case {
    const char* what;
    std::map<std::string, std::string> fields;
    httplib::Headers headers;
  } refused[] = {
      {"bob's form token", {{"csrf", csrf_of(bob)}}, {}},
      {"no form token", {{"csrf", ""}}, {}},
      {"the session's own token as form token", {{"csrf", alice}}, {}},
      {"another site's origin", {}, {{"Origin", "http://evil.example"}}},
      {"the right host on another port", {}, {{"Origin", "http://127.0.0.1:1"}}},
      {"https for a plain connection", {}, {{"Origin", "https://127.0.0.1"}}},
      {"origin null", {}, {{"Origin", "null"}}},
  };
  for (const Case& c : refused) {
    // Copied because the case is const and the copy is used for two forms, one that would add dog
    // and one that would put animal above cat.
    std::map<std::string, std::string> fields = c.fields;
    fields["term"] = "dog";
    EXPECT_EQ(post_form("/terms", alice, fields, c.headers)->status, 403) << c.what;
    fields["term"] = "animal";
    EXPECT_EQ(post_form("/term/cat/broader", alice, fields, c.headers)->status, 403) << c.what;
  }
  // No Origin at all, from a cookie's session.
  httplib::Result bare = request("POST", "/terms", {{"Cookie", "ontologie_session=" + alice}},
                                 form_body({{"term", "dog"}, {"csrf", csrf_of(alice)}}));
  // The form token is right and belongs to this session, so the missing Origin is enough for the
  // refusal.
  EXPECT_EQ(bare->status, 403);
  std::string token = token_of("alice");
  // The token is valid, as its use without an Origin at the end of the test shows; the foreign
  // Origin is what stops it here.
  EXPECT_EQ(
      api("POST", "/api/v1/terms", token, R"({"term":"dog"})", {{"Origin", "http://evil.example"}})
          ->status,
      403);
  EXPECT_FALSE(stored("dog"));
  EXPECT_EQ(relations(), "");
  // Signing out needs the session's own form token too.
  EXPECT_EQ(post_form("/sign-out", alice, {{"csrf", csrf_of(bob)}})->status, 403);
  // Had the sign-out been accepted with bob's form token, alice's session would have ended here.
  EXPECT_TRUE(signed_in_as(alice, "alice"));
  // The same session and token work once nothing foreign is sent along, so the refusals did not
  // end or block them.
  EXPECT_EQ(post_form("/terms", alice, {{"term", "dog"}})->status, 303);
  EXPECT_EQ(api("POST", "/api/v1/terms", token, R"({"term":"cow"})")->status, 201);
}

TEST_P(EditGuards, ASessionTokenChosenByTheClientIsNeverTaken) {
  serve();
  // Made by the same function as real tokens, so it can be turned down only because the service
  // never gave it out.
  std::string chosen = accounts::random_token();
  EXPECT_FALSE(signed_in_as(chosen, "alice"));
  // Signs in while already carrying the chosen cookie: the service has to answer with a token of
  // its own and must not turn the one it was sent into alice's session.
  std::string given = sign_in("alice", kTestPassword, {{"Cookie", "ontologie_session=" + chosen}});
  ASSERT_FALSE(given.empty());
  EXPECT_NE(given, chosen);
  EXPECT_FALSE(signed_in_as(chosen, "alice"));
  EXPECT_TRUE(signed_in_as(given, "alice"));
  // A session brought to a new sign-in ends: whoever planted it is not
  // signed in along with the one who signs in.
  std::string again = sign_in("alice", kTestPassword, {{"Cookie", "ontologie_session=" + given}});
  EXPECT_NE(again, given);
  EXPECT_FALSE(signed_in_as(given, "alice"));
  EXPECT_TRUE(signed_in_as(again, "alice"));
}

TEST_P(EditGuards, ARemovedUsersSessionAndTokensEnd) {
  serve();
  add_account("bob", Role::editor);
  std::string session = sign_in("bob");
  std::string token = token_of("bob");
  // Asserted first, so that the failures below can be put down to the removal and not to a sign-in
  // that never worked.
  ASSERT_TRUE(signed_in_as(session, "bob"));
  // Done in the database and not through the service, which has to find out on the next request
  // that the user is gone.
  accounts::remove_user(*conn, "bob");
  EXPECT_FALSE(signed_in_as(session, "bob"));
  EXPECT_EQ(post_form("/terms", session, {{"term", "dog"}})->status, 403);
  EXPECT_EQ(api("POST", "/api/v1/terms", token, R"({"term":"dog"})")->status, 401);
  EXPECT_FALSE(stored("dog"));
}

TEST_P(EditGuards, FailedSignInsAreSlowedDown) {
  serve();
  for (int i = 0; i < 6; ++i) {
    // sign_in returns an empty string when no session was given.
    EXPECT_EQ(sign_in("alice", "not the password"), "");
  }
  // The sixth failure blocked the account for a second, which a loaded
  // machine can outlast before the next request: the block, once seen
  // stored, is made a minute long.
  const std::string scope =
      std::string(" FROM ") + accounts::kSignInFailures + " WHERE scope = 'account alice'";
  // The counter is kept per account in a table, so the test can read it: six failures, and a block
  // that ends one second after the last of them.
  EXPECT_EQ(conn->number("SELECT failures" + scope), 6);
  EXPECT_EQ(conn->number("SELECT TIMESTAMPDIFF(SECOND, last_failure, blocked_until)" + scope), 1);
  // Without a WHERE this moves every stored block, so it also covers a row kept under another
  // scope.
  conn->execute(std::string("UPDATE ") + accounts::kSignInFailures +
                " SET blocked_until = UTC_TIMESTAMP(3) + INTERVAL 60 SECOND");
  // The password is right this time, and the sign-in is refused all the same: the block holds
  // whatever password is sent.
  httplib::Result blocked = request("POST", "/sign-in", {{"Origin", origin()}},
                                    form_body({{"name", "alice"}, {"password", kTestPassword}}));
  EXPECT_EQ(blocked->status, 429);
  EXPECT_FALSE(blocked->has_header("Set-Cookie"));
  int retry = std::stoi(blocked->get_header_value("Retry-After"));
  // The minute started with the UPDATE above, so a little of it may have passed; any value from 1
  // to 60 is right.
  EXPECT_GE(retry, 1);
  EXPECT_LE(retry, 60);
  EXPECT_NE(blocked->body.find("Too many failed sign-ins"), std::string::npos);
}

TEST_P(EditGuards, AProxysHeadersCountOnlyFromTheProxy) {
  // The header from an address that is not the trusted proxy's.
  serve({"--user-header", "X-Remote-User", "--trusted-proxy", "192.0.2.1"});
  // The https Origin agrees with the claimed X-Forwarded-Proto, so to a service that believed
  // these headers the request would look consistent.
  httplib::Headers spoofed = {{"X-Remote-User", "alice"},
                              {"X-Forwarded-Proto", "https"},
                              {"X-Forwarded-For", "198.51.100.1"},
                              {"Origin", "https://127.0.0.1:" + std::to_string(service->port())}};
  httplib::Result page = request("GET", "/", spoofed);
  EXPECT_EQ(page->body.find("Signed in as"), std::string::npos);
  // No session is started for the name in the header either.
  EXPECT_FALSE(page->has_header("Set-Cookie"));
  EXPECT_EQ(request("POST", "/terms", spoofed, form_body({{"term", "dog"}}))->status, 403);
  EXPECT_FALSE(stored("dog"));
  // X-Forwarded-Proto from elsewhere makes no cookie Secure...
  httplib::Result signed_in =
      request("POST", "/sign-in", {{"Origin", origin()}, {"X-Forwarded-Proto", "https"}},
              form_body({{"name", "alice"}, {"password", kTestPassword}}));
  // That the sign-in succeeds with a plain http Origin shows in itself that the claimed https was
  // not believed.
  ASSERT_EQ(signed_in->status, 303);
  EXPECT_EQ(signed_in->get_header_value("Set-Cookie").find("Secure"), std::string::npos);
  // ...and X-Forwarded-For from elsewhere moves no failure to another address.
  for (int i = 0; i < 21; ++i) {
    // Each failure uses another account name and another forwarded address, so neither an account
    // nor a claimed address collects more than one. What they share is the address the connection
    // really comes from.
    request("POST", "/sign-in",
            {{"Origin", origin()}, {"X-Forwarded-For", "198.51.100." + std::to_string(i)}},
            form_body({{"name", "guess" + std::to_string(i)}, {"password", "wrong"}}));
  }
  // alice has no failed sign-in in this test and the password is right, so the 429 comes from the
  // failures counted against the shared address.
  EXPECT_EQ(request("POST", "/sign-in", {{"Origin", origin()}},
                    form_body({{"name", "alice"}, {"password", kTestPassword}}))
                ->status,
            429);
}

TEST_P(EditGuards, TheTrustedProxysUserIsSignedIn) {
  // The test itself connects from the loopback address, so here its requests are the proxy's and
  // the header counts.
  serve({"--user-header", "X-Remote-User", "--trusted-proxy", "127.0.0.1"});
  httplib::Result page = request("GET", "/term/cat", {{"X-Remote-User", "alice"}});
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Signed in as <strong>alice</strong>"), std::string::npos);
  // Its forms belong to the session the proxy's user was given.
  std::string cookie = page->get_header_value("Set-Cookie");
  // The cookie begins with "ontologie_session=", which is 18 characters long; the token runs from
  // there to the first semicolon.
  std::string session = cookie.substr(18, cookie.find(';') - 18);
  // The form is sent with both the cookie and the proxy's header, as a browser behind the proxy
  // would send it.
  EXPECT_EQ(post_form("/terms", session, {{"term", "dog"}}, {{"X-Remote-User", "alice"}})->status,
            303);
  EXPECT_TRUE(stored("dog"));
  // The session is alice's only while the proxy names alice.
  EXPECT_EQ(post_form("/terms", session, {{"term", "cow"}}, {{"X-Remote-User", "rita"}})->status,
            403);
  // Without the header the cookie alone carries the request, although the same session was refused
  // a moment ago when the proxy named rita.
  EXPECT_EQ(post_form("/terms", session, {{"term", "cow"}})->status, 303);
  // A name without an account is still signed in, with no more than a reader's rights.
  httplib::Result unknown = request("GET", "/", {{"X-Remote-User", "stranger"}});
  EXPECT_NE(unknown->body.find("Signed in as <strong>stranger</strong> (reader)"),
            std::string::npos);
}

TEST_P(EditGuards, MarkupInANameStaysText) {
  serve();
  std::string session = sign_in("alice");
  const std::string markup = "<script>window.ran=1</script>";
  // The name cannot be a term, so the page of the refusal quotes it back. This is the place where
  // it has to be escaped, even though nothing is stored.
  httplib::Result refused =
      post_form("/term/cat/narrower", session, {{"term", markup}, {"create", "1"}});
  EXPECT_EQ(refused->status, 422);
  EXPECT_EQ(refused->body.find(markup), std::string::npos);
  EXPECT_NE(refused->body.find("&lt;script&gt;window.ran=1&lt;/script&gt;"), std::string::npos)
      << refused->body;
  // A stored term with markup, edited, and the page after the edit.
  db->exec("INSERT INTO termy (Term) VALUES ('<b>bold</b>')");
  // The term was stored by plain SQL, past the rules for names that the form applies, so the
  // service meets markup that is already in the data.
  httplib::Result added = post_form("/term/cat/broader", session, {{"term", "<b>bold</b>"}});
  ASSERT_EQ(added->status, 303);
  // Follows the redirect by hand, since the message about the added term stands on the page it
  // leads to.
  httplib::Result page = request("GET", added->get_header_value("Location"),
                                 {{"Cookie", "ontologie_session=" + session}});
  EXPECT_NE(page->body.find("Added &lt;b&gt;bold&lt;/b&gt; as a broader term."), std::string::npos)
      << page->body;
  // The message is not the only place that shows the term: no part of the page may hold the tag
  // unescaped.
  EXPECT_EQ(page->body.find("<b>bold"), std::string::npos);
}

TEST_P(EditGuards, WithoutEditThereIsNoWriteRoute) {
  serve({"--no-edit"});
  // The token is a real editor's, so a 404 below cannot be a matter of credentials: the route is
  // not there.
  std::string token = token_of("alice");
  EXPECT_EQ(request("POST", "/sign-in", {{"Origin", origin()}},
                    form_body({{"name", "alice"}, {"password", kTestPassword}}))
                ->status,
            404);
  EXPECT_EQ(post_form("/terms", "", {{"term", "dog"}})->status, 404);
  EXPECT_EQ(post_form("/term/cat/broader", "", {{"term", "animal"}})->status, 404);
  EXPECT_EQ(api("POST", "/api/v1/terms", token, R"({"term":"dog"})")->status, 404);
  EXPECT_EQ(api("DELETE", "/api/v1/terms/cat", token)->status, 404);
  EXPECT_EQ(api("PATCH", "/api/v1/terms/cat", token, R"({"term":"dog"})")->status, 404);
  // Where nobody can sign in, the page does not offer it.
  EXPECT_EQ(request("GET", "/term/cat")->body.find("Sign in"), std::string::npos);
  EXPECT_FALSE(stored("dog"));
}

TEST_P(EditGuards, AnEditorUndoesTheirOwnEditOnlyAndARefusalSaysWhy) {
  // There is nothing to undo without a record, so it is turned on before the edit, for the layout
  // under test.
  ontologie::enable_record(*conn, tool_layout() ? ontologie::kToolLayout : ontologie::kServerLayout,
                           "");
  add_account("bob", Role::editor);
  serve();
  std::string alice = sign_in("alice");
  std::string bob = sign_in("bob");
  httplib::Result added = post_form("/term/cat/broader", alice, {{"term", "animal"}});
  ASSERT_EQ(added->status, 303);
  std::string location = added->get_header_value("Location");
  std::size_t at = location.find("&entry=");
  ASSERT_NE(at, std::string::npos) << location;
  // "&entry=" is 7 characters long. The rest of the Location is taken as the number, which needs
  // entry to be its last parameter.
  std::string entry = location.substr(at + 7);
  // The page the editor lands on after the edit already offers to undo it.
  httplib::Result page = request("GET", location, {{"Cookie", "ontologie_session=" + alice}});
  EXPECT_NE(page->body.find("action=\"/changes/" + entry + "/undo\""), std::string::npos)
      << page->body;
  // The record's lists offer it to alice, and to nobody else.
  std::string form = "action=\"/changes/" + entry + "/undo\"";
  EXPECT_NE(request("GET", "/changes", {{"Cookie", "ontologie_session=" + alice}})->body.find(form),
            std::string::npos);
  // bob is an editor too, so the form is missing because the entry is not his and not because of
  // his role.
  EXPECT_EQ(request("GET", "/changes", {{"Cookie", "ontologie_session=" + bob}})->body.find(form),
            std::string::npos);
  EXPECT_EQ(request("GET", "/changes")->body.find(form), std::string::npos);
  // Not bob's to undo, nor a form of another session's.
  EXPECT_EQ(post_form("/changes/" + entry + "/undo", bob, {{"next", "/term/cat"}})->status, 403);
  // alice owns the entry here, but the form token comes from bob's session. Either mismatch is
  // enough for a 403.
  EXPECT_EQ(post_form("/changes/" + entry + "/undo", alice,
                      {{"next", "/term/cat"}, {"csrf", csrf_of(bob)}})
                ->status,
            403);
  EXPECT_EQ(relations(), "animal>cat ");
  httplib::Result undone = post_form("/changes/" + entry + "/undo", alice, {{"next", "/term/cat"}});
  EXPECT_EQ(undone->status, 303);
  // next decides which page follows, and other carries the number of the undone entry to it.
  EXPECT_EQ(undone->get_header_value("Location"), "/term/cat?done=undone&other=" + entry);
  EXPECT_EQ(relations(), "");
  // Undone once, the entry is in the way of undoing it again.
  httplib::Result again = post_form("/changes/" + entry + "/undo", alice, {{"next", "/term/cat"}});
  // The relation that the entry added is gone already, so there is nothing left to take back. The
  // refusal changes nothing, as the empty relations() below shows.
  EXPECT_EQ(again->status, 409);
  EXPECT_NE(again->body.find("cannot be undone"), std::string::npos) << again->body;
  EXPECT_EQ(relations(), "");
}

// The value of the first hidden field name in page.
std::string hidden(const std::string& page, const std::string& name) {
  // Relies on name standing directly before value, both in double quotes. The value is returned as
  // it stands in the page, and a missing field gives an empty string, which the caller has to
  // check for.
  std::string key = "name=\"" + name + "\" value=\"";
  std::size_t at = page.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return page.substr(at, page.find('"', at) - at);
}

TEST_P(EditGuards, AFormOfAPageShownBeforeAnotherEditIsRefusedWithWhatChanged) {
  ontologie::enable_record(*conn, tool_layout() ? ontologie::kToolLayout : ontologie::kServerLayout,
                           "");
  add_account("bob", Role::editor);
  serve();
  std::string alice = sign_in("alice");
  std::string bob = sign_in("bob");
  std::string page = request("GET", "/term/cat", {{"Cookie", "ontologie_session=" + alice}})->body;
  // Both values have to be read before bob's edit. Together they tell the service which state of
  // cat alice was looking at.
  std::string version = hidden(page, "version"), seen = hidden(page, "seen");
  ASSERT_FALSE(version.empty()) << page;
  // bob adds a relation and does not rename anything: a change to a term's relations makes an
  // older page stale too.
  ASSERT_EQ(post_form("/term/cat/broader", bob, {{"term", "animal"}})->status, 303);
  httplib::Result stale = post_form("/term/cat/rename", alice,
                                    {{"name", "feline"}, {"version", version}, {"seen", seen}});
  EXPECT_EQ(stale->status, 409);
  EXPECT_NE(stale->body.find("cat has changed since it was shown"), std::string::npos);
  EXPECT_NE(stale->body.find("What changed since the page was shown"), std::string::npos)
      << stale->body;
  // The refusal names who made the change in between, not just that there was one.
  EXPECT_NE(stale->body.find("bob"), std::string::npos);
  EXPECT_FALSE(stored("feline"));
  // The page as it is now lets the rename through.
  page = request("GET", "/term/cat", {{"Cookie", "ontologie_session=" + alice}})->body;
  // The same rename with the values of the fresh page succeeds, so the earlier refusal was due to
  // the old version and not to the name feline.
  EXPECT_EQ(post_form("/term/cat/rename", alice,
                      {{"name", "feline"},
                       {"version", hidden(page, "version")},
                       {"seen", hidden(page, "seen")}})
                ->status,
            303);
}

TEST_P(EditGuards, WithLoginToReadOnlyThoseSignedInRead) {
  // With reading restricted, signing in has to work even under --no-edit, unlike in the test
  // above, where --no-edit alone leaves no sign-in route.
  serve({"--login-to-read", "--no-edit"});
  httplib::Result home = request("GET", "/");
  EXPECT_EQ(home->status, 303);
  // The client decodes the Location it reads: the service sent next=%2F.
  EXPECT_EQ(home->get_header_value("Location"), "/sign-in?next=/");
  // A page sends the visitor on to the sign-in form, while the API answers 401, since a program
  // has no use for a form.
  EXPECT_EQ(request("GET", "/term/cat")->status, 303);
  httplib::Result api = request("GET", "/api/v1/terms/cat");
  EXPECT_EQ(api->status, 401);
  // The refusal must not give away the term's data in its body.
  EXPECT_EQ(api->body.find("cat\""), std::string::npos);
  // The sign-in page and its stylesheet stay open to everyone; if they were closed too, nobody
  // could get as far as signing in.
  EXPECT_EQ(request("GET", "/sign-in")->status, 200);
  EXPECT_EQ(request("GET", "/assets/site.css")->status, 200);
  std::string session = sign_in("rita");
  EXPECT_EQ(request("GET", "/term/cat", {{"Cookie", "ontologie_session=" + session}})->status, 200);
  // A reader's token opens the API in the same way that the session opens the pages.
  EXPECT_EQ(this->api("GET", "/api/v1/terms/cat", token_of("rita"))->status, 200);
  // Reading needs no more than that: the reader still writes nothing.
  EXPECT_EQ(post_form("/terms", session, {{"term", "dog"}})->status, 404);
}

TEST_P(EditGuards, CookiesAreHttpOnlyLaxAndSecureBehindATlsProxy) {
  // Trusts the address the test connects from, so that X-Forwarded-Proto alone decides between the
  // two sign-ins below.
  serve({"--trusted-proxy", "127.0.0.1"});
  httplib::Result plain = request("POST", "/sign-in", {{"Origin", origin()}},
                                  form_body({{"name", "alice"}, {"password", kTestPassword}}));
  std::string cookie = plain->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Lax"), std::string::npos) << cookie;
  // A browser does not send a Secure cookie over plain HTTP to an ordinary host, so setting it
  // here would lose the session straight away.
  EXPECT_EQ(cookie.find("Secure"), std::string::npos) << cookie;
  // The Origin has to match the scheme that the proxy reports; an https Origin on a connection
  // taken for plain is refused, as an earlier test shows.
  std::string tls_origin = "https://127.0.0.1:" + std::to_string(service->port());
  httplib::Result tls =
      request("POST", "/sign-in", {{"Origin", tls_origin}, {"X-Forwarded-Proto", "https"}},
              form_body({{"name", "alice"}, {"password", kTestPassword}}));
  ASSERT_EQ(tls->status, 303);
  EXPECT_NE(tls->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
}

TEST_P(EditGuards, NoPasswordTokenOrHashReachesTheLog) {
  serve();
  std::string session = sign_in("alice");
  // A failed sign-in is included because a wrong password is often close to the right one and must
  // not be logged either.
  sign_in("alice", "a wrong password");
  std::string token = token_of("alice");
  post_form("/terms", session, {{"term", "dog"}});
  api("POST", "/api/v1/terms", token, R"({"term":"cow"})");
  // Read from the table, since the stored hash is never shown by the service in this test.
  std::string hash =
      db->query("SELECT password_hash FROM ontologie_users WHERE name = 'alice'")[0][0];
  std::string log = service->settled_log();
  // Makes sure the log really covers these requests; an empty log would pass the search below
  // without proving anything.
  ASSERT_NE(log.find("POST /terms 303"), std::string::npos) << log;
  // Digests and the form token are searched for along with the plain values, since a log line
  // could hold a derived form and not the secret itself.
  for (const std::string& secret :
       {std::string(kTestPassword), std::string("a wrong password"), session, csrf_of(session),
        accounts::token_digest(session), token, accounts::token_digest(token), hash}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

// Both layouts are covered, so each guard is shown to hold whichever tables lie beneath the
// service.
INSTANTIATE_TEST_SUITE_P(Layouts, EditGuards, ::testing::Values("tool", "server"), layout_name);

}  // namespace
