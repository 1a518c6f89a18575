/*
 * Turns terms, neighbours, counts and option lists into the JSON objects and strings that page
 * templates read. A term's object is built in one place, term_link, which the list builders call
 * for each entry; neighbour_links then adds its counts to that object. Number wording is layered
 * the same way: count_words calls plural, which calls grouped. The functions share no state, so
 * they can be called in any order.
 */
#include "web/page_values.h"

namespace web {

std::string term_href(const std::string& text) { return "/term/" + term_segment(text); }

nlohmann::json shown_parts(std::string_view text) {
  // Made an array at the outset, since a default json value is null: empty input then still gives
  // [], which a template can loop over.
  nlohmann::json parts = nlohmann::json::array();
  // Both keys in every part, so that a template never finds one of an
  // enclosing term's instead.
  for (const VisiblePiece& piece : visible_pieces(text)) {
    if (piece.escaped) {
      parts.push_back({{"plain", ""}, {"byte", piece.text}});
    } else {
      parts.push_back({{"plain", piece.text}, {"byte", false}});
    }
  }
  return parts;
}

nlohmann::json term_link(const std::string& text) {
  return {{"text", visible(text)},
          {"parts", shown_parts(text)},
          {"href", term_href(text)},
          {"empty", text.empty()}};
}

nlohmann::json term_links(const std::vector<ontologie::TermEntry>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& entry : entries) list.push_back(term_link(entry.text));
  return list;
}

nlohmann::json term_links(const std::vector<std::string>& texts) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& text : texts) list.push_back(term_link(text));
  return list;
}

nlohmann::json neighbour_links(const std::vector<ontologie::Neighbour>& neighbours) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& n : neighbours) {
    nlohmann::json link = term_link(n.text);
    link["narrower"] = n.narrower;
    // "0 narrower terms" beside every leaf says nothing the missing count does not.
    link["has_narrower"] = n.narrower > 0;
    link["narrower_word"] = plural(n.narrower, "narrower term", "narrower terms");
    list.push_back(link);
  }
  return list;
}

std::string plural(long long count, const char* one, const char* many) {
  return grouped(count) + " " + (count == 1 ? one : many);
}

std::string grouped(long long number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  // Works from the right, so an inserted comma never shifts a position still to come: 1234567 has
  // 7 digits, a comma goes in at 4 ("1234,567"), then at 1 ("1,234,567"), and at 1 the loop ends.
  // The sign is added afterwards, so it is not counted as a digit.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return (number < 0 ? "-" : "") + digits;
}

// An inexact count is a lower bound, hence "more than", and takes the plural form without looking
// at the value.
std::string count_words(const ontologie::Count& count, const char* one, const char* many) {
  return count.exact ? plural(count.value, one, many)
                     : "more than " + grouped(count.value) + " " + many;
}

nlohmann::json index_letters(const std::vector<std::string>& initials, const std::string& current) {
  nlohmann::json list = nlohmann::json::array();
  // An initial other than "0" and "other" must be a lower case ASCII letter, as the arithmetic
  // only shifts the case: "c" gives 'c' - 'a' + 'A', which is "C".
  for (const std::string& initial : initials) {
    // Digits go together, and so does everything that is neither.
    std::string label = initial == "0" ? "0–9"
                        : initial == "other"
                            ? "Other"
                            : std::string(1, static_cast<char>(initial[0] - 'a' + 'A'));
    list.push_back({{"label", label},
                    {"value", initial},
                    {"href", "/index?initial=" + initial},
                    {"current", initial == current}});
  }
  return list;
}

nlohmann::json export_links(const std::string* term) {
  const char* formats[][2] = {{"turtle", "Turtle"},
                              {"ntriples", "N-Triples"},
                              {"csv", "CSV"},
                              {"json", "JSON"},
                              {"dot", "DOT"}};
  // Null alone selects the whole ontology; a pointer to an empty string still asks for a term's
  // export.
  std::string base =
      term == nullptr ? "/api/v1/export" : "/api/v1/terms/" + term_segment(*term) + "/export";
  nlohmann::json list = nlohmann::json::array();
  for (const auto& format : formats) {
    list.push_back({{"label", format[1]}, {"href", base + "?format=" + format[0]}});
  }
  return list;
}

nlohmann::json search_modes(const std::string& checked) {
  nlohmann::json list = nlohmann::json::array();
  const char* modes[][2] = {{"prefix", "begins with"},
                            {"substring", "contains"},
                            {"regex", "matches the regular expression"}};
  // A name that matches no mode leaves every button unchecked.
  for (const auto& mode : modes) {
    list.push_back({{"value", mode[0]}, {"label", mode[1]}, {"checked", checked == mode[0]}});
  }
  return list;
}

}  // namespace web
