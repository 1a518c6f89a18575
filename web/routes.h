// Every route of the service, as the OpenAPI document names it: a method
// and a path template such as /api/v1/terms/{term}/ancestors. The route
// files add their routes here rather than to the server directly, so that
// a test can hold the list against the document, and so that every route
// gets the same handling of its path and of cross-origin reads.
#ifndef ONTOLOGIE_WEB_ROUTES_H_
#define ONTOLOGIE_WEB_ROUTES_H_

#include <httplib.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace web {

// The values of a route's {name} segments, each the term its raw segment
// names (segment_term), so that a term may hold '/' as %2F.
class PathParams {
 public:
  // The value of {name}; raises std::out_of_range for a name the route
  // does not have.
  const std::string& at(const std::string& name) const { return values_.at(name); }
  void set(const std::string& name, std::string value) { values_[name] = std::move(value); }

 private:
  std::map<std::string, std::string> values_;
};

using RouteHandler =
    std::function<void(const httplib::Request&, httplib::Response&, const PathParams&)>;

// handler, its failures made JSON errors with their statuses.
RouteHandler json_route(RouteHandler handler);

struct RouteEntry {
  std::string method;  // GET, POST, PUT, PATCH or DELETE
  std::string path;    // the template: literal segments and {name} segments
};

class Routes {
 public:
  // Adds a route; a {name} must be a whole segment. Routes of one method
  // are tried in the order added.
  void add(const std::string& method, const std::string& path, RouteHandler handler);
  void get(const std::string& path, RouteHandler handler) { add("GET", path, std::move(handler)); }

  // Every route added, in the order added.
  std::vector<RouteEntry> entries() const;

  // What sees each request before its route: a request it answers itself
  // (Handled) goes no further.
  using Gate =
      std::function<httplib::Server::HandlerResponse(const httplib::Request&, httplib::Response&)>;

  // Registers the routes with server, and gate, when given, as the
  // server's pre-routing handler. A GET route answers HEAD too, and
  // both carry Access-Control-Allow-Origin: *, so that pages elsewhere may
  // read them; no other method does, and a preflight (OPTIONS) allows GET
  // and HEAD alone. A path that fits a route's prefix but none of its
  // templates is a 404 without a body, which the server's error handler
  // fills. The server's handlers refer to this list: it must outlive the
  // server, and take no more routes once installed.
  void install(httplib::Server& server, Gate gate = nullptr) const;

 private:
  struct Route {
    RouteEntry entry;
    std::vector<std::string> segments;  // after the prefix
    RouteHandler handler;
  };
  // The routes of one method that share the literal text before their
  // first {name} (or the whole path, when they have none).
  struct Family {
    std::string method;
    std::string prefix;
    bool templated = false;
    std::vector<Route> routes;
  };
  static bool matches(const Route& route, const std::vector<std::string>& raw, PathParams& params);
  // The families in the order the server tries their patterns.
  std::vector<const Family*> ordered() const;
  // A GET or HEAD request answered by the first family whose pattern its
  // path fits, as the server's router would; false when none fits.
  bool answer_read(const httplib::Request& request, httplib::Response& response) const;
  static void dispatch(const Family& family, const httplib::Request& request,
                       httplib::Response& response);

  std::vector<Family> families_;
  std::vector<RouteEntry> order_;
  mutable std::vector<const Family*> reads_;  // the GET families, set by install
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_ROUTES_H_
