#pragma once
// HttpClient on libcurl: one worker thread and one easy handle per request.
//
// Construct the first CurlHttpClient on the main thread before the program
// starts other threads: it performs libcurl's process-wide initialisation,
// which is not safe to race with other threads. Later clients reuse it.
//
// Transfer rules, whatever the caller passes: certificate and host name
// verification on; https only (plain http solely to loopback hosts and only
// with HttpOptions::allowPlainHttpForLoopback); redirects not followed (a 3xx
// answer is a failure carrying its status); no signals; connect, total and
// stall timeouts always set; the body cap checked as bytes arrive.
//
// Shutdown() raises an abort flag that every running transfer checks from its
// progress callback (called at least about once a second, even while waiting
// for a connection), then joins all workers.
#include <memory>

#include "platform/http/HttpClient.h"

namespace tv {

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {}) override;
  void Shutdown() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace tv
