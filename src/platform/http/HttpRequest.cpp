/*
 * Publishes an outcome once: Complete writes _result before its release store to _done, and Result
 * reads it only after the acquire load in IsDone.
 */
#include "platform/http/HttpRequest.h"

#include <utility>

namespace tv {

const HttpResult& HttpRequest::Result() const {
  static const HttpResult PENDING{false, 0, {}, "request still running"};
  return IsDone() ? _result : PENDING;
}

void HttpRequest::Complete(HttpResult result) {
  // The exchange lets only the first caller go on to write.
  if (_completing.exchange(true, std::memory_order_acq_rel)) return;
  _result = std::move(result);
  _done.store(true, std::memory_order_release);
}

}  // namespace tv
