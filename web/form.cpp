/*
 * The body is parsed once, on construction, into a multimap that both lookups search, so a field
 * posted twice yields just one of its values.
 */
#include "web/form.h"

#include "web/replies.h"
#include "web/request_params.h"

namespace web {

Form::Form(const httplib::Request& request) {
  httplib::detail::parse_query_text(request.body, fields_);
}

std::string Form::text(const char* name) const {
  auto found = fields_.find(name);
  if (found == fields_.end()) return "";
  // A value of exactly kMaxParamBytes still passes.
  if (found->second.size() > kMaxParamBytes) {
    throw BadRequest(std::string(name) + ": longer than " + std::to_string(kMaxParamBytes) +
                     " bytes");
  }
  return found->second;
}

bool Form::ticked(const char* name) const {
  auto found = fields_.find(name);
  return found != fields_.end() && !found->second.empty();
}

}  // namespace web
