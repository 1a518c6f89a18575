// The pages' HTML, from the embedded mustache templates. Values are
// escaped by {{ }}; only HTML that a template made itself goes in through
// {{{ }}}.
#ifndef ONTOLOGIE_WEB_TEMPLATES_H_
#define ONTOLOGIE_WEB_TEMPLATES_H_

#include <nlohmann/json.hpp>
#include <string>

namespace web {

// templates/NAME.mustache rendered with values (an object: strings,
// numbers, booleans, lists and objects).
std::string render(const std::string& name, const nlohmann::json& values);

// A whole page: templates/NAME.mustache rendered with values, inside the
// common frame (templates/page.mustache) titled title; the frame's head
// links the values' "alternates" (linked_data.h).
std::string render_page(const std::string& name, const std::string& title,
                        const nlohmann::json& values);

}  // namespace web

#endif  // ONTOLOGIE_WEB_TEMPLATES_H_
