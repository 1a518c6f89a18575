// Exports of the whole ontology or of the subtree under a term, in every
// format of `ontologie export`, streamed as they are written.
#ifndef ONTOLOGIE_WEB_EXPORT_ROUTE_H_
#define ONTOLOGIE_WEB_EXPORT_ROUTE_H_

#include <httplib.h>

#include <optional>
#include <string>

#include "web/site.h"

namespace web {

// Replies with the export the request's format (default turtle) and base
// name, of the subtree under term when one is given. The ETag follows the
// stored data, so a conditional request costs one statement, not the
// export.
void export_reply(Site& site, const httplib::Request& request, httplib::Response& response,
                  const std::optional<std::string>& term);

}  // namespace web

#endif  // ONTOLOGIE_WEB_EXPORT_ROUTE_H_
