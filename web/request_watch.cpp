/*
 * Keeps one pointer per thread, which Serving sets and then nulls, so Servings cannot nest.
 */
#include "web/request_watch.h"

namespace web {

namespace {

thread_local ServedRequest* current = nullptr;

}  // namespace

ServedRequest* served_request() { return current; }

Serving::Serving(ServedRequest& request) { current = &request; }

Serving::~Serving() { current = nullptr; }

}  // namespace web
