// The service's description: the OpenAPI document (web/openapi.json,
// compiled in) at /api/v1/openapi.json, and the same as a page at /api.
// Every route that the service has is one of the document's, and the
// other way round (tests/web check both).
#ifndef ONTOLOGIE_WEB_API_DOCUMENT_H_
#define ONTOLOGIE_WEB_API_DOCUMENT_H_

#include <nlohmann/json.hpp>
#include <string_view>

#include "web/routes.h"

namespace web {

// The document's text, as served.
std::string_view openapi_text();

// The values of the page that shows the document (templates/api.mustache).
nlohmann::json api_page_values(const nlohmann::ordered_json& document);

void add_api_document_routes(Routes& routes);

}  // namespace web

#endif  // ONTOLOGIE_WEB_API_DOCUMENT_H_
