/*
 * Builds the frame's values from the page's template name, walking two fixed tables: one makes the
 * navigation and marks the current section, the other turns off the quick search.
 */
#include "web/page_frame.h"

#include <cstring>

#include "web/page_values.h"

namespace web {

namespace {

struct Section {
  const char* label;
  const char* href;
  const char* pages;  // the templates that belong to it, each followed by a space
};

const Section kSections[] = {
    {"Index", "/index", "index "},
    {"Hierarchy", "/tree", "tree "},
    {"Search", "/search", "search "},
    {"Quality", "/quality", "quality "},
    {"Changes", "/changes", "changes change removed "},
    {"Common generalisation", "/common", "common "},
};

// Pages with a search field of their own, which the header's would repeat.
const char* const kOwnSearch[] = {"home", "search"};

// The space after the name keeps it from matching the start of a longer one: "change " is not
// found inside "changes ", only as a word of its own.
bool belongs(const Section& section, const std::string& name) {
  return std::strstr(section.pages, (name + " ").c_str()) != nullptr;
}

}  // namespace

nlohmann::json frame_values(const std::string& name) {
  nlohmann::json nav = nlohmann::json::array();
  for (const Section& section : kSections) {
    nav.push_back(
        {{"label", section.label}, {"href", section.href}, {"current", belongs(section, name)}});
  }
  bool own_search = false;
  for (const char* page : kOwnSearch) own_search = own_search || name == page;
  // Home and accounts belong to no section of the table, so flags of their own tell the template
  // when they are current.
  return {{"nav", nav},
          {"home_current", name == "home"},
          {"search_current", name == "search"},
          {"accounts_current", name == "accounts"},
          {"quick_search", !own_search},
          {"version", ONTOLOGIE_VERSION},
          {"api", "/api/v1/"},
          {"exports", export_links(nullptr)}};
}

}  // namespace web
