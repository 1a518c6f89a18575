// The OpenAPI document and the service describe the same routes: a route
// the document lacks, or one it describes that the service has not, fails.
#include "web/api_document.h"

#include <gtest/gtest.h>

#include <set>

#include "web/service.h"

namespace {

using nlohmann::ordered_json;

TEST(ApiDocument, DescribesEveryRouteOfTheServiceAndNoOther) {
  web::Site site(ontologie::SessionOptions{}, "");
  // Editing and signing in on, so that every route there can be is served.
  web::AccessOptions options;
  options.edit = true;
  options.login_to_read = true;
  web::Access access(options, site);
  web::Routes routes;
  web::add_routes(routes, site, access);
  std::set<std::string> served;
  for (const web::RouteEntry& entry : routes.entries()) {
    EXPECT_TRUE(served.insert(entry.method + " " + entry.path).second) << entry.path;
  }
  ordered_json document = ordered_json::parse(web::openapi_text());
  std::set<std::string> described;
  for (const auto& [path, item] : document.at("paths").items()) {
    for (const auto& [method, operation] : item.items()) {
      std::string upper = method;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (operation.contains("responses")) described.insert(upper + " " + path);
    }
  }
  for (const std::string& route : served) {
    EXPECT_TRUE(described.count(route)) << route << " is not described in web/openapi.json";
  }
  for (const std::string& route : described) {
    EXPECT_TRUE(served.count(route)) << route << " is described but the service has no such route";
  }
}

// The page shows every operation of the document, with its parameters.
TEST(ApiDocument, ThePageShowsEveryOperation) {
  ordered_json document = ordered_json::parse(web::openapi_text());
  nlohmann::json values = web::api_page_values(document);
  std::size_t operations = 0;
  for (const auto& [path, item] : document.at("paths").items()) operations += item.size();
  EXPECT_EQ(values.at("operations").size(), operations);
  bool found = false;
  for (const auto& operation : values.at("operations")) {
    if (operation.at("path") != "/api/v1/terms/{term}/ancestors") continue;
    found = true;
    EXPECT_EQ(operation.at("parameters").at(0).at("name"), "term");
    EXPECT_EQ(operation.at("parameters").at(0).at("in"), "path");
  }
  EXPECT_TRUE(found);
}

}  // namespace
