#include "ontologie/exchange/json.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

#include "ontologie/exchange/block_input.h"
#include "ontologie/exchange/input_limits.h"
#include "ontologie/exchange/json_text.h"
#include "ontologie/exchange/text_quote.h"

namespace ontologie::exchange {
namespace {

using nlohmann::json;

// Hands the parser the input's bytes, a block read at a time, and refuses
// a string or another token beyond the limit as soon as it passes it
// (the parser would hold it whole). The input counts the lines, so that
// the SAX events, which carry no position, can name their line.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class TokenBoundIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  explicit TokenBoundIterator(BlockInput* in) : in_(in) {}
  char operator*() const { return static_cast<char>(in_->peek()); }
  TokenBoundIterator& operator++() {
    const int c = in_->get();
    see(c);
    // A run of white space between tokens reaches the parser as its first
    // byte alone: the parser keeps every byte it reads between two tokens,
    // and a file of endless white space would be held whole.
    if (!in_string_ && is_space(c))
      while (is_space(in_->peek())) in_->get();
    return *this;
  }
  // Only the end is compared with: the parser reads until it.
  bool operator==(const TokenBoundIterator&) const { return in_->peek() == EOF; }
  bool operator!=(const TokenBoundIterator& other) const { return !(*this == other); }

 private:
  void see(int c) {
    if (escaped_) {
      escaped_ = false;
    } else if (in_string_) {
      if (c == '\\') escaped_ = true;
      if (c == '"') in_string_ = false;
    } else if (c == '"') {
      in_string_ = true;
      token_ = 0;
    } else if (is_space(c) || c == ',' || c == ':' || c == '[' || c == ']' || c == '{' ||
               c == '}') {
      token_ = 0;
      return;
    }
    if (++token_ > limits::kTokenBytes)
      throw InputError(in_->line(), "a string or value longer than " +
                                        std::to_string(limits::kTokenBytes) + " bytes");
  }

  BlockInput* in_;
  std::size_t token_ = 0;
  bool in_string_ = false, escaped_ = false;
};

// Accepts exactly {"concepts":[{"term":T,"broader":[G...]}...]}, members
// of a concept in either order.
class ConceptsHandler : public nlohmann::json_sax<json> {
 public:
  explicit ConceptsHandler(const BlockInput* in) : in_(in) {}
  DocumentBuilder doc;

  bool null() override { return fault("null"); }
  bool boolean(bool) override { return fault("a boolean"); }
  bool number_integer(number_integer_t) override { return fault("a number"); }
  bool number_unsigned(number_unsigned_t) override { return fault("a number"); }
  bool number_float(number_float_t, const string_t&) override { return fault("a number"); }
  bool binary(binary_t&) override { return fault("binary data"); }

  // A string is accepted only as the value of "term" or as an element of "broader". Both are
  // merely stored here, because the members may come in either order and the concept is complete
  // only at its closing brace.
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
    return fault("the member " + exchange::quoted(name));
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
  bool parse_error(std::size_t, const std::string& last_token,
                   const nlohmann::detail::exception& e) override {
    // The parser's message holds the token it read last between single
    // quotes, as the file has it: it may be long, or hold bytes that are no
    // text (or even words of a message).
    const std::string what = e.what();
    const std::string token = "'" + last_token + "'";
    const size_t at = what.find(token);
    std::string before = at == std::string::npos ? what : what.substr(0, at);
    const size_t cut = before.find(": ");
    if (cut != std::string::npos) before = before.substr(cut + 2);
    error_ = at == std::string::npos
                 ? before
                 : before + exchange::quoted(last_token) + what.substr(at + token.size());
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
    concept_line_ = in_->line();
  }
  void end_concept() {
    // The concept's own term is added before its generalisations: "cat" with broader ["animal"],
    // read first, puts cat at 0 and animal at 1 and adds the relation (1, 0). All of them carry
    // the line where the concept began.
    std::size_t specific = doc.term(term_, concept_line_);
    for (const std::string& general : broader_)
      doc.relation(doc.term(general, concept_line_), specific, concept_line_);
  }

  const BlockInput* in_;
  int depth_ = 0;  // 1 the document, 2 its array, 3 a concept, 4 its broader list
  std::string key_, term_, error_;
  bool has_term_ = false;
  unsigned concept_line_ = 0;
  std::vector<std::string> broader_;
};

}  // namespace

// The opening is written at once and finish() closes it, so an export without terms is still a
// valid document.
JsonWriter::JsonWriter(std::ostream& out) : out_(out) { out_ << "{\"concepts\":["; }

void JsonWriter::concept_of(const std::string& term, const std::vector<std::string>& broader) {
  nlohmann::ordered_json entry = {{"term", term}, {"broader", broader}};
  out_ << (first_ ? "\n" : ",\n") << json_text(entry);
  first_ = false;
}

void JsonWriter::finish() { out_ << "\n]}\n"; }

Document read_json(std::FILE* in) {
  BlockInput input(in, 0);
  ConceptsHandler handler(&input);
  // Comparison ignores its argument, so last only fills the parser's end parameter and marks no
  // position.
  TokenBoundIterator first(&input), last(&input);
  if (!json::sax_parse(first, last, &handler)) throw InputError(input.line(), handler.error());
  if (input.failed()) throw InputError(input.line(), "cannot be read");
  return handler.doc.take();
}

}  // namespace ontologie::exchange
