// A term with its neighbours as the API gives it, by reads and by edits
// alike.
#ifndef ONTOLOGIE_WEB_TERM_JSON_H_
#define ONTOLOGIE_WEB_TERM_JSON_H_

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "ontologie/browse.h"

namespace web {

// {"term", "broader", "narrower" (each [{"term", "narrower"}]),
// "broader_count", "narrower_count"}.
nlohmann::json term_json(const ontologie::TermView& view);

// term_json as the reply, with the term's version as its ETag, which an
// edit's If-Match gives back.
void term_json_reply(httplib::Response& response, const ontologie::TermView& view);

}  // namespace web

#endif  // ONTOLOGIE_WEB_TERM_JSON_H_
