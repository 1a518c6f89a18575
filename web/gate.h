// The step before every route: who the visitor is, what the pages' frame
// says of them, and, where reading needs a sign-in, the way to it.
#ifndef ONTOLOGIE_WEB_GATE_H_
#define ONTOLOGIE_WEB_GATE_H_

#include <httplib.h>

#include <string>

#include "web/access.h"

namespace web {

// Identifies the request's visitor (current_visitor() for the rest of the
// request) and sets the frame values of its pages. With --login-to-read, a
// visitor who is not signed in is sent to the sign-in page (an API request
// gets a 401 instead), except for the sign-in page itself and the assets.
// Returns true when the request has been answered here.
bool admit(Access& access, const httplib::Request& request, httplib::Response& response);

// A target to return to after signing in: a path of this site, else "/".
std::string safe_return(const std::string& target);

}  // namespace web

#endif  // ONTOLOGIE_WEB_GATE_H_
