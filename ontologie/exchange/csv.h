// The ontology as CSV, one record per term and one per relation, under the
// header "kind,term,broader":
//   concept,"cat",          the term cat
//   broader,"cat","animal"  animal is a direct generalisation of cat
// The kind column tells a term from a relation, so the empty term ("") is
// unambiguous too. Term fields are always quoted (so that spreadsheets can
// keep "007" a text); quotes inside are doubled; lines end with CR LF.
#ifndef ONTOLOGIE_EXCHANGE_CSV_H_
#define ONTOLOGIE_EXCHANGE_CSV_H_

#include <cstdio>
#include <ostream>

#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

class CsvWriter : public ConceptSink {
 public:
  explicit CsvWriter(std::ostream& out);
  void concept_of(const std::string& term, const std::vector<std::string>& broader) override;
  void finish() override {}

 private:
  std::ostream& out_;
};

// Reads the format above (any quoting that RFC 4180 allows, LF or CR LF).
// Throws InputError naming the line where a bad record starts.
Document read_csv(std::FILE* in);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_CSV_H_
