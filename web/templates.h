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

// Values that the frame of every page this thread renders shows beside
// its title (who is signed in), for the request it answers; each request
// sets them before its route runs.
void set_frame_values(nlohmann::json values);

}  // namespace web

#endif  // ONTOLOGIE_WEB_TEMPLATES_H_
