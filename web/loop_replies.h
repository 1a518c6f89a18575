// The replies that the event loop gives by itself, before any worker sees
// the request: to a request refused for its framing, size or time, and to
// a connection beyond the limits. Each closes its connection.
#ifndef ONTOLOGIE_WEB_LOOP_REPLIES_H_
#define ONTOLOGIE_WEB_LOOP_REPLIES_H_

#include <string>

namespace web {

// The whole reply: status line, the security headers, Connection: close,
// Retry-After for a 503, and text as its plain-text body.
std::string loop_reply(int status, const std::string& text);

}  // namespace web

#endif  // ONTOLOGIE_WEB_LOOP_REPLIES_H_
