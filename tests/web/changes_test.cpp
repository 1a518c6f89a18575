// The record of changes over HTTP: /api/v1/changes filtered and paged by
// key, the Atom feed read by a real feed parser, and the statuses of what
// cannot be answered.
#include <cstdio>
#include <fstream>

#include "tests/web/web_fixture.h"

namespace {

using nlohmann::json;

// Lays down six known entries before each test but does not start the service: each test calls
// start() itself, so the removal test can first change the database once more.
class Changes : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    // A skip in the base SetUp ends that function alone; without this return the lines below would
    // go on without the database they need.
    if (IsSkipped()) return;
    // Entry 1 comes from this step, before any user name is set, which is why by=alice finds 2 to
    // 5 and not 1.
    ASSERT_EQ(run({"init", "--layout", GetParam()}).status, 0);
    // Entries 2 to 5 by alice, 6 by bob: a term whose text needs escaping
    // in XML, a relation, a rename and a removal.
    db->exec("SET @ontologie_user = 'alice'");
    // The order of these statements fixes the numbers that the tests expect: 2 adds animal, 3 adds
    // dog, 4 relates them, 5 renames dog, 6 removes the relation.
    add_term("animal");
    add_term("dog");
    add_relation("animal", "dog");
    db->exec("UPDATE termy SET Term = 'hound' WHERE Term = 'dog'");
    db->exec("SET @ontologie_user = 'bob <b&b>'");
    db->exec("DELETE FROM relacje");
  }

  // Keeps the order of the reply, so comparing with a list checks the sorting as well as the
  // choice of entries.
  std::vector<long long> ids(const json& page) {
    std::vector<long long> found;
    for (const json& entry : page.at("changes")) found.push_back(entry.at("id"));
    return found;
  }
};

TEST_P(Changes, TheApiFiltersAndPagesByKey) {
  start();
  json all = get_json("/api/v1/changes");
  EXPECT_EQ(ids(all), (std::vector<long long>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(all.at("next"), nullptr);
  // The reply is newest first, so index 1 is entry 5, the rename.
  const json& rename = all.at("changes").at(1);
  EXPECT_EQ(rename.at("person"), "alice");
  // A rename row has the old name in term and the new one in other_term. Both ids are 2 because
  // the stored term stays the same row.
  EXPECT_EQ(rename.at("rows").at(0), (json{{"action", "rename_term"},
                                           {"term", "dog"},
                                           {"term_id", 2},
                                           {"other_term", "hound"},
                                           {"other_id", 2}}));
  // An entry is found by the names it was recorded with: term=dog misses 6, made when the term was
  // already hound, while the rename 5 answers to both names. since with a number leaves that entry
  // out, so since=4 gives 6 and 5. Filters narrow each other: animal is in 2, 4 and 6, by=alice
  // drops 6, since=2 drops 2, and 4 remains.
  struct Case {
    std::string query;
    std::vector<long long> ids;
  } cases[] = {
      {"term=dog", {5, 4, 3}},
      {"term=hound", {6, 5}},
      {"by=alice", {5, 4, 3, 2}},
      {"since=4", {6, 5}},
      {"since=2000-01-01T00:00:00Z", {6, 5, 4, 3, 2, 1}},
      {"since=2999-01-01", {}},
      {"term=animal&by=alice&since=2", {4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ids(get_json("/api/v1/changes?" + c.query)), c.ids) << c.query;
  // Page by page, by the key of the last reply.
  std::vector<long long> walked;
  std::string target = "/api/v1/changes?limit=4";
  // Two pages are enough here, 6 5 4 3 and then 2 1, whose next is null and empties target. The
  // bound of five ends the walk even if next never became null.
  for (int page = 0; page < 5 && !target.empty(); ++page) {
    json reply = get_json(target);
    for (long long id : ids(reply)) walked.push_back(id);
    target = reply.at("next").is_null()
                 ? ""
                 : "/api/v1/changes?limit=4&before=" +
                       std::to_string(reply.at("next").at("before").get<long long>());
  }
  // Equal lists show that no entry is lost or repeated where one page ends and the next begins.
  EXPECT_EQ(walked, ids(all));
  for (const char* bad :
       {"/api/v1/changes?since=yesterday", "/api/v1/changes?limit=0", "/api/v1/changes?before=x"}) {
    httplib::Result reply = http_get(service->port(), bad);
    ASSERT_TRUE(reply) << bad;
    EXPECT_EQ(reply->status, 400) << bad;
  }
}

// The feed, parsed by Debian's feedparser: well-formed (texts escaped),
// with each entry's title, author, time and link.
TEST_P(Changes, TheFeedIsAtomThatAReaderAccepts) {
  start();
  const std::string feed = body("/changes.atom");
  // The layout is part of the name, so the two runs of this test do not write over each other's
  // file.
  const std::string file = testing::TempDir() + "changes_" + GetParam() + ".atom";
  {
    // The block closes the stream, and so flushes it, before the parser opens the file.
    std::ofstream out(file, std::ios::binary);
    out << feed;
  }
  // feedparser sets bozo when the feed is not well-formed, yet still returns what it could read,
  // so the flag has to be checked on its own.
  const std::string script =
      "import feedparser, json, sys\n"
      "f = feedparser.parse(sys.argv[1])\n"
      "print(json.dumps({'bozo': bool(f.bozo), 'version': f.version, 'title': f.feed.title,\n"
      "  'entries': [{'title': e.title, 'author': e.author, 'updated': e.updated,\n"
      "               'link': e.link, 'id': e.id} for e in f.entries]}))\n";
  testsupport::ProcessResult parsed =
      testsupport::run_program({"/usr/bin/python3", "-c", script, file});
  // Removed before the first assertion, so a failed parse leaves no file behind.
  std::remove(file.c_str());
  ASSERT_EQ(parsed.status, 0) << parsed.err;
  json read = json::parse(parsed.out);
  EXPECT_EQ(read.at("bozo"), false) << feed;
  EXPECT_EQ(read.at("version"), "atom10");
  ASSERT_EQ(read.at("entries").size(), 6u);
  const json& newest = read.at("entries").at(0);
  EXPECT_EQ(newest.at("title"), "removed relation: animal is broader than hound");
  EXPECT_EQ(newest.at("author"), "bob <b&b>");
  // The time is that of the test run, so no more than the century can be compared.
  EXPECT_EQ(newest.at("updated").get<std::string>().substr(0, 2), "20");
  // The Host that the request named.
  const std::string origin = "http://127.0.0.1";
  EXPECT_EQ(newest.at("link"), origin + "/changes/6");
  EXPECT_EQ(newest.at("id"), origin + "/changes/6");
  EXPECT_EQ(body("/changes/6").find("Entry 6") != std::string::npos, true);
  // A feed of one term's changes.
  const std::string hound = body("/changes.atom?term=hound");
  std::size_t entries = 0;
  for (std::size_t at = hound.find("<entry>"); at != std::string::npos;
       at = hound.find("<entry>", at + 1))
    ++entries;
  // The rename and the removal, as for term=hound in the API.
  EXPECT_EQ(entries, 2u);
}

TEST_P(Changes, ARemovedTermsPageIsGoneAndADatabaseWithoutARecordSaysSo) {
  // Takes the renamed term away before the service starts, so that neither dog nor hound is stored
  // while the record still knows both. That is what sets their 410 apart from the 404 of emu,
  // which was never there.
  db->exec("DELETE FROM termy WHERE Term = 'hound'");
  start();
  httplib::Result gone = http_get(service->port(), "/term/hound");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 410);
  EXPECT_NE(gone->body.find("Removed on "), std::string::npos);
  httplib::Result renamed = http_get(service->port(), "/term/dog");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->status, 410);
  httplib::Result never = http_get(service->port(), "/term/emu");
  ASSERT_TRUE(never);
  EXPECT_EQ(never->status, 404);
  httplib::Result no_entry = http_get(service->port(), "/changes/99");
  ASSERT_TRUE(no_entry);
  EXPECT_EQ(no_entry->status, 404);
  // Dropped under the running service, which has to notice on the next request without a restart.
  db->exec("DROP TABLE ontologie_change_rows");
  httplib::Result none = http_get(service->port(), "/api/v1/changes");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->status, 404);
  EXPECT_EQ(json::parse(none->body).at("error"),
            "database " + db->name() + " keeps no record of changes (history enable starts it)");
  // Pages without a record show no changes, and work on.
  httplib::Result home = http_get(service->port(), "/");
  ASSERT_TRUE(home);
  EXPECT_EQ(home->status, 200);
  EXPECT_EQ(home->body.find("Latest changes"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Changes, ::testing::Values("tool", "server"), layout_name);

}  // namespace
