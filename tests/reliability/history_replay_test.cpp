// The record of changes under concurrent writers of every kind: the
// layout's own program (the server, or ontcomm), import --sync and revert,
// from several clients at once over a small vocabulary, so that they meet
// on the same terms. Afterwards the record, replayed row by row into empty
// tables, gives exactly the tables; check finds nothing; and revert --to
// the entry of a quiet moment in the middle gives the tables exactly as a
// snapshot taken then.
//
// ONTOLOGIE_HISTORY_COMMANDS sets the commands of a run (10,000 by default).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/ontologie/fixture.h"
#include "tests/support/server_process.h"
#include "tool/statements.h"

namespace {

using testsupport::Rows;

const int kClients = 8;
const int kVocabulary = 40;

long commands_wanted() {
  const char* text = std::getenv("ONTOLOGIE_HISTORY_COMMANDS");
  long count = text != nullptr ? std::atol(text) : 0;
  return count > 0 ? count : 10000;
}

// The clients wait for each other, and for the test, at the middle: once
// all have arrived the test takes its snapshot and lets them go on.
class Middle {
 public:
  explicit Middle(int clients) : waiting_(clients) {}
  void arrive() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (--waiting_ == 0) changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  void wait_for_all() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ == 0; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_;
  bool released_ = false;
};

class HistoryReplay : public OntologieTest {
 protected:
  void SetUp() override {
    OntologieTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(run({"init", "--layout", GetParam()}).status, 0);
    if (!tool_layout()) {
      testsupport::ServerOptions options;
      options.env = db->env();
      server = std::make_unique<testsupport::ServerProcess>(options);
    }
  }
  void TearDown() override {
    for (const std::string& file : files) std::remove(file.c_str());
  }

  // The tables, every column of every row, in key order.
  std::string tables(testsupport::TestDatabase& in) {
    std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
    std::string text;
    for (const auto& row : in.query("SELECT * FROM termy ORDER BY " + id))
      text += row[0] + "\t" + row[1] + "\n";
    for (const auto& row : in.query("SELECT * FROM relacje ORDER BY 1, 2"))
      text += row[0] + " > " + row[1] + "\n";
    return text;
  }

  // The vocabulary's words. The tool's term column takes any byte, and
  // the record must give each back as it was: a third of its words end in
  // a byte of latin1, another third in a byte that is never UTF-8. An
  // import takes lowercase letters and digits only, and the server's
  // protocol letters and digits: their words are the rest.
  std::string word(int i) const {
    std::string text = "w" + std::to_string(i);
    if (plain_word(i)) return text;
    return text + (i % 3 == 1 ? "\xE9" : "\xFF");
  }
  bool plain_word(int i) const { return !tool_layout() || i % 3 == 0; }

  // A file of a few words and relations among them, for a sync.
  std::string sync_file(std::mt19937& random, int client, int n) {
    std::string file = testing::TempDir() + "history_" + GetParam() + "_" + std::to_string(client) +
                       "_" + std::to_string(n) + ".csv";
    {
      std::lock_guard<std::mutex> lock(mutex);
      files.push_back(file);
    }
    std::ofstream out(file);
    out << "kind,term,broader\n";
    std::uniform_int_distribution<int> pick(0, kVocabulary - 1);
    std::set<int> chosen;
    for (int i = 0; i < 12; ++i) {
      int chosen_word = pick(random);
      if (plain_word(chosen_word)) chosen.insert(chosen_word);
    }
    for (int i : chosen) out << "concept,\"" << word(i) << "\",\n";
    std::vector<int> list(chosen.begin(), chosen.end());
    for (std::size_t i = 1; i < list.size(); ++i) {
      if (random() % 2) out << "broader,\"" << word(list[i]) << "\",\"" << word(list[0]) << "\"\n";
    }
    return file;
  }

  // One command of the layout's own program, on a term or two of the
  // vocabulary.
  void own_command(std::mt19937& random) {
    static const char* const kWords[] = {"insterm", "insterm", "remterm",
                                         "insrel",  "insrel",  "remrel"};
    std::uniform_int_distribution<int> pick(0, kVocabulary - 1);
    std::string command = kWords[random() % 6];
    std::vector<std::string> words = {command, word(pick(random))};
    if (command == "insrel" || command == "remrel") {
      std::string other = word(pick(random));
      if (other == words[1]) return;
      words.push_back(other);
    }
    if (tool_layout()) {
      words.insert(words.begin(), testsupport::bin_path("ontcomm"));
      testsupport::run_program(words, "", db->env());
      return;
    }
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    testsupport::LineConnection connection(server->port());
    connection.request(line);
  }

  long long last_entry() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::atoll(db->query("SELECT MAX(id) FROM ontologie_changes").at(0).at(0).c_str());
  }

  void client(int number, long commands, Middle& middle) {
    std::mt19937 random(1000 + number);
    for (long n = 0; n < commands; ++n) {
      if (n == commands / 2) middle.arrive();
      int roll = static_cast<int>(random() % 100);
      if (roll < 2) {
        run({"import", "--sync", sync_file(random, number, static_cast<int>(n))});
      } else if (roll < 4) {
        long long target = last_entry() - static_cast<long long>(random() % 20);
        run({"revert", std::to_string(std::max(2LL, target))});
      } else {
        own_command(random);
      }
      done++;
    }
  }

  std::unique_ptr<testsupport::ServerProcess> server;
  std::vector<std::string> files;
  std::mutex mutex;
  std::atomic<long> done{0};
};

TEST_P(HistoryReplay, TheRecordAccountsForEveryWriterAndReturnsToAnyPoint) {
  const long per_client = commands_wanted() / kClients;
  std::string snapshot;
  long long middle_entry = 0;
  Middle middle(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] { client(i, per_client, middle); });
  middle.wait_for_all();
  snapshot = tables(*db);
  middle_entry = last_entry();
  middle.release();
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(done.load(), per_client * kClients);

  // Enough of every kind happened for the test to mean something.
  Rows kinds = db->query(
      "SELECT IFNULL(kind, IFNULL(program, '-')), COUNT(*) FROM ontologie_changes GROUP BY 1 "
      "ORDER BY 1");
  std::string seen;
  for (const auto& row : kinds) seen += row[0] + "=" + row[1] + " ";
  for (const char* kind : {"sync=", "revert=", tool_layout() ? "ontcomm=" : "server="})
    EXPECT_NE(seen.find(kind), std::string::npos) << seen;

  // The record replayed into empty tables of the same layout, by a replay
  // of the test's own.
  const std::string now = tables(*db);
  testsupport::TestDatabase replayed;
  if (tool_layout()) {
    replayed.exec(tool::create_relations_statement());
    replayed.exec(tool::create_terms_statement());
  } else {
    replayed.apply_server_schema();
  }
  const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
  const std::string general = tool_layout() ? "ID_TermGen" : "ID_Termu1";
  const std::string specific = tool_layout() ? "ID_TermSpec" : "ID_Termu2";
  Rows rows = db->query(
      "SELECT action, IFNULL(term_id, 0), IFNULL(HEX(term), ''), IFNULL(other_id, 0), "
      "IFNULL(HEX(other_term), '') FROM ontologie_change_rows WHERE id >= (SELECT MAX(id) FROM "
      "ontologie_change_rows WHERE action = 'start') ORDER BY id");
  EXPECT_GT(rows.size(), static_cast<std::size_t>(per_client));
  for (const auto& row : rows) {
    const std::string& action = row[0];
    if (action == "add_term")
      replayed.exec("INSERT INTO termy (" + id + ", Term) VALUES (" + row[1] + ", X'" + row[2] +
                    "')");
    else if (action == "remove_term")
      replayed.exec("DELETE FROM termy WHERE " + id + " = " + row[1]);
    else if (action == "rename_term")
      replayed.exec("UPDATE termy SET Term = X'" + row[4] + "' WHERE " + id + " = " + row[1]);
    else if (action == "add_relation")
      replayed.exec("INSERT INTO relacje (" + general + ", " + specific + ") VALUES (" + row[1] +
                    ", " + row[3] + ")");
    else if (action == "remove_relation")
      replayed.exec("DELETE FROM relacje WHERE " + general + " = " + row[1] + " AND " + specific +
                    " = " + row[3]);
  }
  EXPECT_EQ(tables(replayed), now);
  testsupport::ProcessResult checked = run({"check"});
  EXPECT_EQ(checked.out.find("history:"), std::string::npos) << checked.out;

  // Back to the quiet moment in the middle, exactly.
  testsupport::ProcessResult back = run({"revert", "--to", std::to_string(middle_entry)});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(tables(*db), snapshot);
  checked = run({"check"});
  EXPECT_EQ(checked.out.find("history:"), std::string::npos) << checked.out;
}

INSTANTIATE_TEST_SUITE_P(Layouts, HistoryReplay, ::testing::Values("tool", "server"), layout_name);

}  // namespace
