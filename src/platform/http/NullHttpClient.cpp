/*
 * Completes each request with status 0 before handing it out, so polling code takes its failure
 * path without waiting.
 */
#include "platform/http/NullHttpClient.h"

namespace tv {

std::shared_ptr<HttpRequest> NullHttpClient::Get(const std::string&, const HttpOptions&) {
  auto request = std::make_shared<HttpRequest>();
  request->Complete(HttpResult{false, 0, {}, "offline"});
  return request;
}

}  // namespace tv
