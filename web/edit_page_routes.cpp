// The edit forms of the pages, each a POST that is checked (Origin, the
// session's form token, the right to edit), carried out as one edit of the
// library and answered by a redirect to the page that shows it, with a
// notice of what was done; a refusal is a page that says why.
//
//   POST /terms                           add a term (the home page)
//   POST /term/T/broader, /narrower       relate T to another term
//   POST /term/T/broader/U/remove, ...    remove that relation
//   POST /term/T/rename                   rename T
//   GET, POST /term/T/remove              the confirmation, and the removal
//   POST /changes/N/undo                  undo the visitor's own entry N
#include "ontologie/changes.h"
#include "ontologie/edits.h"
#include "web/edit_routes.h"
#include "web/form.h"
#include "web/gate.h"
#include "web/page_values.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/templates.h"

namespace web {

namespace {

using ontologie::Database;
using ontologie::Layout;

// The most relations the confirmation of a removal lists.
const std::size_t kRelationsListed = 200;

// A 303 makes the browser fetch the target with GET, so reloading the page it lands on does not
// send the form again.
void see_other(httplib::Response& response, const std::string& target) {
  response.status = 303;
  response.set_header("Location", target);
}

// The version of the form's term that its page showed, if it says.
std::optional<ontologie::Expected> expected_from(const Form& form, const std::string& term) {
  std::string version = form.text("version");
  // Without a version there is nothing to compare, and the edit is made whatever the term has
  // become since.
  if (version.empty()) return std::nullopt;
  return ontologie::Expected{term, version};
}

// The page after an edit: the term's (or home, for no term), saying what
// was done, and with the edit's entry, which that page offers to undo.
std::string done_target(const std::string& term, const std::string& done, const std::string& other,
                        long long entry) {
  // For no term, "removed", "cat" and entry 7 this gives /?done=removed&other=cat&entry=7. The
  // callers pass fixed words as done, so it is not encoded; an entry of 0 is left out, and with it
  // the offer to undo.
  std::string target = (term.empty() ? std::string("/") : term_href(term)) + "?done=" + done;
  if (!other.empty()) target += "&other=" + percent_encode(other);
  return entry > 0 ? target + "&entry=" + std::to_string(entry) : target;
}

// The handlers behind the forms. A POST goes through checked_form() first, then makes its edit and
// redirects; a refusal is thrown and left to edit_page_route(), which wraps each handler. Nothing
// of a single request is kept here, so one object serves all the routes, but the site and access
// it refers to must outlive it.
class EditPages {
 public:
  EditPages(Site& site, Access& access) : site_(site), access_(access) {}

  void add_term(const httplib::Request& request, httplib::Response& response, const PathParams&) {
    Form form = checked_form(request);
    std::string term = form.text("term");
    ontologie::EditResult done = edit([&](Database& db, const Layout& layout) {
      // A term about to be added has no version that a page could have shown, so none is passed,
      // unlike in the other edits.
      return ontologie::add_term(db, layout, term, current_author());
    });
    see_other(response, done_target(term, "created", "", done.entry));
  }

  void add_broader(const httplib::Request& request, httplib::Response& response,
                   const PathParams& params) {
    relate(request, response, params.at("term"), true);
  }
  void add_narrower(const httplib::Request& request, httplib::Response& response,
                    const PathParams& params) {
    relate(request, response, params.at("term"), false);
  }
  void remove_broader(const httplib::Request& request, httplib::Response& response,
                      const PathParams& params) {
    // Both ends of the relation come from the path here, while adding one takes the other end from
    // the form.
    unrelate(request, response, params.at("term"), params.at("other"), true);
  }
  void remove_narrower(const httplib::Request& request, httplib::Response& response,
                       const PathParams& params) {
    unrelate(request, response, params.at("term"), params.at("other"), false);
  }

  // Changes nothing: it shows what would go, with a form whose action is the POST on this same
  // path. The version put into the page is what remove() hands on as the expected one.
  void confirm_removal(const httplib::Request&, httplib::Response& response,
                       const PathParams& params) {
    // There is no form to check on a GET, so the right to edit is asked for directly; the
    // exception becomes a 403 page.
    if (!current_visitor().may_edit()) throw Forbidden("sign in as an editor to remove a term");
    ontologie::TermView view;
    site_.connections().with([&](Database& db, const Layout& layout) {
      view = ontologie::term_view(db, layout, params.at("term"));
    });
    nlohmann::json values = term_link(view.text);
    nlohmann::json relations = nlohmann::json::array();
    for (const auto& n : view.broader) {
      relations.push_back({{"general", term_link(n.text)}, {"specific", term_link(view.text)}});
    }
    for (const auto& n : view.narrower) {
      // The broader relations listed above count too: after 3 of them, at most 197 narrower ones
      // follow.
      if (relations.size() >= kRelationsListed) break;
      relations.push_back({{"general", term_link(view.text)}, {"specific", term_link(n.text)}});
    }
    // Counted from the view's totals and not from the list, so that a cut list still gives the
    // true number: with 250 relations and 200 listed, the page says 250 and more is true.
    long long total = view.broader_count + view.narrower_count;
    values["relations"] = relations;
    values["has_relations"] = total > 0;
    values["more"] = total > static_cast<long long>(relations.size());
    values["total_word"] = plural(total, "relation", "relations");
    values["relations_word"] = total == 1 ? "This relation goes" : "These relations go";
    values["button"] = "Remove " + visible(view.text) +
                       (total == 0 ? "" : " and its " + plural(total, "relation", "relations"));
    values["csrf"] = current_visitor().csrf();
    values["version"] = ontologie::term_version(view);
    values["action"] = term_href(view.text) + "/remove";
    // The newest entry of the record about this term; changes_since() reads a form field of this
    // name to tell what came after it.
    site_.connections().with(
        [&](Database& db, const Layout&) { values["seen"] = latest_entry_of(db, view.text); });
    response.set_content(render_page("remove_term", "Remove " + visible(view.text), values),
                         "text/html; charset=utf-8");
  }

  void rename(const httplib::Request& request, httplib::Response& response,
              const PathParams& params) {
    const std::string& term = params.at("term");
    Form form = checked_form(request);
    std::string name = form.text("name");
    ontologie::EditResult done = edit([&](Database& db, const Layout& layout) {
      return ontologie::rename_term(db, layout, term, name, current_author(),
                                    expected_from(form, term));
    });
    // The term is now found under its new name, so the redirect goes there and the old name is
    // only for the notice.
    see_other(response, done_target(name, "renamed", term, done.entry));
  }

  void remove(const httplib::Request& request, httplib::Response& response,
              const PathParams& params) {
    const std::string& term = params.at("term");
    Form form = checked_form(request);
    ontologie::EditResult done = edit([&](Database& db, const Layout& layout) {
      return ontologie::remove_term(db, layout, term, current_author(), expected_from(form, term));
    });
    // The term's own page is gone, so the empty first argument sends the visitor home.
    see_other(response, done_target("", "removed", term, done.entry));
  }

  // POST /changes/{entry}/undo: the visitor's own edit undone, as a new
  // entry; back to the page the form was on.
  void undo(const httplib::Request& request, httplib::Response& response,
            const PathParams& params) {
    Form form = checked_form(request);
    const std::string& number = params.at("entry");
    // The answer is a redirect that shows nothing of the new entry, hence no rows of it are asked
    // for.
    undo_own_entry(site_, number, 0);
    std::string next = safe_return(form.text("next"));
    // A page that already has a query keeps it: /changes?page=2 becomes
    // /changes?page=2&done=undone&other=7 for entry 7. No entry is named, so the notice of an undo
    // does not offer an undo in its turn.
    see_other(response, next + (next.find('?') == std::string::npos ? "?" : "&") +
                            "done=undone&other=" + number);
  }

 private:
  // Every POST handler calls this before it touches the database. The form is read first because
  // the token to be checked is one of its fields.
  Form checked_form(const httplib::Request& request) {
    Form form(request);
    access_.check_form(request, current_visitor(), form.text("csrf"));
    return form;
  }

  // Runs work on the writer's connection, once: an edit that failed for
  // the connection may or may not have been committed, and is not sent
  // again.
  ontologie::EditResult edit(
      const std::function<ontologie::EditResult(Database&, const Layout&)>& work) {
    ontologie::EditResult result;
    site_.writer().with([&](Database& db, const Layout& layout) { result = work(db, layout); },
                        false);
    // Reached only when with() has returned: an edit that throws leaves the overview as it was.
    site_.forget_overview();
    return result;
  }

  // Serves both sides; broader tells whether the form's term goes above the page's term or below
  // it.
  void relate(const httplib::Request& request, httplib::Response& response, const std::string& term,
              bool broader) {
    Form form = checked_form(request);
    std::string other = form.text("term");
    ontologie::EditResult result = edit([&](Database& db, const Layout& layout) {
      // The general term comes first. For the page of cat, adding animal as broader passes
      // (animal, cat), and adding kitten as narrower passes (cat, kitten).
      return ontologie::add_relation(db, layout, broader ? other : term, broader ? term : other,
                                     form.ticked("create"), current_author(),
                                     expected_from(form, term));
    });
    // The suffix tells notice_text() that the other term was itself added by this edit. These
    // words must stay the same as the ones compared there.
    std::string done =
        std::string(broader ? "broader" : "narrower") + (result.created.empty() ? "" : "-new");
    see_other(response, done_target(term, done, other, result.entry));
  }

  void unrelate(const httplib::Request& request, httplib::Response& response,
                const std::string& term, const std::string& other, bool broader) {
    Form form = checked_form(request);
    ontologie::EditResult done = edit([&](Database& db, const Layout& layout) {
      // The same order as in relate(), general before specific; swapped, it would name the
      // opposite relation.
      return ontologie::remove_relation(db, layout, broader ? other : term, broader ? term : other,
                                        current_author(), expected_from(form, term));
    });
    see_other(response, done_target(term, "unrelated", other, done.entry));
  }

  Site& site_;
  Access& access_;
};

// What the page after an edit says was done.
std::string notice_text(const httplib::Request& request) {
  // The words come from the address, which can hold anything: one that the redirects above do not
  // write gives no notice, and neither does a visitor who may not edit.
  if (!current_visitor().may_edit() || !request.has_param("done")) return "";
  std::string done = request.get_param_value("done");
  std::string other = visible(text_param(request, "other"));
  if (done == "created") return "Added this term.";
  if (done == "broader") return "Added " + other + " as a broader term.";
  if (done == "broader-new") return "Added the new term " + other + " as a broader term.";
  if (done == "narrower") return "Added " + other + " as a narrower term.";
  if (done == "narrower-new") return "Added the new term " + other + " as a narrower term.";
  if (done == "unrelated") return "Removed the relation to " + other + ".";
  if (done == "renamed") return "Renamed from " + other + ".";
  if (done == "removed") return "Removed " + other + " and its relations.";
  if (done == "undone") return "Undid the change of entry " + other + ".";
  return "";
}

}  // namespace

// Returns 0 when there is no record yet or it has no entry for the term. Taking the front of a
// page of one relies on list_changes() giving the newest first.
long long latest_entry_of(ontologie::Database& db, const std::string& term) {
  if (!ontologie::record_exists(db)) return 0;
  ontologie::ChangeFilter filter;
  filter.term = term;
  filter.limit = 1;
  // Only the entry's id is used, so its rows are not asked for.
  filter.rows = 0;
  ontologie::ChangePage page = ontologie::list_changes(db, filter);
  return page.entries.empty() ? 0 : page.entries.front().id;
}

// The author that edits are recorded under: the program, and the signed-in user's name, or an
// empty one when the visitor has no user.
ontologie::Author current_author() {
  const Visitor& visitor = current_visitor();
  return {"ontologie serve", visitor.user ? visitor.user->name : ""};
}

// Adds to a term's page what its edit forms need. Call it once values holds the broader and
// narrower links, since each link is given its own removal action here; a side not yet filled
// would get none.
void add_edit_values(nlohmann::json& values, const ontologie::TermView& view,
                     ontologie::Database& db) {
  const Visitor& visitor = current_visitor();
  // The forms carry the csrf token, so a visitor without a session gets none of them and values is
  // left untouched.
  if (!visitor.may_edit() || visitor.session.empty()) return;
  std::string href = term_href(view.text);
  values["editing"] = true;
  values["seen"] = latest_entry_of(db, view.text);
  values["removable"] = true;
  values["csrf"] = visitor.csrf();
  values["version"] = ontologie::term_version(view);
  values["broader_action"] = href + "/broader";
  values["narrower_action"] = href + "/narrower";
  values["rename_action"] = href + "/rename";
  values["remove_action"] = href + "/remove";
  auto remove_actions = [&](const char* side, const std::vector<ontologie::Neighbour>& shown) {
    nlohmann::json& links = values[side];
    // Links and neighbours are matched by position, so both must be in the same order; the shorter
    // of the two ends the walk.
    for (std::size_t i = 0; i < shown.size() && i < links.size(); ++i) {
      // side is both the key in values and a segment of the path, and so must match the routes
      // below. The neighbour's text is encoded because it has to fit in one segment.
      links[i]["remove_action"] =
          href + "/" + side + "/" + percent_encode(shown[i].text) + "/remove";
    }
  };
  remove_actions("broader", view.broader);
  remove_actions("narrower", view.narrower);
}

// Gives false in place of an empty text, so that a template can test the value itself.
nlohmann::json optional_text(const std::string& text) {
  return text.empty() ? nlohmann::json(false) : nlohmann::json(text);
}

// Sets notice in every case, to false when there is none, and undo only for a notice whose address
// names a usable entry.
void add_edit_notice(nlohmann::json& values, const httplib::Request& request) {
  std::string notice = notice_text(request);
  values["notice"] = optional_text(notice);
  if (notice.empty() || !request.has_param("entry")) return;
  std::string entry = request.get_param_value("entry");
  // The same test as in changes_since(): one to eighteen digits. Anything else leaves the notice
  // standing without its undo, and only digits get into the action's path below.
  if (entry.empty() || entry.size() > 18 ||
      entry.find_first_not_of("0123456789") != std::string::npos) {
    return;
  }
  // Back to this page, without the notice, once it is undone.
  std::string path = request.target.substr(0, request.target.find('?'));
  // undo() reads csrf and next from the form; next becomes the target of its redirect.
  values["undo"] = {{"action", "/changes/" + entry + "/undo"},
                    {"csrf", current_visitor().csrf()},
                    {"next", path},
                    {"entry", entry}};
}

// The home page only adds terms, so it needs the token but no version, entry or action of a term.
void add_home_edit_values(nlohmann::json& values) {
  const Visitor& visitor = current_visitor();
  if (!visitor.may_edit() || visitor.session.empty()) return;
  values["editing"] = true;
  values["csrf"] = visitor.csrf();
}

void add_edit_page_routes(Routes& routes, Site& site, Access& access) {
  // Shared because each route's handler holds a copy of the pointer, which keeps the pages alive
  // after this function returns.
  auto pages = std::make_shared<EditPages>(site, access);
  using Handler =
      void (EditPages::*)(const httplib::Request&, httplib::Response&, const PathParams&);
  // Ties a method to the shared pages and wraps it, so that whatever it throws is answered by the
  // refusal page.
  auto bind = [&site, pages](Handler handler) {
    return edit_page_route(
        site, [pages, handler](const httplib::Request& request, httplib::Response& response,
                               const PathParams& params) {
          ((*pages).*handler)(request, response, params);
        });
  };
  routes.add("POST", "/terms", bind(&EditPages::add_term));
  routes.add("POST", "/term/{term}/broader", bind(&EditPages::add_broader));
  routes.add("POST", "/term/{term}/narrower", bind(&EditPages::add_narrower));
  routes.add("POST", "/term/{term}/broader/{other}/remove", bind(&EditPages::remove_broader));
  routes.add("POST", "/term/{term}/narrower/{other}/remove", bind(&EditPages::remove_narrower));
  routes.add("POST", "/term/{term}/rename", bind(&EditPages::rename));
  routes.add("POST", "/term/{term}/remove", bind(&EditPages::remove));
  // Shares its path with the POST above: GET asks for confirmation and POST removes.
  routes.get("/term/{term}/remove", bind(&EditPages::confirm_removal));
  routes.add("POST", "/changes/{entry}/undo", bind(&EditPages::undo));
}

}  // namespace web
