#include "web/routes.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "web/replies.h"
#include "web/text_display.h"

namespace web {

namespace {

std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

bool is_param(const std::string& segment) {
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

// path as an exact regular expression for the server, which matches the
// decoded path: every character that could mean something escaped.
std::string escaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

void allow_reading_from_anywhere(httplib::Response& response) {
  response.set_header("Access-Control-Allow-Origin", "*");
  response.set_header("Access-Control-Expose-Headers", "ETag");
}

// A preflight: reading (GET, HEAD, with a conditional request) is allowed
// from anywhere; a preflight for any other method gets no permission, so
// the browser sends nothing.
void answer_preflight(const httplib::Request& request, httplib::Response& response) {
  std::string asked = request.get_header_value("Access-Control-Request-Method");
  if (asked == "GET" || asked == "HEAD") {
    response.set_header("Access-Control-Allow-Origin", "*");
    response.set_header("Access-Control-Allow-Methods", "GET, HEAD");
    response.set_header("Access-Control-Allow-Headers", "If-None-Match");
    response.set_header("Access-Control-Max-Age", "86400");
  }
  response.status = 204;
}

}  // namespace

void Routes::add(const std::string& method, const std::string& path, RouteHandler handler) {
  std::size_t brace = path.find('{');
  if (brace != std::string::npos && (brace == 0 || path[brace - 1] != '/')) {
    throw std::logic_error("a path parameter must be a whole segment: " + path);
  }
  std::string prefix = path.substr(0, brace);
  Route route{{method, path}, {}, std::move(handler)};
  if (brace != std::string::npos) {
    route.segments = split(path.substr(brace));
    for (const std::string& segment : route.segments) {
      if (segment.find_first_of("{}") != std::string::npos && !is_param(segment)) {
        throw std::logic_error("a path parameter must be a whole segment: " + path);
      }
    }
  }
  order_.push_back(route.entry);
  for (Family& family : families_) {
    if (family.method == method && family.prefix == prefix &&
        family.templated == (brace != std::string::npos)) {
      family.routes.push_back(std::move(route));
      return;
    }
  }
  families_.push_back({method, prefix, brace != std::string::npos, {}});
  families_.back().routes.push_back(std::move(route));
}

std::vector<RouteEntry> Routes::entries() const { return order_; }

bool Routes::matches(const Route& route, const std::vector<std::string>& raw, PathParams& params) {
  if (raw.size() != route.segments.size()) return false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const std::string& segment = route.segments[i];
    if (is_param(segment)) {
      params.set(segment.substr(1, segment.size() - 2), segment_term(raw[i]));
    } else if (raw[i] != segment) {
      return false;
    }
  }
  return true;
}

void Routes::dispatch(const Family& family, const httplib::Request& request,
                      httplib::Response& response) {
  if (family.method == "GET") allow_reading_from_anywhere(response);
  // The raw target, not the decoded path the server matched: a %2F inside
  // a term must not split it.
  std::string path = request.target.substr(0, request.target.find('?'));
  std::vector<std::string> raw;
  if (family.templated) raw = split(path.substr(family.prefix.size()));
  for (const Route& route : family.routes) {
    PathParams params;
    if (!family.templated || matches(route, raw, params)) {
      route.handler(request, response, params);
      return;
    }
  }
  response.status = 404;
}

std::vector<const Routes::Family*> Routes::ordered() const {
  // The server takes the first pattern that fits: exact paths before the
  // prefixes, and a longer prefix before a shorter one.
  std::vector<const Family*> ordered;
  for (const Family& family : families_) ordered.push_back(&family);
  std::stable_sort(ordered.begin(), ordered.end(), [](const Family* a, const Family* b) {
    if (a->templated != b->templated) return !a->templated;
    return a->prefix.size() > b->prefix.size();
  });
  return ordered;
}

bool Routes::answer_read(const httplib::Request& request, httplib::Response& response) const {
  if (request.method != "GET" && request.method != "HEAD") return false;
  const std::string& path = request.path;
  for (const Family* family : reads_) {
    bool fits = family->templated ? path.compare(0, family->prefix.size(), family->prefix) == 0
                                  : path == family->prefix;
    // The server's pattern ends in ".*", whose '.' takes no line break.
    if (fits && family->templated &&
        path.find_first_of("\r\n", family->prefix.size()) != std::string::npos) {
      fits = false;
    }
    if (fits) {
      dispatch(*family, request, response);
      return true;
    }
  }
  return false;
}

void Routes::install(httplib::Server& server, Gate gate) const {
  // Reads, nearly every request, are routed here rather than by the
  // server's regular expressions, of which it would try one after another
  // (a third of the instructions of a term's JSON); the other methods and
  // the preflights keep the server's router.
  reads_.clear();
  for (const Family* family : ordered()) {
    if (family->method == "GET") reads_.push_back(family);
  }
  server.set_pre_routing_handler(
      [this, gate](const httplib::Request& request, httplib::Response& response) {
        if (gate && gate(request, response) == httplib::Server::HandlerResponse::Handled) {
          return httplib::Server::HandlerResponse::Handled;
        }
        return answer_read(request, response) ? httplib::Server::HandlerResponse::Handled
                                              : httplib::Server::HandlerResponse::Unhandled;
      });
  std::set<std::string> preflighted;
  for (const Family* listed : ordered()) {
    const Family& family = *listed;
    std::string pattern = escaped(family.prefix) + (family.templated ? ".*" : "");
    httplib::Server::Handler handler = [&family](const httplib::Request& request,
                                                 httplib::Response& response) {
      dispatch(family, request, response);
    };
    if (family.method == "GET") {
      server.Get(pattern, handler);
    } else if (family.method == "POST") {
      server.Post(pattern, handler);
    } else if (family.method == "PUT") {
      server.Put(pattern, handler);
    } else if (family.method == "PATCH") {
      server.Patch(pattern, handler);
    } else if (family.method == "DELETE") {
      server.Delete(pattern, handler);
    } else {
      throw std::logic_error("no such method: " + family.method);
    }
    if (preflighted.insert(pattern).second) server.Options(pattern, answer_preflight);
  }
}

RouteHandler json_route(RouteHandler handler) {
  return [handler](const httplib::Request& request, httplib::Response& response,
                   const PathParams& params) {
    try {
      handler(request, response, params);
    } catch (...) {
      json_failure(response, current_failure());
    }
    finish_reply(request, response);
  };
}

}  // namespace web
