// The API answers as the command line does, on the same tables: both
// layouts, with cycles, several generalisations and a self-relation.
#include <algorithm>
#include <random>
#include <set>

#include "tests/web/web_fixture.h"

namespace {

using nlohmann::json;

// Each test stores one set of terms and relations, asks the web service and the command line the
// same question, and compares the two replies. The expected values mostly come from the command at
// run time, so a failure shows that the two disagree and not which of them is wrong. Tests fill
// the tables first, through store_graph() or create_tables(), and then call start() before the
// first request. store_graph() also leaves the stored terms in names, which later loops walk; it
// appends, so it is called once per test. The helpers turn both kinds of output into vectors of
// strings, which makes order count as well as content.
class ApiAgreement : public WebTest {
 protected:
  // A random graph over t0..t11 with a ring t1 > t2 > t3 > t1, a term with
  // three generalisations, a self-relation; the tool's layout holds the
  // empty term too.
  void store_graph(unsigned seed) {
    std::mt19937 random(seed);
    // Terms are added in the order of names, t0 first.
    for (int i = 0; i < 12; ++i) names.push_back("t" + std::to_string(i));
    // The empty term goes last, so names.back() is "" in this layout and "t11" in the other. It
    // also widens the range of picks from 12 names to 13, so one seed gives different graphs in
    // the two layouts.
    if (tool_layout()) names.push_back("");
    create_tables();
    for (const std::string& name : names) add_term(name);
    std::set<std::pair<std::string, std::string>> relations = {
        {"t1", "t2"}, {"t2", "t3"}, {"t3", "t1"}, {"t4", "t9"}, {"t5", "t9"}, {"t6", "t9"}};
    if (tool_layout()) relations.insert({"t7", "t7"});
    std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
    // A pick may repeat a relation or name one term twice. The set drops the repeats, so fewer
    // than ten relations may be added here, and none is passed to add_relation() twice.
    for (int i = 0; i < 10; ++i) relations.insert({names[pick(random)], names[pick(random)]});
    for (const auto& [general, specific] : relations) add_relation(general, specific);
  }

  // The CLI's output lines.
  std::vector<std::string> lines(const std::vector<std::string>& args) {
    std::vector<std::string> found;
    std::string text = output(args);
    std::size_t start = 0;
    // Empty lines are kept, because the empty term prints as one: "a\n\nb\n" gives "a", "" and
    // "b". Empty output gives no lines at all.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      found.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return found;
  }

  // The texts of every page of a list walked by its replies' next keys; the
  // first reply is given to check.
  std::vector<std::string> walk_pages(const std::string& target, const char* list, const char* key,
                                      json* first = nullptr) {
    std::vector<std::string> walked;
    std::string next = target;
    // The page limit ends the walk if the service keeps handing out next keys; the list then comes
    // out wrong and the caller's comparison fails.
    for (int page = 0; page < 50 && !next.empty(); ++page) {
      json reply = get_json(next);
      if (page == 0 && first) *first = reply;
      // Items are either plain strings or objects holding the text under "term", depending on the
      // list asked for.
      for (const json& item : reply.at(list))
        walked.push_back(item.is_string() ? item : item.at("term"));
      EXPECT_EQ(reply.at("truncated").get<bool>(), reply.contains("next")) << reply.dump();
      next.clear();
      if (reply.contains("next")) {
        const json& at = reply["next"];
        // The address is built from target each time, not from the previous one, so old keys don't
        // pile up. Since the keys are joined with "&", target must already hold a query, such as
        // "?limit=4". The key parameter names the second half of the position, after_id or
        // after_distance.
        next = target + "&after=" + url_encoded(at["after"]) + "&" + key + "=" +
               std::to_string(at[key].get<long long>());
      }
    }
    return walked;
  }

  std::vector<std::string> names;
};

// Without a field the items must be strings themselves; with one, each must be an object that has
// it, or at() throws and the test fails.
std::vector<std::string> texts(const json& list, const char* field = nullptr) {
  std::vector<std::string> found;
  for (const json& item : list) found.push_back(field ? item.at(field) : item);
  return found;
}

TEST_P(ApiAgreement, TermListingsAgree) {
  store_graph(7);
  start();
  const std::vector<std::string> all = lines({"terms"});
  // The limit is far above the 12 or 13 stored terms, so one reply must hold the whole list.
  json listed = get_json("/api/v1/terms?limit=1000");
  EXPECT_EQ(texts(listed.at("terms")), all);
  EXPECT_EQ(listed.at("total"), all.size());

  // The pages of a keyset walk, and of offsets, make up the same list.
  std::vector<std::string> walked;
  // Three at a time, the 12 or 13 terms take four or five pages, well below the bound of 20.
  std::string target = "/api/v1/terms?limit=3";
  for (int page = 0; page < 20 && !target.empty(); ++page) {
    json reply = get_json(target);
    for (const std::string& text : texts(reply.at("terms"))) walked.push_back(text);
    target.clear();
    if (reply.contains("next")) {
      target = "/api/v1/terms?limit=3&after=" + url_encoded(reply["next"]["after"]) +
               "&after_id=" + std::to_string(reply["next"]["after_id"].get<long long>());
    }
  }
  EXPECT_EQ(walked, all);
  EXPECT_EQ(texts(get_json("/api/v1/terms?limit=2&offset=3").at("terms")),
            std::vector<std::string>(all.begin() + 3, all.begin() + 5));

  // Filtering the full list keeps its order, so the searches must return t1, t10 and t11 in the
  // order of the listing too.
  std::vector<std::string> with_t1;
  for (const std::string& text : all)
    if (text.rfind("t1", 0) == 0) with_t1.push_back(text);
  EXPECT_EQ(texts(get_json("/api/v1/terms?prefix=t1").at("terms")), with_t1);
  EXPECT_EQ(texts(get_json("/api/v1/search?mode=prefix&q=t1").at("terms")), with_t1);
  EXPECT_EQ(texts(get_json("/api/v1/search?mode=regex&q=%5Et1").at("terms")), with_t1);
}

TEST_P(ApiAgreement, EachTermAgrees) {
  store_graph(11);
  start();
  for (const std::string& name : names) {
    SCOPED_TRACE("term [" + name + "]");
    if (name.empty()) continue;  // no path segment names the empty term
    const std::string base = "/api/v1/terms/" + url_encoded(name);
    json term = get_json(base);
    EXPECT_EQ(term.at("term"), name);
    EXPECT_EQ(texts(term.at("broader"), "term"), lines({"broader", name}));
    EXPECT_EQ(texts(term.at("narrower"), "term"), lines({"narrower", name}));
    EXPECT_EQ(term.at("broader_count"), lines({"broader", name}).size());
    for (const json& narrower : term.at("narrower")) {
      // Here "narrower" inside an item is a number: how many narrower terms that term has itself.
      EXPECT_EQ(narrower.at("narrower"), lines({"narrower", narrower.at("term")}).size())
          << narrower.dump();
    }
  }
}

// A search ignores letter case unless told not to, counts every match and
// pages through them by key in lower-case order; a term's narrower terms
// page the same way.
TEST_P(ApiAgreement, SearchIgnoresCaseCountsAndPages) {
  create_tables();
  std::vector<std::string> matches;
  for (int i = 0; i < 25; ++i) {
    // The spellings take turns, Ka10, ka11, KA12, Ka13 and so on, so a bytewise sort would group
    // them by case while a lower-case sort keeps the order of insertion. The numbers run from 10
    // to 34, all of two digits, so text order is also numeric order.
    std::string text = std::string(i % 3 == 0   ? "Ka"
                                   : i % 3 == 1 ? "ka"
                                                : "KA") +
                       std::to_string(10 + i);
    matches.push_back(text);
  }
  add_term("kite");
  add_term("Zebra");
  add_term("anchor");
  for (const std::string& text : matches) {
    add_term(text);
    add_relation("kite", text);
  }
  start();
  json first;
  EXPECT_EQ(walk_pages("/api/v1/search?q=kA&limit=4", "terms", "after_id", &first), matches);
  EXPECT_EQ(first.at("count"), 25);
  EXPECT_EQ(first.at("count_exact"), true);
  EXPECT_EQ(first.at("case"), "ignore");
  EXPECT_EQ(texts(get_json("/api/v1/search?q=kA&case=exact").at("terms")),
            std::vector<std::string>{});
  // Only every third text is spelled KA, from KA12 to KA33, which makes 8 of the 25.
  EXPECT_EQ(get_json("/api/v1/search?q=KA&case=exact").at("count"), 8);
  // With case ignored, "a1" occurs just in the texts numbered 10 to 19, hence ten; the regular
  // expression in the next check finds the same ten.
  EXPECT_EQ(get_json("/api/v1/search?q=A1&mode=substring").at("count"), 10);
  EXPECT_EQ(get_json("/api/v1/search?q=%5Eka1&mode=regex").at("count"), 10);
  EXPECT_EQ(texts(get_json("/api/v1/search?q=zEB").at("terms")), std::vector<std::string>{"Zebra"});

  EXPECT_EQ(walk_pages("/api/v1/terms/kite/narrower?limit=7", "narrower", "after_id"), matches);
  json kite = get_json("/api/v1/terms/kite");
  EXPECT_EQ(kite.at("narrower_count"), 25);
  EXPECT_EQ(kite.at("narrower_truncated"), false);
  EXPECT_EQ(texts(kite.at("narrower"), "term"), matches);
  // The closure pages in the command's order: by distance, then bytewise.
  std::vector<std::string> below;
  // All 25 lie at distance 1, so bytewise order decides and puts KA12 before Ka10. That is why the
  // expected list is read from the command and not taken from matches.
  for (const std::string& line : lines({"descendants", "kite"})) {
    below.push_back(line.substr(line.find('\t') + 1));
  }
  json down;
  EXPECT_EQ(
      walk_pages("/api/v1/terms/kite/descendants?limit=6", "descendants", "after_distance", &down),
      below);
  EXPECT_EQ(down.at("count"), 25);
  EXPECT_EQ(get_json("/api/v1/terms/Zebra/broader").at("count"), 0);
}

// "DISTANCE<TAB>TERM" lines from a closure's reply.
std::vector<std::string> distance_lines(const json& list) {
  std::vector<std::string> found;
  for (const json& item : list) {
    found.push_back(std::to_string(item.at("distance").get<int>()) + "\t" +
                    item.at("term").get<std::string>());
  }
  return found;
}

TEST_P(ApiAgreement, ClosuresAndPathsAgree) {
  store_graph(5);
  start();
  for (const std::string& name : names) {
    SCOPED_TRACE("term [" + name + "]");
    if (name.empty()) continue;
    const std::string base = "/api/v1/terms/" + url_encoded(name);
    EXPECT_EQ(distance_lines(get_json(base + "/ancestors").at("ancestors")),
              lines({"ancestors", name}));
    EXPECT_EQ(distance_lines(get_json(base + "/descendants").at("descendants")),
              lines({"descendants", name}));
    std::vector<std::string> paths;
    // The reply is held in a variable because at() returns a reference into it; looping directly
    // over a temporary's member could leave that reference dangling.
    const json reply = get_json(base + "/paths");
    for (const json& path : reply.at("paths")) {
      std::string line;
      for (const json& term : path.at("terms")) {
        // An empty line marks the first term. This works although a later term may be empty,
        // because a path starts at the term asked for, which is not empty here.
        line += (line.empty() ? "" : " > ") + term.get<std::string>();
      }
      // Null means that the path does not loop, while "" means that it loops to the empty term, so
      // the test is for null and not for emptiness.
      if (!path.at("loops_to").is_null())
        line += "\tloops to " + path.at("loops_to").get<std::string>();
      paths.push_back(line);
    }
    EXPECT_EQ(paths, lines({"paths", name}));
    for (const std::string& other : {std::string("t1"), std::string("t9"), names.back()}) {
      if (other.empty()) continue;
      json common = get_json("/api/v1/common?a=" + url_encoded(name) + "&b=" + url_encoded(other));
      EXPECT_EQ(texts(common.at("common")), lines({"common", name, other})) << other;
    }
  }
}

// The tool's empty term is a term like any other, also where a cycle
// closes: b > (empty) > c, and the empty term is above c again.
TEST_P(ApiAgreement, ACycleClosingAtTheEmptyTermIsNamed) {
  if (!tool_layout()) GTEST_SKIP() << "only the tool stores the empty term";
  create_tables();
  for (const char* name : {"", "b", "c"}) add_term(name);
  add_relation("", "b");
  add_relation("c", "");
  add_relation("", "c");
  start();
  EXPECT_EQ(output({"paths", "b"}), "b >  > c\tloops to \n");
  const json paths = get_json("/api/v1/terms/b/paths").at("paths");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].at("loops_to"), "");
}

TEST_P(ApiAgreement, CheckAndStatsAgree) {
  store_graph(3);
  start();
  // Only the text of the command's result is compared, not how it exited.
  const testsupport::ProcessResult check = run({"check"});
  std::vector<std::string> findings;
  const json reply = get_json("/api/v1/check");
  for (const json& line : reply.at("findings")) findings.push_back(line);
  std::string joined;
  for (const std::string& line : findings) joined += line + "\n";
  EXPECT_EQ(joined, check.out);
  // The ring is stored as t1 over t2 over t3 over t1, but the finding climbs from specific to
  // general, so t3 follows t1.
  EXPECT_NE(joined.find("cycle: t1 > t3 > t2 > t1"), std::string::npos) << joined;

  json stats = get_json("/api/v1/stats");
  std::string shown;
  // The keys stand in the order in which the command prints its lines, and their names differ only
  // in the underscore: top_terms becomes "top terms".
  for (const char* key : {"terms", "relations", "top_terms", "leaves", "longest_path"}) {
    std::string name = key;
    std::replace(name.begin(), name.end(), '_', ' ');
    shown += name + "\t" + std::to_string(stats.at(key).get<long long>()) + "\n";
  }
  // The command marks a count that is not complete with a plus sign, which the API gives as the
  // separate flag more_cycles.
  shown += "cycles\t" + std::to_string(stats.at("cycles").get<long long>()) +
           (stats.at("more_cycles").get<bool>() ? "+" : "") + "\n";
  EXPECT_EQ(shown, output({"stats"}));
}

TEST_P(ApiAgreement, HierarchyShowsTheTermInPlace) {
  store_graph(13);
  start();
  for (const std::string& name : names) {
    SCOPED_TRACE("term [" + name + "]");
    if (name.empty()) continue;
    json h = get_json("/api/v1/terms/" + url_encoded(name) + "/hierarchy");
    const json& path = h.at("path");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), name);
    // The path is the first of the term's paths, read from the top down.
    std::string first = lines({"paths", name}).at(0);
    std::string down;
    // The command prints a path from the term upwards, the reverse of this one, so it is read from
    // the back.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      down += (down.empty() ? "" : " > ") + it->get<std::string>();
    }
    if (!h.at("loops_to").is_null()) down += "\tloops to " + h.at("loops_to").get<std::string>();
    EXPECT_EQ(down, first);
    // One list of children belongs to each step of the path; a mismatch must end the test here,
    // since the loop indexes children by the path's positions.
    ASSERT_EQ(h.at("children").size(), path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
      EXPECT_EQ(texts(h.at("children")[i], "term"), lines({"narrower", path[i]}));
    }
    // A path stops climbing either at a term without generalisations or at a loop, so loops_to is
    // null exactly when the topmost term has nothing broader.
    EXPECT_EQ(h.at("loops_to").is_null(), lines({"broader", path[0]}).empty());
  }
}

TEST_P(ApiAgreement, ExportsAgree) {
  store_graph(17);
  start();
  // The service names the terms by its own address unless told another.
  for (const char* format : {"turtle", "ntriples", "csv", "json", "dot"}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(body(std::string("/api/v1/export?format=") + format),
              output({"export", "--format", format, "--base-uri", "http://127.0.0.1/term/"}));
  }
  EXPECT_EQ(body("/api/v1/export?base=urn:x:kb"), output({"export", "--base", "urn:x:kb"}));
  // The "#" is sent as %23, since a bare one would start the address's fragment and not be part of
  // the query.
  EXPECT_EQ(body("/api/v1/export?base_uri=urn:x:kb%23"),
            output({"export", "--base-uri", "urn:x:kb#"}));
  // The subtree under a term holds it and its descendants, each with its
  // generalisations among them.
  for (const std::string& name : {std::string("t1"), std::string("t4"), std::string("t9")}) {
    SCOPED_TRACE(name);
    // A set, because a term on a cycle, such as t1, can be among its own descendants and must
    // still count once.
    std::set<std::string> expected{name};
    for (const std::string& line : lines({"descendants", name})) {
      expected.insert(line.substr(line.find('\t') + 1));
    }
    nlohmann::json subtree = get_json("/api/v1/terms/" + name + "/export?format=json");
    EXPECT_EQ(subtree.at("concepts").size(), expected.size());
    std::set<std::string> concepts;
    std::string csv = body("/api/v1/terms/" + name + "/export?format=csv");
    csv.erase(std::remove(csv.begin(), csv.end(), '\r'), csv.end());  // CSV ends lines in CRLF
    // The first line is the header and is skipped.
    std::size_t start = csv.find('\n') + 1;
    while (start < csv.size()) {
      std::size_t end = csv.find('\n', start);
      std::string line = csv.substr(start, end - start);
      if (line.rfind("concept,", 0) == 0) {
        // Nine characters go in front and two behind: concept,"t1", has 13, which leaves the two
        // of t1.
        concepts.insert(line.substr(9, line.size() - 11));
      } else {
        // The first quote, comma, quote separates the two names, and the second runs up to the
        // closing quote. For x,"t9","t4" that is position 5 of 11 characters, so two are taken
        // from position 8: t4. This relies on the names holding no quotes.
        std::size_t comma = line.find("\",\"");
        std::string general = line.substr(comma + 3, line.size() - comma - 4);
        EXPECT_TRUE(expected.count(general)) << line;
      }
      start = end + 1;
    }
    EXPECT_EQ(concepts, expected) << csv;
  }
}

// Every test runs once per layout; the one about the empty term skips itself where the layout is
// not the tool's.
INSTANTIATE_TEST_SUITE_P(Layouts, ApiAgreement, ::testing::Values("tool", "server"), layout_name);

}  // namespace
