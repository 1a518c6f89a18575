/*
 * Serves the embedded OpenAPI document twice, once as JSON text and once as a readable page. For
 * the page the document is parsed with its key order kept, then flattened into the plain values a
 * template can show: one entry per path and method, with references followed and texts split into
 * plain and code pieces. Those values are built once and shared by later requests, which works
 * because the document is fixed at build time.
 */
#include "web/api_document.h"

#include "web/embedded_files.h"
#include "web/replies.h"
#include "web/templates.h"

namespace web {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// What a $ref ("#/components/responses/NotModified") names in document.
const ordered_json& resolved(const ordered_json& document, const ordered_json& object) {
  // An object without a reference is returned as it is, so the result refers into one of the two
  // arguments and must not outlive them. For a reference, substr(1) drops the "#" and leaves a
  // JSON pointer such as /components/responses/NotModified. One step is followed, and at() throws
  // if the target is absent.
  if (!object.contains("$ref")) return object;
  return document.at(ordered_json::json_pointer(object.at("$ref").get<std::string>().substr(1)));
}

// An absent key gives an empty text; a value that is not a string makes get() throw.
std::string text_of(const ordered_json& object, const char* key) {
  return object.contains(key) ? object.at(key).get<std::string>() : "";
}

// The document's texts mark code between backticks, as Markdown does; each
// piece {"plain", "code"}, the template escaping both.
json spans(const std::string& text) {
  json pieces = json::array();
  bool code = false;
  // Each backtick ends a piece and flips code. "use `id` here" gives plain "use ", code "id" and
  // plain " here"; the last piece runs to the end, where no further tick is found.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t tick = text.find('`', start);
    std::string piece = text.substr(start, tick == std::string::npos ? tick : tick - start);
    // Empty pieces are dropped but the flip below still happens, so a text that starts with a
    // backtick starts with code.
    if (!piece.empty()) {
      pieces.push_back(code ? json{{"plain", ""}, {"code", piece}}
                            : json{{"plain", piece}, {"code", false}});
    }
    if (tick == std::string::npos) break;
    code = !code;
    start = tick + 1;
  }
  return pieces;
}

json operation_values(const ordered_json& document, const std::string& path,
                      const std::string& method, const ordered_json& operation) {
  json values = {{"method", method},
                 {"path", path},
                 {"id", text_of(operation, "operationId")},
                 {"summary", spans(text_of(operation, "summary"))},
                 {"description", spans(text_of(operation, "description"))}};
  json parameters = json::array();
  // value() returns a copy, which needs a name of its own: resolved() may hand back a reference to
  // one of its elements.
  const ordered_json listed_parameters = operation.value("parameters", ordered_json::array());
  for (const ordered_json& listed : listed_parameters) {
    const ordered_json& parameter = resolved(document, listed);
    parameters.push_back({{"name", text_of(parameter, "name")},
                          {"in", text_of(parameter, "in")},
                          {"required", parameter.value("required", false)},
                          {"description", spans(text_of(parameter, "description"))}});
  }
  // A Mustache section over a list repeats for each item, so whatever should appear once around
  // the list needs this separate flag.
  values["has_parameters"] = !parameters.empty();
  values["parameters"] = parameters;
  json responses = json::array();
  for (const auto& [status, listed] : operation.at("responses").items()) {
    const ordered_json& response = resolved(document, listed);
    std::string types;
    const ordered_json content = response.value("content", ordered_json::object());
    // Joins the media types with commas, in the document's order; a response without content is
    // shown as "no body".
    for (const auto& [type, unused] : content.items()) types += (types.empty() ? "" : ", ") + type;
    responses.push_back({{"status", status},
                         {"description", spans(text_of(response, "description"))},
                         {"types", types.empty() ? "no body" : types}});
  }
  values["responses"] = responses;
  return values;
}

}  // namespace

// Without the embedded file this is an empty JSON object.
std::string_view openapi_text() { return embedded_file("openapi.json").value_or("{}"); }

json api_page_values(const ordered_json& document) {
  json operations = json::array();
  for (const auto& [path, item] : document.at("paths").items()) {
    // Fixes the order of methods within a path, whatever the document's own order, and passes over
    // keys of the path that are not one of these methods.
    for (const char* method : {"get", "put", "post", "patch", "delete"}) {
      if (!item.contains(method)) continue;
      std::string upper(method);
      // Plain ASCII arithmetic, enough because the names above are all lower-case letters.
      for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
      operations.push_back(operation_values(document, path, upper, item.at(method)));
    }
  }
  const ordered_json& info = document.at("info");
  json intro = json::array();
  std::string description = text_of(info, "description");
  // Paragraphs are split at blank lines: in "A\n\nB" the first ends at 1 and the next starts at 3.
  for (std::size_t start = 0; start < description.size();) {
    std::size_t end = description.find("\n\n", start);
    intro.push_back(spans(description.substr(start, end == std::string::npos ? end : end - start)));
    start = end == std::string::npos ? description.size() : end + 2;
  }
  return {{"summary", spans(text_of(info, "summary"))},
          {"openapi", text_of(document, "openapi")},
          {"intro", intro},
          {"operations", operations}};
}

void add_api_document_routes(Routes& routes) {
  routes.get("/api/v1/openapi.json",
             [](const httplib::Request& request, httplib::Response& response, const PathParams&) {
               response.set_content(std::string(openapi_text()), "application/json");
               finish_reply(request, response);
             });
  routes.get("/api",
             [](const httplib::Request& request, httplib::Response& response, const PathParams&) {
               // Built on the first request; C++ makes this initialisation run once even when
               // several threads arrive together.
               static const json values = api_page_values(ordered_json::parse(openapi_text()));
               response.set_content(render_page("api", "API", values), "text/html; charset=utf-8");
               finish_reply(request, response);
             });
}

}  // namespace web
