// The record of changes as a parameter of a fixture: the programs'
// replies and log lines must not depend on whether the record's triggers
// run beside their statements.
#ifndef ONTOLOGIE_TESTS_SUPPORT_RECORD_H_
#define ONTOLOGIE_TESTS_SUPPORT_RECORD_H_

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/database.h"

namespace testsupport {

enum class Record { off, on };

// "RecordOff" or "RecordOn", for the instantiation's test names.
std::string record_name(const testing::TestParamInfo<Record>& info);
// The same in a failure's message.
void PrintTo(Record record, std::ostream* out);

// Starts the record on the layout's tables in db, as `ontologie history
// enable` does; a failure fails the test. Tables made afresh afterwards
// (ontcomm newont) come without it.
void start_record(const TestDatabase& db);

// The entries written after the record started, oldest first, each as the
// counts of its rows: "terms added/terms removed/relations added/relations
// removed", such as "0/1/0/2" for a term that took two relations with it.
Rows entries_since_start(TestDatabase& db);

}  // namespace testsupport

#endif  // ONTOLOGIE_TESTS_SUPPORT_RECORD_H_
