// The record of changes keeps each term's exact bytes, whatever the term
// column's character set: stray bytes of latin1, sequences that are not
// UTF-8, added, renamed and removed, come back from the listings (JSON as
// lone surrogate escapes) and from a revert byte for byte, and check finds
// the record true to the tables.
#include <cstdio>
#include <fstream>

#include "tests/ontologie/fixture.h"

namespace {

const std::string kStray = "caf\xE9";
const std::string kInvalid = "bad\xFF\xFE";
const std::string kCut = "cut\xC3";
const std::string kRenamed = "caf\xE9\x80";

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class HistoryBytes : public OntologieTest {
 protected:
  // The tables as init makes them with a term column that takes every
  // byte; then one entry for each term added under top, a rename and a
  // removal.
  void SetUp() override {
    OntologieTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(run({"init", "--layout", GetParam()}).status, 0);
    db->exec(tool_layout()
                 ? "ALTER TABLE termy MODIFY Term VARCHAR(60) CHARACTER SET latin1 NOT NULL "
                   "DEFAULT ''"
                 : "ALTER TABLE termy MODIFY Term VARCHAR(78) CHARACTER SET latin1 COLLATE "
                   "latin1_bin NOT NULL");
    make_search_index();
    add_term("top");
    const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
    for (const std::string& term : {kStray, kInvalid, kCut}) {
      db->exec("INSERT INTO termy (Term) VALUES (X'" + hex(term) + "')");
      db->exec("INSERT INTO relacje SELECT g." + id + ", s." + id +
               " FROM termy g, termy s WHERE g.Term = 'top' AND s.Term = X'" + hex(term) + "'");
    }
    added_ = last_entry();
    db->exec("UPDATE termy SET Term = X'" + hex(kRenamed) + "' WHERE Term = X'" + hex(kStray) +
             "'");
    renamed_ = last_entry();
    const std::string specific = tool_layout() ? "ID_TermSpec" : "ID_Termu2";
    db->exec("DELETE FROM relacje WHERE " + specific + " = (SELECT " + id +
             " FROM termy WHERE Term = X'" + hex(kInvalid) + "')");
    db->exec("DELETE FROM termy WHERE Term = X'" + hex(kInvalid) + "'");
    removed_ = last_entry();
  }

  std::string last_entry() {
    return db->query("SELECT MAX(id) FROM ontologie_changes").at(0).at(0);
  }

  // The stored terms' bytes, in hexadecimal, in order.
  std::string stored() {
    std::string list;
    for (const auto& row : db->query("SELECT HEX(Term) FROM termy ORDER BY HEX(Term)"))
      list += row.at(0) + " ";
    return list;
  }

  std::string added_, renamed_, removed_;
};

TEST_P(HistoryBytes, ListingsGiveTheTermsBytes) {
  const std::string rename = output({"history", "show", renamed_});
  EXPECT_EQ(rename.substr(rename.find('\n')),
            "\n\trename_term\t" + kStray + "\t" + kRenamed + "\n");
  const std::string removal = output({"history", "show", removed_});
  EXPECT_NE(removal.find("\tremove_term\t" + kInvalid + "\n"), std::string::npos) << removal;

  const std::string json = output({"history", "show", renamed_, "--format", "json"});
  EXPECT_NE(json.find(R"("term":"caf\udce9")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("other_term":"caf\udce9\udc80")"), std::string::npos) << json;
  EXPECT_NE(output({"history", "--format", "json"}).find(R"("term":"cut\udcc3")"),
            std::string::npos);

  // --term finds the entries by the bytes.
  EXPECT_NE(
      output({"history", "--term", kInvalid}).find("\tremove_relation\ttop\t" + kInvalid + "\n"),
      std::string::npos);
  EXPECT_EQ(output({"history", "--rows", "0", "--term", kInvalid}).substr(0, removed_.size() + 1),
            removed_ + "\t");
  EXPECT_EQ(run({"check"}).out, "");
}

TEST_P(HistoryBytes, RevertBringsTheBytesBack) {
  ASSERT_EQ(run({"revert", removed_}).status, 0);
  EXPECT_EQ(stored(),
            hex("bad\xFF\xFE") + " " + hex(kRenamed) + " " + hex(kCut) + " " + hex("top") + " ");
  ASSERT_EQ(run({"revert", renamed_}).status, 0);
  EXPECT_EQ(stored(), hex(kInvalid) + " " + hex(kStray) + " " + hex(kCut) + " " + hex("top") + " ");
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM relacje").at(0).at(0), "2");
  // And a return to the entry after the rename, by replaying the record.
  const testsupport::ProcessResult back = run({"revert", "--to", renamed_});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(stored(),
            hex(kInvalid) + " " + hex(kRenamed) + " " + hex(kCut) + " " + hex("top") + " ");
  EXPECT_EQ(run({"check"}).out, "");
}

// diff names the stored terms by their bytes, and its JSON as the
// listings do.
TEST_P(HistoryBytes, DiffGivesTheTermsBytes) {
  const std::string file = testing::TempDir() + "history_bytes_" + GetParam() + ".csv";
  {
    std::ofstream out(file);
    out << "kind,term,broader\nconcept,\"top\",\n";
  }
  const testsupport::ProcessResult text = run({"diff", file});
  EXPECT_NE(text.out.find("-term\t" + kRenamed + "\n"), std::string::npos) << text.out;
  const testsupport::ProcessResult json = run({"diff", "--format", "json", file});
  EXPECT_NE(json.out.find(R"("caf\udce9\udc80")"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find(R"("cut\udcc3")"), std::string::npos) << json.out;
  std::remove(file.c_str());
}

// A record of an older version kept its texts as utf8mb4, each converted
// from the term column's latin1: check says so, and enable makes them the
// terms' bytes again, entries kept.
TEST_P(HistoryBytes, EnableMakesAnOlderRecordsTextsBytes) {
  db->exec(
      "ALTER TABLE ontologie_change_rows MODIFY term VARCHAR(255) CHARACTER SET utf8mb4 COLLATE "
      "utf8mb4_bin NULL, MODIFY other_term VARCHAR(255) CHARACTER SET utf8mb4 COLLATE "
      "utf8mb4_bin NULL");
  db->exec("INSERT INTO termy (Term) VALUES (X'" + hex("old\xE0") + "')");
  const std::string older = last_entry();
  EXPECT_EQ(db->query("SELECT HEX(term) FROM ontologie_change_rows WHERE change_id = " + older)
                .at(0)
                .at(0),
            hex("old\xC3\xA0"));
  const testsupport::ProcessResult found = run({"check"});
  EXPECT_EQ(found.status, 1);
  EXPECT_NE(found.out.find("history: the record keeps its texts converted to utf8mb4"),
            std::string::npos)
      << found.out;

  ASSERT_EQ(run({"history", "enable"}).status, 0);
  EXPECT_EQ(run({"check"}).out, "");
  const std::string shown = output({"history", "show", older});
  EXPECT_EQ(shown.substr(shown.find('\n')), "\n\tadd_term\told\xE0\n");
  ASSERT_EQ(run({"revert", older}).status, 0);
  EXPECT_EQ(
      db->query("SELECT COUNT(*) FROM termy WHERE Term = X'" + hex("old\xE0") + "'").at(0).at(0),
      "0");
}

INSTANTIATE_TEST_SUITE_P(Layouts, HistoryBytes, ::testing::Values("tool", "server"), layout_name);

}  // namespace
