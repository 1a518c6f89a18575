// Crashed MyISAM tables on the tool's layout, made by editing the index
// file's header the way a database killed mid-write leaves it, on a
// database of the test's own that does not mend its tables when it opens
// them: every command names the crashed table with the statement that
// repairs it (status 3), check finds a table that lost the count of its
// rows, and after the repair everything reads as before.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/reliability/private_database.h"
#include "tests/support/process.h"

namespace {

using reliability::PrivateDatabase;
using testsupport::ProcessResult;

const char kDatabase[] = "ontologie_tool";

// Offsets in the header of a MyISAM index file (.MYI): the state's flags,
// of which 2 is "crashed", and its count of rows, eight bytes big-endian.
const std::streamoff kStateFlags = 26;
const std::streamoff kRowCount = 28;
const char kCrashedFlag = 2;

class CrashedTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without automatic recovery the database reports a crashed table
    // instead of repairing it on the next open.
    database = new PrivateDatabase("--myisam-recover-options=OFF");
  }
  static void TearDownTestSuite() {
    delete database;
    database = nullptr;
  }

  void SetUp() override {
    ProcessResult made = ontologie({"init", "--layout", "tool"});
    ASSERT_EQ(made.status, 0) << made.err;
    database->admin_sql(std::string("USE ") + kDatabase +
                        "; INSERT INTO termy (Term) VALUES ('animal'), ('cat'), ('dog');"
                        " INSERT INTO relacje VALUES (1, 2), (1, 3);");
    import_file = database->dir() + "/more.csv";
    std::ofstream(import_file) << "kind,term,broader\r\nbroader,\"cow\",\"animal\"\r\n";
  }
  void TearDown() override {
    database->admin_sql(std::string("DROP TABLE IF EXISTS ") + kDatabase + ".termy, " + kDatabase +
                        ".relacje");
  }

  ProcessResult ontologie(const std::vector<std::string>& args) {
    std::vector<std::string> argv{testsupport::bin_path("ontologie")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_program(argv, "", database->env(kDatabase));
  }

  // Closes termy in the database and rewrites bytes of its index file's
  // header with edit, as a crash in the middle of a write leaves them.
  template <typename Edit>
  void damage_terms(Edit edit) {
    database->admin_sql(std::string("FLUSH TABLES ") + kDatabase + ".termy");
    const std::string path = database->dir() + "/data/" + kDatabase + "/termy.MYI";
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file) << path;
    char header[64];
    ASSERT_TRUE(file.read(header, sizeof header));
    edit(header);
    file.seekp(0);
    ASSERT_TRUE(file.write(header, sizeof header));
  }

  void repair_terms() { database->admin_sql(std::string("REPAIR TABLE ") + kDatabase + ".termy"); }

  static PrivateDatabase* database;
  std::string import_file;
};

PrivateDatabase* CrashedTable::database = nullptr;

const char kRepairMessage[] =
    "ontologie: table termy of database ontologie_tool is marked as crashed; repair it with "
    "REPAIR TABLE termy";

TEST_F(CrashedTable, EveryCommandNamesTheTableAndItsRepair) {
  damage_terms([](char* header) { header[kStateFlags] |= kCrashedFlag; });
  const std::vector<std::vector<std::string>> commands = {
      {"terms"},        {"relations"},
      {"stats"},        {"ancestors", "cat"},
      {"paths", "cat"}, {"draw", "cat", "-o", database->dir() + "/cat.svg"},
      {"export"},       {"import", import_file},
  };
  for (const auto& args : commands) {
    const ProcessResult result = ontologie(args);
    EXPECT_EQ(result.status, 3) << args[0] << ": " << result.err;
    EXPECT_EQ(result.err, std::string(kRepairMessage) + " (Table './ontologie_tool/termy' is " +
                              "marked as crashed and should be repaired)\n")
        << args[0];
    // export streams, and has written its header by then.
    if (args[0] != "export") {
      EXPECT_EQ(result.out, "") << args[0];
    }
  }
  repair_terms();
  ProcessResult listed = ontologie({"terms"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "animal\ncat\ndog\n");
}

// A table that lost the count of its rows reads as empty without any
// error: check looks at it itself, and the repair brings the rows back.
TEST_F(CrashedTable, CheckFindsATableThatLostItsRows) {
  damage_terms([](char* header) {
    for (int i = 0; i < 8; ++i) header[kRowCount + i] = 0;
  });
  ProcessResult checked = ontologie({"check"});
  EXPECT_EQ(checked.status, 3) << checked.err;
  EXPECT_EQ(checked.err, std::string(kRepairMessage) + "\n");
  EXPECT_EQ(checked.out, "");
  // The database now marks the table as crashed, so the others say so too.
  EXPECT_EQ(ontologie({"stats"}).status, 3);
  repair_terms();
  checked = ontologie({"check"});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(ontologie({"stats"}).out.substr(0, 8), "terms\t3\n");
}

// A table marked as crashed whose rows are whole is found sound by the
// database's own check, which clears the mark: nothing to report.
TEST_F(CrashedTable, CheckClearsAMarkOverSoundRows) {
  damage_terms([](char* header) { header[kStateFlags] |= kCrashedFlag; });
  ProcessResult checked = ontologie({"check"});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(ontologie({"terms"}).out, "animal\ncat\ndog\n");
}

}  // namespace
