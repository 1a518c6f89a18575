// What every page's frame (templates/page.mustache) shows around its body:
// the site's sections in the header, the current one marked, a quick
// search on the pages that have none of their own, and the footer with the
// version, the API's address and the downloads. A new section or footer
// link is a row of the tables in page_frame.cpp.
#ifndef ONTOLOGIE_WEB_PAGE_FRAME_H_
#define ONTOLOGIE_WEB_PAGE_FRAME_H_

#include <nlohmann/json.hpp>
#include <string>

namespace web {

// The frame's values for the page made from templates/NAME.mustache:
// "nav" (each {"label", "href", "current"}), "quick_search", "version",
// "api" and "exports".
nlohmann::json frame_values(const std::string& name);

}  // namespace web

#endif  // ONTOLOGIE_WEB_PAGE_FRAME_H_
