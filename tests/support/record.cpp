/*
 * Switches the change record on in a test database by running the ontologie program, and reads
 * back what was logged since. start_record comes first: entries_since_start counts from the newest
 * 'enable' entry, and without one MAX(id) is NULL and no row is returned.
 */
#include "tests/support/record.h"

#include "tests/support/process.h"

namespace testsupport {

std::string record_name(const testing::TestParamInfo<Record>& info) {
  return info.param == Record::on ? "RecordOn" : "RecordOff";
}

void PrintTo(Record record, std::ostream* out) {
  *out << (record == Record::on ? "the record on" : "the record off");
}

void start_record(const TestDatabase& db) {
  const std::vector<std::string> argv{bin_path("ontologie"), "history", "enable"};
  const std::string out = clean_output(run_program(argv, "", db.env()), argv);
  // Searching backwards from position 0 can match only at the start.
  EXPECT_EQ(out.rfind("on from entry ", 0), 0u) << out;
}

Rows entries_since_start(TestDatabase& db) {
  // Counted from the rows rather than read from the entry's columns, which
  // only the library's own changes fill in.
  return db.query(
      "SELECT CONCAT_WS('/', SUM(r.action = 'add_term'), SUM(r.action = 'remove_term'), "
      "SUM(r.action = 'add_relation'), SUM(r.action = 'remove_relation')) FROM ontologie_changes c "
      "JOIN ontologie_change_rows r ON r.change_id = c.id WHERE c.id > (SELECT MAX(id) FROM "
      "ontologie_changes WHERE kind = 'enable') GROUP BY c.id ORDER BY c.id");
}

}  // namespace testsupport
