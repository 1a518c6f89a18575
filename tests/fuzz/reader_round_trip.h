// The one check of every reader's fuzz target: what a reader takes from any
// input, its writer writes so that the reader takes back exactly the same
// terms and relations, and writing that again gives the same bytes. The
// RDF readers also read the same items with and without their lines.
#ifndef ONTOLOGIE_TESTS_FUZZ_READER_ROUND_TRIP_H_
#define ONTOLOGIE_TESTS_FUZZ_READER_ROUND_TRIP_H_

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ontologie/exchange/formats.h"
#include "tests/fuzz/fuzz_check.h"

namespace fuzz {

using ontologie::exchange::Document;
using ontologie::exchange::Format;

// Reads `bytes` as `format`; false when the reader refuses them.
inline bool read_bytes(Format format, const std::string& bytes, bool lines, Document& doc) {
  std::FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  FUZZ_CHECK(in != nullptr, "fmemopen");
  bool read = true;
  try {
    doc = ontologie::exchange::read_document(format, in, lines);
  } catch (const ontologie::exchange::InputError& e) {
    FUZZ_CHECK(!lines || e.line() >= 1, "a refusal names its line");
    FUZZ_CHECK(std::string(e.what()).size() < 600, "a refusal echoes only a prefix of the input");
    read = false;
  }
  std::fclose(in);
  return read;
}

// Each term with its generalisations, by text: what a document means.
using Meaning = std::map<std::string, std::set<std::string>>;

inline Meaning meaning_of(const Document& doc) {
  Meaning meaning;
  for (const auto& term : doc.terms) meaning[term.text];
  for (const auto& relation : doc.relations)
    meaning[doc.terms[relation.specific].text].insert(doc.terms[relation.general].text);
  return meaning;
}

// The meaning written as the writer receives it: in bytewise order.
inline std::string written(Format format, const Meaning& meaning) {
  std::ostringstream out;
  auto writer = ontologie::exchange::make_writer(format, "http://example.org/kb/", out);
  for (const auto& [term, broader] : meaning)
    writer->concept_of(term, std::vector<std::string>(broader.begin(), broader.end()));
  writer->finish();
  return out.str();
}

inline void check_round_trip(Format format, const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return;  // fmemopen takes no empty buffer
  Document first;
  if (!read_bytes(format, input, true, first)) return;
  const bool rdf = format == Format::TURTLE || format == Format::NTRIPLES;
  if (rdf) {
    Document fast;
    FUZZ_CHECK(read_bytes(format, input, false, fast), "read without lines, the input is read");
    FUZZ_CHECK(meaning_of(fast) == meaning_of(first), "lines or not, the same items are read");
  }
  const Meaning meaning = meaning_of(first);
  const std::string text = written(format, meaning);
  if (text.empty()) return;
  Document second;
  FUZZ_CHECK(read_bytes(format, text, true, second), "what the writer wrote is read back");
  FUZZ_CHECK(meaning_of(second) == meaning, "what is read back is what was written");
  FUZZ_CHECK(written(format, meaning_of(second)) == text, "written again, the same bytes");
}

}  // namespace fuzz

#endif  // ONTOLOGIE_TESTS_FUZZ_READER_ROUND_TRIP_H_
