/*
 * Writes terms and relations as CSV records and reads such records back into a Document. On
 * reading, bytes come checked from BlockInput, CsvScanner splits them into the fields of one
 * record at a time, and read_csv checks each record and hands its terms and relations to a
 * DocumentBuilder. The header record has to come first; any malformed record ends the reading with
 * an InputError.
 */
#include "ontologie/exchange/csv.h"

#include "ontologie/exchange/block_input.h"
#include "ontologie/exchange/input_limits.h"

namespace ontologie::exchange {
namespace {

const char* const kHeader = "kind,term,broader";

void put_field(std::ostream& out, const std::string& text) {
  out << '"';
  for (char c : text) {
    // A quote inside is doubled: a"b is written as "a""b".
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

// Reads records field by field, keeping the line where each starts.
class CsvScanner {
 public:
  explicit CsvScanner(std::FILE* in) : in_(in, limits::kLineBytes) {}

  // The next record's fields, or false at the end of the input. Empty lines
  // are passed over.
  bool next(std::vector<std::string>& fields, unsigned& line) {
    fields.clear();
    int c;
    do {
      // Taken before the byte is read and renewed for each empty line, so it ends up as the line
      // where the record starts.
      line = line_;
      c = get();
      if (c == '\r' && peek() == '\n') c = get();
    } while (c == '\n');
    if (c == EOF) return false;
    std::string field;
    for (;;) {
      // A quote opens a quoted field only while the field is empty; in ab"c it is an ordinary
      // character.
      if (c == '"' && field.empty()) {
        read_quoted(field);
        c = get();
        if (c != ',' && c != '\n' && c != '\r' && c != EOF)
          throw InputError(line_, "a quoted field must end at a comma or the end of the line");
        // c already holds the delimiter, so the loop goes round without reading and the test below
        // ends the field.
        continue;
      }
      // The end of the input closes a record as a line end does, so the last line needs no line
      // break: "a," at the end gives two fields, the second empty.
      if (c == ',' || c == '\n' || c == EOF || (c == '\r' && peek() == '\n')) {
        fields.push_back(std::move(field));
        field.clear();
        if (c == '\r') c = get();
        if (c != ',') return true;
      } else {
        add(field, c);
      }
      c = get();
    }
  }

 private:
  void read_quoted(std::string& field) {
    // An unclosed quote is noticed only at the end of the input, perhaps many lines on, so the
    // error names the line where it opened.
    unsigned start = line_;
    for (;;) {
      int c = get();
      if (c == EOF) throw InputError(start, "a quoted field is not closed");
      if (c == '"') {
        // Of two quotes in a row the second is dropped and the first is added below; a single one
        // closes the field.
        if (peek() != '"') return;
        get();
      }
      add(field, c);
    }
  }

  void add(std::string& field, int c) {
    if (field.size() == limits::kTokenBytes)
      throw InputError(line_,
                       "a field longer than " + std::to_string(limits::kTokenBytes) + " bytes");
    field += static_cast<char>(c);
  }

  int get() {
    int c = in_.get();
    // This is the line of the next byte, so after a line feed it already counts the new line.
    line_ = in_.line();
    return c;
  }
  int peek() { return in_.peek(); }

  BlockInput in_;
  unsigned line_ = 1;
};

}  // namespace

CsvWriter::CsvWriter(std::ostream& out) : out_(out) { out_ << kHeader << "\r\n"; }

void CsvWriter::concept_of(const std::string& term, const std::vector<std::string>& broader) {
  out_ << "concept,";
  put_field(out_, term);
  out_ << ",\r\n";
  for (const std::string& general : broader) {
    out_ << "broader,";
    put_field(out_, term);
    out_ << ',';
    put_field(out_, general);
    out_ << "\r\n";
  }
}

Document read_csv(std::FILE* in) {
  CsvScanner scanner(in);
  std::vector<std::string> fields;
  unsigned line = 0;
  if (!scanner.next(fields, line) || fields.size() != 3 || fields[0] != "kind" ||
      fields[1] != "term" || fields[2] != "broader")
    throw InputError(1, std::string("the first line must be the header ") + kHeader);
  DocumentBuilder doc;
  while (scanner.next(fields, line)) {
    if (fields.size() != 3) throw InputError(line, "a record must have 3 fields");
    if (fields[0] == "concept") {
      if (!fields[2].empty())
        throw InputError(line,
                         "a concept record must leave broader empty; "
                         "a broader term is a record of its own: broader,TERM,BROADER");
      doc.term(fields[1], line);
    } else if (fields[0] == "broader") {
      // A statement of its own fixes the order: C++ does not say which argument of a call is
      // evaluated first, and this way the specific term always reaches the builder before the
      // general one.
      std::size_t specific = doc.term(fields[1], line);
      doc.relation(doc.term(fields[2], line), specific, line);
    } else {
      throw InputError(line, "the kind must be concept or broader");
    }
  }
  return doc.take();
}

}  // namespace ontologie::exchange
