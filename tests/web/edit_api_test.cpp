// The JSON writes with an editor's token: each edit, each refusal with
// its status and body, If-Match against the term's ETag, and undoing
// one's own entry of the record.
#include <gtest/gtest.h>

#include "accounts/secrets.h"
#include "ontologie/history.h"
#include "ontologie/layout.h"
#include "tests/web/editing_fixture.h"

namespace {

using accounts::Role;
using nlohmann::json;

// Starts each test from the chain mammal > cat > tiger, with alice as an editor whose token every
// call() sends. The relation lists and the cycle expected below build on this chain.
class EditApi : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so a failure has to be
    // looked for here before the database is used.
    if (HasFatalFailure() || IsSkipped()) return;
    for (const char* term : {"mammal", "cat", "tiger"}) add_term(term);
    add_relation("mammal", "cat");
    add_relation("cat", "tiger");
    add_account("alice", Role::editor);
    serve();
    token = token_of("alice");
  }

  // The call's status and its body as JSON.
  std::pair<int, json> call(const std::string& method, const std::string& target,
                            const std::string& body = "", httplib::Headers headers = {}) {
    // No reply becomes status 0 with a null body, so a comparison fails instead of an empty result
    // being dereferenced. Parsing without exceptions turns a body that is not JSON into a
    // discarded value for the same reason.
    httplib::Result result = api(method, target, token, body, headers);
    if (!result) return {0, json()};
    return {result->status, json::parse(result->body, nullptr, false)};
  }

  std::string token;
};

TEST_P(EditApi, EachEditAndWhatItReturns) {
  auto [status, added] = call("POST", "/api/v1/terms", R"({"term":"lion"})");
  EXPECT_EQ(status, 201);
  // The reply to an added term is the term itself with its lists, empty for a new one, so a client
  // needs no second request.
  EXPECT_EQ(added, json({{"term", "lion"},
                         {"broader", json::array()},
                         {"narrower", json::array()},
                         {"broader_count", 0},
                         {"narrower_count", 0},
                         {"broader_truncated", false},
                         {"narrower_truncated", false}}));
  EXPECT_EQ(api("POST", "/api/v1/terms", token, R"({"term":"puma"})")->get_header_value("Location"),
            "/api/v1/terms/puma");

  // The path reads as "lion has the broader term cat", which is stored as cat>lion. The reply
  // describes lion, the first term of the path.
  auto [related, lion] = call("POST", "/api/v1/terms/lion/broader/cat");
  EXPECT_EQ(related, 201);
  EXPECT_EQ(lion.at("broader").at(0).at("term"), "cat");
  // create lets the missing cub be stored along with the relation; without it an unknown other
  // term is a 404, as the refusals below show.
  EXPECT_EQ(call("POST", "/api/v1/terms/lion/narrower/cub", R"({"create":true})").first, 201);
  EXPECT_TRUE(stored("cub"));
  // Each relation is written general>specific with a space after it, in alphabetical order and not
  // in the order of adding.
  EXPECT_EQ(relations(), "cat>lion cat>tiger lion>cub mammal>cat ");

  auto [renamed, body] = call("PATCH", "/api/v1/terms/cub", R"({"term":"cubs"})");
  EXPECT_EQ(renamed, 200);
  EXPECT_EQ(body.at("term"), "cubs");
  // Renaming keeps the relations: cubs is still below lion.
  EXPECT_EQ(body.at("broader").at(0).at("term"), "lion");

  // The broader and the narrower path are two ways to name a relation: this one removes lion>cubs
  // from the side of cubs, the next two add and remove cat>cubs from the side of cat.
  EXPECT_EQ(call("DELETE", "/api/v1/terms/cubs/broader/lion").first, 200);
  EXPECT_EQ(call("POST", "/api/v1/terms/cat/narrower/cubs").first, 201);
  EXPECT_EQ(call("DELETE", "/api/v1/terms/cat/narrower/cubs").first, 200);
  auto [removed, gone] = call("DELETE", "/api/v1/terms/lion");
  EXPECT_EQ(removed, 200);
  // The reply names the relations that went with the term. Here that is cat>lion alone, since
  // lion>cubs was removed above.
  EXPECT_EQ(gone, json({{"removed", "lion"},
                        {"relations", json::array({{{"general", "cat"}, {"specific", "lion"}}})}}));
  EXPECT_EQ(relations(), "cat>tiger mammal>cat ");
}

TEST_P(EditApi, RefusalsHaveTheirStatusAndSayWhy) {
  // The statuses part a request that cannot be read (400), a name that cannot be a term (422),
  // something not found (404) and a clash with what is stored (409). error is a piece of the
  // message, not the whole of it. The DELETE on mammal/broader/cat asks for cat>mammal, the
  // reverse of the stored relation, and so finds nothing.
  struct Case {
    const char* method;
    const char* target;
    const char* body;
    int status;
    const char* error;
  } cases[] = {
      {"POST", "/api/v1/terms", R"({"term":"cat"})", 409, "cat is stored already"},
      {"POST", "/api/v1/terms", R"({"term":"two words"})", 422, "cannot be a term here"},
      {"POST", "/api/v1/terms", R"({"name":"cat"})", 400, "term: a string is needed"},
      {"POST", "/api/v1/terms", "not json", 400, "the body is no JSON object"},
      {"POST", "/api/v1/terms", R"({"term":7})", 400, "term: a string is needed"},
      {"POST", "/api/v1/terms/tiger/broader/cat", "", 409, "is stored already"},
      {"POST", "/api/v1/terms/tiger/broader/dog", "", 404, "no such term: dog"},
      {"POST", "/api/v1/terms/dog/broader/cat", "", 404, "no such term: dog"},
      {"POST", "/api/v1/terms/tiger/broader/dog", R"({"create":"yes"})", 400,
       "create: true or false"},
      {"POST", "/api/v1/terms/tiger/sideways/cat", "", 404, "no such endpoint"},
      {"DELETE", "/api/v1/terms/mammal/broader/cat", "", 404, "no relation cat > mammal"},
      {"DELETE", "/api/v1/terms/dog", "", 404, "no such term: dog"},
      {"PATCH", "/api/v1/terms/cat", R"({"term":"tiger"})", 409, "tiger is stored already"},
      {"PATCH", "/api/v1/terms/cat", R"({"term":"ca-t"})", 422, "cannot be a term here"},
  };
  for (const Case& c : cases) {
    auto [status, body] = call(c.method, c.target, c.body);
    EXPECT_EQ(status, c.status) << c.method << " " << c.target << " " << c.body;
    // The body repeats the status of the reply. The default 0 makes a body without that field fail
    // the comparison instead of throwing.
    EXPECT_EQ(body.value("status", 0), c.status) << c.target;
    EXPECT_NE(body.value("error", "").find(c.error), std::string::npos) << body.dump();
  }
  auto [status, cycle] = call("POST", "/api/v1/terms/mammal/broader/tiger");
  EXPECT_EQ(status, 409);
  // Each term in the list is followed by a broader one: cat is above tiger, mammal above cat, and
  // tiger above mammal is the refused relation that would close the ring.
  EXPECT_EQ(cycle.at("cycle"), json({"tiger", "cat", "mammal", "tiger"}));
  // The chain of SetUp is unchanged, so none of the refusals above left a relation behind.
  EXPECT_EQ(relations(), "cat>tiger mammal>cat ");
}

// A statement that the database refuses, here by a trigger of the
// operator's, is no outage: 500 without Retry-After, the database's reason
// in the log and not in the reply, and the service serving on. (An outage's
// 503 with Retry-After: replies_test and stopped_database_test.)
TEST_P(EditApi, ARefusedStatementIsAnErrorOfTheServiceNotAnOutage) {
  // The trigger looks at no value, so it stops every insert into termy, puma further down as well
  // as lion.
  db->exec(
      "CREATE TRIGGER no_lions BEFORE INSERT ON termy FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
      "MESSAGE_TEXT = 'lions are refused here'");
  httplib::Result refused = api("POST", "/api/v1/terms", token, R"({"term":"lion"})");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 500) << refused->body;
  EXPECT_FALSE(refused->has_header("Retry-After"));
  EXPECT_EQ(json::parse(refused->body),
            json({{"error", "the database refused the request"}, {"status", 500}}));
  // Waits for the line, because the reply can reach the test before the log does.
  EXPECT_TRUE(service->wait_for_log("lions are refused here", 5000)) << service->log();
  EXPECT_FALSE(stored("lion"));
  EXPECT_EQ(call("POST", "/api/v1/terms", R"({"term":"puma"})").first, 500);
  // Reading inserts nothing into termy, so it still works after two refused writes.
  EXPECT_EQ(call("GET", "/api/v1/terms/cat").first, 200);
}

TEST_P(EditApi, IfMatchRefusesAnEditOfATermThatChanged) {
  // Read without a token: the tag of this anonymous read is good for an editor's If-Match.
  httplib::Result read = request("GET", "/api/v1/terms/cat");
  std::string etag = read->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());
  EXPECT_EQ(call("POST", "/api/v1/terms", R"({"term":"pet"})").first, 201);
  // The tag still matches here because adding pet did not touch cat. The new relation then changes
  // cat's own version, although its name stays the same.
  auto [status, body] = call("POST", "/api/v1/terms/cat/broader/pet", "", {{"If-Match", etag}});
  EXPECT_EQ(status, 201);
  // The ETag of the reply is the new version; the old one is refused now.
  std::string now = api("GET", "/api/v1/terms/cat", "")->get_header_value("ETag");
  EXPECT_NE(now, etag);
  auto [stale, current] =
      call("PATCH", "/api/v1/terms/cat", R"({"term":"kitty"})", {{"If-Match", etag}});
  EXPECT_EQ(stale, 409);
  // The refusal carries the term as it is now, with mammal and pet above it, so the client can see
  // what it missed.
  EXPECT_EQ(current.at("term").at("broader").size(), 2u) << current.dump();
  EXPECT_FALSE(stored("kitty"));
  // If-Match needs a strong tag. The weak form of even the current one is refused as a bad
  // request, not as a stale version.
  EXPECT_EQ(
      call("PATCH", "/api/v1/terms/cat", R"({"term":"kitty"})", {{"If-Match", "W/" + now}}).first,
      400);
  // With the current tag the rename goes through. From here on no term is called cat, which the
  // DELETE below relies on.
  EXPECT_EQ(call("PATCH", "/api/v1/terms/cat", R"({"term":"kitty"})", {{"If-Match", now}}).first,
            200);
  // A term removed meanwhile: the refusal says so with a null term.
  auto [removed, none] = call("DELETE", "/api/v1/terms/cat", "", {{"If-Match", now}});
  EXPECT_EQ(removed, 409);
  EXPECT_TRUE(none.at("term").is_null()) << none.dump();
}

// Like EditApi, but with the record turned on and mammal>cat left out, so that each test makes the
// edit it then tries to undo. bob is an editor and rita a reader, to tell a wrong owner from a
// missing right.
class EditApiUndo : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // Turned on before the terms are added. The layout named here has to be the one that the test
    // parameter built.
    ontologie::enable_record(*conn,
                             tool_layout() ? ontologie::kToolLayout : ontologie::kServerLayout, "");
    for (const char* term : {"mammal", "cat", "tiger"}) add_term(term);
    add_relation("cat", "tiger");
    add_account("alice", Role::editor);
    add_account("bob", Role::editor);
    add_account("rita", Role::reader);
    serve();
  }

  // Takes the token with each call, since these tests change between people; an empty one stands
  // for a request without credentials.
  std::pair<int, json> call(const std::string& method, const std::string& target,
                            const std::string& token) {
    httplib::Result result = api(method, target, token);
    if (!result) return {0, json()};
    return {result->status, json::parse(result->body, nullptr, false)};
  }

  // The number of the newest entry of the record.
  std::string newest(const std::string& token) {
    // With limit=1 the reply holds just the newest entry. dump() gives its number as text, ready
    // to be put into a path.
    return call("GET", "/api/v1/changes?limit=1", token).second.at("changes").at(0).at("id").dump();
  }
};

TEST_P(EditApiUndo, AnEditorUndoesTheirOwnEditAndARefusalSaysWhy) {
  std::string alice = token_of("alice");
  EXPECT_EQ(call("POST", "/api/v1/terms/cat/broader/mammal", alice).first, 201);
  // Taken straight after the edit, because any later change to the data would become the newest
  // entry.
  std::string entry = newest(alice);
  // With mammal>cat and cat>tiger stored, tiger above mammal would close a ring. The edit is
  // refused and the entry noted above remains the one to undo.
  auto [refused, cycle] = call("POST", "/api/v1/terms/mammal/broader/tiger", alice);
  EXPECT_EQ(refused, 409);
  EXPECT_EQ(cycle.at("cycle"), json({"tiger", "cat", "mammal", "tiger"}));
  EXPECT_EQ(relations(), "cat>tiger mammal>cat ");

  // Uses api() instead of call(), since the headers of the reply are checked as well.
  httplib::Result undone = api("POST", "/api/v1/changes/" + entry + "/undo", alice);
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->status, 200) << undone->body;
  // Without this header a browser does not let a script of another origin read the reply.
  EXPECT_FALSE(undone->has_header("Access-Control-Allow-Origin"));
  json made = json::parse(undone->body, nullptr, false);
  // Undoing does not take the old entry away: it adds a new one of kind revert, in the name of
  // whoever undid it, and that is now the newest.
  EXPECT_EQ(made.value("kind", ""), "revert") << made.dump();
  EXPECT_EQ(made.value("person", ""), "alice");
  EXPECT_EQ(made.at("id").dump(), newest(alice));
  EXPECT_EQ(relations(), "cat>tiger ");

  // Undone once, the entry is in the way of undoing it again.
  auto [again, why] = call("POST", "/api/v1/changes/" + entry + "/undo", alice);
  EXPECT_EQ(again, 409);
  EXPECT_NE(why.value("error", "")
                .find("cannot be undone: the relation mammal is broader than "
                      "cat was removed again"),
            std::string::npos)
      << why.dump();
  // A number that cannot be read is a bad request; a readable one without an entry is not found.
  EXPECT_EQ(call("POST", "/api/v1/changes/12x/undo", alice).first, 400);
  EXPECT_EQ(call("POST", "/api/v1/changes/999999/undo", alice).first, 404);
  EXPECT_EQ(relations(), "cat>tiger ");
}

TEST_P(EditApiUndo, NoUndoOfAnothersEntryNorWithoutAnEditorsToken) {
  EXPECT_EQ(call("POST", "/api/v1/terms/cat/broader/mammal", token_of("alice")).first, 201);
  std::string target = "/api/v1/changes/" + newest("") + "/undo";
  auto [others, body] = call("POST", target, token_of("bob"));
  // bob may edit, so his role is not what stops him: the entry belongs to alice.
  EXPECT_EQ(others, 403);
  EXPECT_EQ(body.value("error", ""),
            "only your own changes are undone here; ontologie revert undoes any");
  // 401 stands for no token or an unknown one, and 403 for a token that is known but whose owner,
  // the reader rita, may not write.
  EXPECT_EQ(call("POST", target, "").first, 401);
  EXPECT_EQ(call("POST", target, accounts::random_token()).first, 401);
  EXPECT_EQ(call("POST", target, token_of("rita")).first, 403);
  // A session is no API credential, even from this site's own origin.
  std::string session = sign_in("alice");
  // Cookie, Origin and form token are all alice's own and right, so nothing but the missing API
  // token can be the reason for the 401.
  EXPECT_EQ(request("POST", target,
                    {{"Cookie", "ontologie_session=" + session},
                     {"Origin", origin()},
                     {"X-CSRF-Token", csrf_of(session)}})
                ->status,
            401);
  // A token from a foreign page's script is refused too.
  EXPECT_EQ(api("POST", target, token_of("alice"), "", {{"Origin", "http://evil.example"}})->status,
            403);
  // After all these attempts the relation that alice added is still there.
  EXPECT_EQ(relations(), "cat>tiger mammal>cat ");
}

// Both suites run once for each layout, so every expectation has to hold for either set of tables.
INSTANTIATE_TEST_SUITE_P(Layouts, EditApiUndo, ::testing::Values("tool", "server"), layout_name);

INSTANTIATE_TEST_SUITE_P(Layouts, EditApi, ::testing::Values("tool", "server"), layout_name);

}  // namespace
