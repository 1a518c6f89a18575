// The fields of a form's body (application/x-www-form-urlencoded), not of
// its query: a write takes what the form posted, and nothing that a link
// could have carried.
#ifndef ONTOLOGIE_WEB_FORM_H_
#define ONTOLOGIE_WEB_FORM_H_

#include <httplib.h>

#include <string>

namespace web {

class Form {
 public:
  explicit Form(const httplib::Request& request);

  // The field's text ("" when absent); raises BadRequest when it is longer
  // than request parameters may be.
  std::string text(const char* name) const;
  // Whether the field is there and not empty (a ticked checkbox).
  bool ticked(const char* name) const;

 private:
  httplib::Params fields_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_FORM_H_
