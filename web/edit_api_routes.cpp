// The JSON writes, for a bearer token of an editor:
//
//   POST   /api/v1/terms                 {"term": T}: add T (201)
//   PATCH  /api/v1/terms/T               {"term": NEW}: rename T
//   DELETE /api/v1/terms/T               remove T and its relations
//   POST   /api/v1/terms/T/broader/U     U becomes broader than T (201);
//                                        {"create": true} adds U if missing
//   DELETE /api/v1/terms/T/broader/U     and the same with narrower
//   POST   /api/v1/changes/N/undo        undo the token's user's own entry N
//                                        of the record; its new entry
//
// If-Match with T's ETag refuses the edit with 409 when T has changed
// since; every refusal is {"error", "status"}, with "cycle" for a relation
// that would close one, "term" (T now, or null) for a changed term and
// "details" for what stands in the way of an undo.
#include "ontologie/change_json.h"
#include "ontologie/edits.h"
#include "web/edit_failures.h"
#include "web/edit_routes.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/term_json.h"
#include "web/text_display.h"

namespace web {

namespace {

using nlohmann::json;
using ontologie::Database;
using ontologie::Layout;

// The rows of an undo's entry that its reply shows, as a page of
// GET /api/v1/changes does.
const std::size_t kRowsShown = 10;

// The request's JSON object ({} for an empty body).
json body_object(const httplib::Request& request) {
  if (request.body.find_first_not_of(" \t\r\n") == std::string::npos) return json::object();
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw BadRequest("the body is no JSON object");
  return body;
}

std::string text_field(const json& body, const char* name) {
  auto found = body.find(name);
  if (found == body.end() || !found->is_string()) {
    throw BadRequest(std::string(name) + ": a string is needed");
  }
  return found->get<std::string>();
}

// The version that If-Match names for term, or none without one (or for
// "*", which any stored term matches; the edit finds a missing one).
std::optional<ontologie::Expected> if_match(const httplib::Request& request,
                                            const std::string& term) {
  if (!request.has_header("If-Match")) return std::nullopt;
  std::string tag = request.get_header_value("If-Match");
  if (tag == "*") return std::nullopt;
  tag = tag.substr(0, tag.find(','));
  std::size_t first = tag.find('"'), last = tag.rfind('"');
  if (tag.rfind("W/", 0) == 0 || first == std::string::npos || last == first) {
    throw BadRequest("If-Match: the term's ETag, as its GET gives it");
  }
  return ontologie::Expected{term, tag.substr(first + 1, last - first - 1)};
}

void refusal(httplib::Response& response, const EditFailure& failure) {
  json_failure(response, failure.reply);
  json body = json::parse(response.body);
  if (!failure.cycle.empty()) body["cycle"] = failure.cycle;
  if (!failure.details.empty()) body["details"] = failure.details;
  if (failure.changed) body["term"] = failure.now ? term_json(*failure.now) : json();
  if (failure.reply.status == 401)
    response.set_header("WWW-Authenticate", "Bearer realm=\"ontologie\"");
  json_reply(response, body);
}

class EditApi {
 public:
  EditApi(Site& site, Access& access) : site_(site), access_(access) {}

  // Runs work on the writer, once (a write that failed for the connection
  // may or may not have been committed), and replies with term's view
  // afterwards.
  void edit_then_show(httplib::Response& response, const std::string& term, int status,
                      const std::function<void(Database&, const Layout&)>& work) {
    ontologie::TermView view;
    site_.writer().with(
        [&](Database& db, const Layout& layout) {
          work(db, layout);
          view = ontologie::term_view(db, layout, term);
        },
        false);
    site_.forget_overview();
    term_json_reply(response, view);
    response.status = status;
  }

  void add_term(const httplib::Request& request, httplib::Response& response, const PathParams&) {
    access_.check_api(request, current_visitor());
    std::string term = text_field(body_object(request), "term");
    edit_then_show(response, term, 201, [&](Database& db, const Layout& layout) {
      ontologie::add_term(db, layout, term, current_author());
    });
    response.set_header("Location", "/api/v1/terms/" + percent_encode(term));
  }

  // POST .../{term}/broader/{other} and .../narrower/{other}.
  void relate(const httplib::Request& request, httplib::Response& response,
              const PathParams& params, bool broader) {
    access_.check_api(request, current_visitor());
    const std::string& term = params.at("term");
    const std::string& other = params.at("other");
    json body = body_object(request);
    bool create = false;
    if (body.contains("create")) {
      if (!body["create"].is_boolean()) throw BadRequest("create: true or false");
      create = body["create"].get<bool>();
    }
    edit_then_show(response, term, 201, [&](Database& db, const Layout& layout) {
      ontologie::add_relation(db, layout, broader ? other : term, broader ? term : other, create,
                              current_author(), if_match(request, term));
    });
  }

  void unrelate(const httplib::Request& request, httplib::Response& response,
                const PathParams& params, bool broader) {
    access_.check_api(request, current_visitor());
    const std::string& term = params.at("term");
    const std::string& other = params.at("other");
    edit_then_show(response, term, 200, [&](Database& db, const Layout& layout) {
      ontologie::remove_relation(db, layout, broader ? other : term, broader ? term : other,
                                 current_author(), if_match(request, term));
    });
  }

  void rename(const httplib::Request& request, httplib::Response& response,
              const PathParams& params) {
    access_.check_api(request, current_visitor());
    const std::string& term = params.at("term");
    std::string name = text_field(body_object(request), "term");
    edit_then_show(response, name, 200, [&](Database& db, const Layout& layout) {
      ontologie::rename_term(db, layout, term, name, current_author(), if_match(request, term));
    });
  }

  void remove(const httplib::Request& request, httplib::Response& response,
              const PathParams& params) {
    access_.check_api(request, current_visitor());
    const std::string& term = params.at("term");
    ontologie::EditResult result;
    site_.writer().with(
        [&](Database& db, const Layout& layout) {
          result =
              ontologie::remove_term(db, layout, term, current_author(), if_match(request, term));
        },
        false);
    site_.forget_overview();
    json relations = json::array();
    for (const auto& [general, specific] : result.removed_relations) {
      relations.push_back({{"general", general}, {"specific", specific}});
    }
    json_reply(response, {{"removed", term}, {"relations", relations}});
  }

  void undo(const httplib::Request& request, httplib::Response& response,
            const PathParams& params) {
    access_.check_api(request, current_visitor());
    json_reply(response,
               ontologie::change_entry_json(undo_own_entry(site_, params.at("entry"), kRowsShown)));
  }

 private:
  Site& site_;
  Access& access_;
};

}  // namespace

void add_edit_api_routes(Routes& routes, Site& site, Access& access) {
  auto api = std::make_shared<EditApi>(site, access);
  auto bind = [](std::function<void(const httplib::Request&, httplib::Response&, const PathParams&)>
                     handler) {
    return [handler](const httplib::Request& request, httplib::Response& response,
                     const PathParams& params) {
      try {
        handler(request, response, params);
      } catch (...) {
        refusal(response, current_edit_failure());
      }
      finish_reply(request, response);
    };
  };
  using Request = const httplib::Request&;
  using Response = httplib::Response&;
  auto side = [api, bind](bool adding, bool broader) {
    return bind(
        [api, adding, broader](Request request, Response response, const PathParams& params) {
          if (adding) {
            api->relate(request, response, params, broader);
          } else {
            api->unrelate(request, response, params, broader);
          }
        });
  };
  routes.add("POST", "/api/v1/terms",
             bind([api](Request request, Response response, const PathParams& params) {
               api->add_term(request, response, params);
             }));
  routes.add("PATCH", "/api/v1/terms/{term}",
             bind([api](Request request, Response response, const PathParams& params) {
               api->rename(request, response, params);
             }));
  routes.add("DELETE", "/api/v1/terms/{term}",
             bind([api](Request request, Response response, const PathParams& params) {
               api->remove(request, response, params);
             }));
  routes.add("POST", "/api/v1/changes/{entry}/undo",
             bind([api](Request request, Response response, const PathParams& params) {
               api->undo(request, response, params);
             }));
  routes.add("POST", "/api/v1/terms/{term}/broader/{other}", side(true, true));
  routes.add("POST", "/api/v1/terms/{term}/narrower/{other}", side(true, false));
  routes.add("DELETE", "/api/v1/terms/{term}/broader/{other}", side(false, true));
  routes.add("DELETE", "/api/v1/terms/{term}/narrower/{other}", side(false, false));
}

}  // namespace web
