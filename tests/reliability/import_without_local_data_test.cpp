// import streams its rows with LOAD DATA LOCAL INFILE; a server that does
// not take local data (local_infile off) gets the same rows as INSERTs.
// Each layout's tables, on a server of the test's own, since the setting
// is the server's; scripts/db made its databases for both layouts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/reliability/private_database.h"
#include "tests/support/database.h"
#include "tests/support/process.h"

namespace {

using reliability::PrivateDatabase;
using testsupport::Rows;

// INSERT statements the server ran so far: none for a load of local data.
long long inserts(const PrivateDatabase& db) {
  Rows rows = db.query("SHOW GLOBAL STATUS LIKE 'Com_insert'");
  return std::stoll(rows.at(0).at(1));
}

TEST(ImportWithoutLocalData, RowsGoAsInsertsWhenTheServerRefusesLocalData) {
  REQUIRE_DATABASE();
  PrivateDatabase db;
  ASSERT_EQ(testsupport::run_program({testsupport::bin_path("ontcomm"), "newont"}, "",
                                     db.env("ontologie_tool"))
                .status,
            0);
  const std::string path = ::testing::TempDir() + "import-without-local-data.csv";
  std::ofstream(path) << "kind,term,broader\r\nconcept,\"a\",\r\nbroader,\"b\",\"a\"\r\n"
                         "broader,\"c\",\"b\"\r\n";
  const Rows terms{{"a"}, {"b"}, {"c"}}, relations{{"a", "b"}, {"b", "c"}};
  const std::string relations_query =
      "SELECT g.Term, s.Term FROM relacje r JOIN termy g ON g.{id} = r.{general} JOIN termy s "
      "ON s.{id} = r.{specific} ORDER BY 1, 2";
  for (const bool local : {true, false}) {
    db.admin_sql(std::string("SET GLOBAL local_infile = ") + (local ? "1" : "0"));
    for (const std::string database : {"ontologie", "ontologie_tool"}) {
      SCOPED_TRACE(database + (local ? ", local data taken" : ", local data refused"));
      const bool tool = database == "ontologie_tool";
      std::string query = relations_query;
      for (auto [name, column] :
           {std::pair<std::string, std::string>{"{id}", tool ? "ID_Term" : "ID_Termu"},
            {"{general}", tool ? "ID_TermGen" : "ID_Termu1"},
            {"{specific}", tool ? "ID_TermSpec" : "ID_Termu2"}})
        for (std::size_t at; (at = query.find(name)) != std::string::npos;)
          query.replace(at, name.size(), column);
      const long long before = inserts(db);
      const testsupport::ProcessResult r = testsupport::run_program(
          {testsupport::bin_path("ontologie"), "import", "--replace", path}, "", db.env(database));
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out.substr(r.out.find(", added")), ", added 3 terms and 2 relations\n");
      EXPECT_EQ(inserts(db) - before, local ? 0 : 2);
      EXPECT_EQ(db.query("SELECT Term FROM termy ORDER BY Term", database), terms);
      EXPECT_EQ(db.query(query, database), relations);
    }
  }
}

}  // namespace
