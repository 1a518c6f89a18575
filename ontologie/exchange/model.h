// The ontology as it travels between the database and a file: terms and
// generalisation relations named by their texts. Identifiers stay in the
// database; every format speaks of texts only.
#ifndef ONTOLOGIE_EXCHANGE_MODEL_H_
#define ONTOLOGIE_EXCHANGE_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ontologie/exchange/flat_index.h"

namespace ontologie::exchange {

// A term read from a file, with the line that named it first (for messages).
struct SourceTerm {
  std::string text;
  unsigned line = 0;
};

// "general is more general than specific", the two as positions in the
// document's terms, with the line that stated it. Positions of 32 bits: a
// million relations take 12 MB instead of 24, and no document of 2^32 terms
// fits in memory.
struct SourceRelation {
  std::uint32_t general;
  std::uint32_t specific;
  unsigned line = 0;
};

// Something a reader took in its own way, for the user to know.
struct Warning {
  unsigned line;
  std::string message;
};

// Everything a file holds. Readers list each term once, in the order first
// met, every term a relation names included, and each relation once.
struct Document {
  std::vector<SourceTerm> terms;
  std::vector<SourceRelation> relations;
  std::vector<Warning> warnings;
};

// Builds a Document, keeping terms and relations unique.
class DocumentBuilder {
 public:
  DocumentBuilder() = default;
  DocumentBuilder(const DocumentBuilder&) = delete;
  DocumentBuilder& operator=(const DocumentBuilder&) = delete;

  // The position of the term `text`, added at `line` when it is new.
  // Throws InputError for a text longer than limits::kTermBytes or not
  // UTF-8.
  std::size_t term(std::string_view text, unsigned line);
  // Adds the relation unless the document holds it already.
  void relation(std::size_t general, std::size_t specific, unsigned line);
  // Room for this many terms and relations, when the reader knows them.
  void reserve_terms(std::size_t count);
  void reserve_relations(std::size_t count);
  // No more terms will be added: releases what finds them.
  void done_with_terms();
  Document take() { return std::move(doc_); }

 private:
  struct TermText {
    const Document* doc;
    std::string_view operator()(std::size_t position) const { return doc->terms[position].text; }
  };
  Document doc_;
  FlatTextIndex<TermText> position_{TermText{&doc_}};
  FlatKeySet pairs_;
};

// A file that cannot be read as its format: the message names the line.
class InputError : public std::runtime_error {
 public:
  InputError(unsigned line, const std::string& what) : std::runtime_error(what), line_(line) {}
  unsigned line() const { return line_; }

 private:
  unsigned line_;
};

// Receives the ontology one term at a time, in bytewise order of the terms,
// each with its direct generalisations in bytewise order. Writers of every
// format implement it, so that an export streams without holding the tables.
class ConceptSink {
 public:
  virtual ~ConceptSink() = default;
  virtual void concept_of(const std::string& term, const std::vector<std::string>& broader) = 0;
  // Called once after the last term; completes the document.
  virtual void finish() = 0;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_MODEL_H_
