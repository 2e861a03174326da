#pragma once
// One HTTP GET in flight or finished, shared between the client that runs it
// and the code that asked for it.
//
// Threads: the client's worker calls Complete() exactly once; any thread may
// call IsDone() and, once it has returned true, Result(). Result() is never
// written again after completion, so reading it needs no lock.
#include <atomic>
#include <string>

namespace tv {

struct HttpResult {
  // True only for a finished transfer with a 2xx status and a body within the cap.
  bool ok = false;
  // HTTP status code; 0 when no answer arrived (refused, timed out, offline, aborted).
  int status = 0;
  std::string body;
  // Why the request failed, for a log line; empty when ok.
  std::string error;
};

class HttpRequest {
 public:
  HttpRequest() = default;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  bool IsDone() const { return _done.load(std::memory_order_acquire); }

  // The outcome once IsDone() is true. Before that it answers a shared
  // "pending" result (ok false) so a careless caller reads a failure, not garbage.
  const HttpResult& Result() const;

  // For HttpClient implementations only: stores the outcome and marks the
  // request done. Calls after the first are ignored.
  void Complete(HttpResult result);

 private:
  HttpResult _result;
  std::atomic<bool> _completing{false};
  std::atomic<bool> _done{false};
};

}  // namespace tv
