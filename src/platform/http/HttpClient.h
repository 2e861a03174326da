#pragma once
// The engine's HTTP client: one kind of request, an asynchronous GET.
//
// Usage (main thread): keep the returned request, poll IsDone() once a frame
// (a sequence waits with Until), then read Result(). Get() never blocks on the
// network and never throws; every failure ends as a done request with ok false
// and an error text.
//
// Threads: Get() and Shutdown() are called from one thread (the main thread).
// Implementations run transfers on their own worker threads and complete the
// request from there.
//
// Lifetime: the request outlives the client safely (shared ownership). After
// Shutdown() every request the client made is done, and Get() answers at once
// with a failure.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/http/HttpRequest.h"

namespace tv {

struct HttpOptions {
  // Time allowed to establish the connection (TCP and TLS), milliseconds.
  long connectTimeoutMs = 5000;
  // Time allowed for the whole transfer, connection included, milliseconds.
  long totalTimeoutMs = 10000;
  // Largest body accepted; a longer answer fails instead of being cut short.
  std::size_t maxBodyBytes = 65536;
  // Test-only: lets plain http reach 127.0.0.1 / localhost / [::1] so tests can
  // talk to a local server. Any other host is refused over plain http, always.
  bool allowPlainHttpForLoopback = false;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Starts a GET of `url`. Only https URLs are fetched (see HttpOptions for the
  // one exception); anything else is refused at once without a connection.
  virtual std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {}) = 0;

  // Aborts running transfers and waits for the workers. Returns promptly
  // whatever the network does. Safe to call twice; destruction calls it.
  virtual void Shutdown() = 0;
};

}  // namespace tv
