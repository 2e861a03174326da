#pragma once
// Headless twin of the HTTP client: the machine is offline. Every request is
// done as soon as Get() returns, with ok false and the error "offline".
// Runs no thread; Shutdown() has nothing to do.
#include "platform/http/HttpClient.h"

namespace tv {

class NullHttpClient final : public HttpClient {
 public:
  std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {}) override;
  void Shutdown() override {}
};

}  // namespace tv
