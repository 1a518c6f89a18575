#include "ontologie/exchange/json.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

namespace ontologie::exchange {
namespace {

using nlohmann::json;

// Walks a text and counts the line breaks it has passed, so that the SAX
// events, which carry no position, can name their line.
class LineCountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  LineCountingIterator(const char* at, unsigned* line) : at_(at), line_(line) {}
  reference operator*() const { return *at_; }
  LineCountingIterator& operator++() {
    if (*at_ == '\n') ++*line_;
    ++at_;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const LineCountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  unsigned* line_;
};

// Accepts exactly {"concepts":[{"term":T,"broader":[G...]}...]}, members
// of a concept in either order.
class ConceptsHandler : public nlohmann::json_sax<json> {
 public:
  explicit ConceptsHandler(const unsigned* line) : line_(line) {}
  DocumentBuilder doc;

  bool null() override { return fault("null"); }
  bool boolean(bool) override { return fault("a boolean"); }
  bool number_integer(number_integer_t) override { return fault("a number"); }
  bool number_unsigned(number_unsigned_t) override { return fault("a number"); }
  bool number_float(number_float_t, const string_t&) override { return fault("a number"); }
  bool binary(binary_t&) override { return fault("binary data"); }

  bool string(string_t& value) override {
    if (depth_ == 3 && key_ == "term") {
      term_ = value;
      has_term_ = true;
      return true;
    }
    if (depth_ == 4 && key_ == "broader") {
      broader_.push_back(value);
      return true;
    }
    return fault("a string");
  }

  bool start_object(std::size_t) override {
    if (depth_ == 0 || (depth_ == 2 && key_ == "concepts")) {
      ++depth_;
      if (depth_ == 3) start_concept();
      return true;
    }
    return fault("an object");
  }
  bool key(string_t& name) override {
    key_ = name;
    if (depth_ == 1 && name == "concepts") return true;
    if (depth_ == 3 && (name == "term" || name == "broader")) return true;
    return fault("the member \"" + name + "\"");
  }
  bool end_object() override {
    if (depth_ == 3) {
      if (!has_term_) return fault("a concept without \"term\"");
      end_concept();
      key_ = "concepts";
    }
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if ((depth_ == 1 && key_ == "concepts") || (depth_ == 3 && key_ == "broader")) {
      ++depth_;
      return true;
    }
    return fault("an array");
  }
  bool end_array() override {
    --depth_;
    if (depth_ == 3) key_.clear();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    size_t cut = what.find(": ");
    error_ = cut == std::string::npos ? what : what.substr(cut + 2);
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool fault(const std::string& what) {
    error_ = "unexpected " + what;
    return false;
  }
  void start_concept() {
    has_term_ = false;
    broader_.clear();
    concept_line_ = *line_;
  }
  void end_concept() {
    std::size_t specific = doc.term(term_, concept_line_);
    for (const std::string& general : broader_)
      doc.relation(doc.term(general, concept_line_), specific, concept_line_);
  }

  const unsigned* line_;
  int depth_ = 0;  // 1 the document, 2 its array, 3 a concept, 4 its broader list
  std::string key_, term_, error_;
  bool has_term_ = false;
  unsigned concept_line_ = 0;
  std::vector<std::string> broader_;
};

std::string read_all(std::FILE* in) {
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
  return text;
}

}  // namespace

JsonWriter::JsonWriter(std::ostream& out) : out_(out) { out_ << "{\"concepts\":["; }

void JsonWriter::concept_of(const std::string& term, const std::vector<std::string>& broader) {
  nlohmann::ordered_json entry = {{"term", term}, {"broader", broader}};
  out_ << (first_ ? "\n" : ",\n") << entry.dump();
  first_ = false;
}

void JsonWriter::finish() { out_ << "\n]}\n"; }

Document read_json(std::FILE* in) {
  const std::string text = read_all(in);
  unsigned line = 1;
  ConceptsHandler handler(&line);
  LineCountingIterator first(text.data(), &line), last(text.data() + text.size(), &line);
  if (!json::sax_parse(first, last, &handler)) throw InputError(line, handler.error());
  return handler.doc.take();
}

}  // namespace ontologie::exchange
