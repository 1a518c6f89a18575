// The values that the page templates show, built from the library's
// results: every term as visible text with its link, counts with their
// plural forms.
#ifndef ONTOLOGIE_WEB_PAGE_VALUES_H_
#define ONTOLOGIE_WEB_PAGE_VALUES_H_

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ontologie/browse.h"
#include "web/text_display.h"

namespace web {

// {"text": shown as plain text, "parts": shown in a page (the "shown"
// template), "href": link to its page, "empty": whether it is the empty
// term, which the templates show by a label of its own}.
nlohmann::json term_link(const std::string& text);
nlohmann::json term_links(const std::vector<ontologie::TermEntry>& entries);
nlohmann::json term_links(const std::vector<std::string>& texts);
// Each with "narrower", its count of specialisations.
nlohmann::json neighbour_links(const std::vector<ontologie::Neighbour>& neighbours);

// text as the "shown" template shows it: each part {"plain", "byte"},
// runs of text with "byte" false and the bytes spelled \xNN as "byte".
nlohmann::json shown_parts(std::string_view text);

// The link of a term's page.
std::string term_href(const std::string& text);

// "1 term", "2 terms", "1,024 terms".
std::string plural(long long count, const char* one, const char* many);

// 1234567 as "1,234,567".
std::string grouped(long long number);

// A bounded count in words: "5,121 terms", or "more than 10,000 terms".
std::string count_words(const ontologie::Count& count, const char* one, const char* many);

// The index's bar of initials (as index_initials gives them), each
// {"label", "value" (the initial), "href", "current"}; current names the
// one shown, or is empty.
nlohmann::json index_letters(const std::vector<std::string>& initials, const std::string& current);

// Links to an export in each format: of the subtree under term, or of the
// whole ontology when term is null. Each {"label", "href"}.
nlohmann::json export_links(const std::string* term);

// The search modes as radio buttons, the one named checked.
nlohmann::json search_modes(const std::string& checked);

}  // namespace web

#endif  // ONTOLOGIE_WEB_PAGE_VALUES_H_
