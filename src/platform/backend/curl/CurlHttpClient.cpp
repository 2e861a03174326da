/*
 * Runs HTTP GET requests through libcurl, with a worker thread for each request that passes the
 * checks. Get refuses unsuitable URLs before any connection is made, then starts a thread on which
 * Perform does the blocking transfer and completes the shared request object. The libcurl
 * callbacks limit the body size and watch an abort flag common to the client's transfers. Shutdown
 * sets that flag and joins the workers, which use the client's state and so must end before it
 * does.
 */
#include "platform/backend/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace tv {
namespace {

// Bytes per second below which a transfer counts as stalled.
constexpr long LOW_SPEED_LIMIT_BYTES = 1;

// Initialises libcurl once for the process. Clients created at the same time wait for the first
// call, and later ones get the same stored code.
CURLcode GlobalInit() {
  static std::once_flag once;
  static CURLcode code = CURLE_OK;
  // Never paired with curl_global_cleanup: workers of other clients may still
  // be finishing at exit, and the process is ending anyway.
  std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return code;
}

// Compares the text only and looks nothing up, so other names or addresses of this machine do not
// count. libcurl returns an IPv6 host in brackets, hence the form with them.
bool IsLoopbackHost(const std::string& host) {
  const std::string h = text::ToLower(host);
  return h == "127.0.0.1" || h == "localhost" || h == "[::1]" || h == "::1";
}

struct CurlUrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, CurlUrlDeleter>;

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  // libcurl allocates the text, so it is copied and released with curl_free. A part that is absent
  // gives an empty string, which CheckUrl relies on for the host.
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string result(text);
  curl_free(text);
  return result;
}

// Decides before any connection whether `url` may be fetched. On success
// `parsed` holds the parsed URL (given to curl as is, so curl fetches exactly
// what was checked) and `plainHttp` says whether the loopback exception applies.
bool CheckUrl(const std::string& url, const HttpOptions& options, UrlHandle& parsed, bool& plainHttp,
              std::string& error) {
  parsed.reset(curl_url());
  if (!parsed) {
    error = "out of memory parsing the URL";
    return false;
  }
  // With no flags set, libcurl does not guess a scheme, so a URL without one already fails here.
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    error = "malformed URL";
    return false;
  }
  const std::string scheme = text::ToLower(UrlPart(parsed.get(), CURLUPART_SCHEME));
  const std::string host = UrlPart(parsed.get(), CURLUPART_HOST);
  if (host.empty()) {
    error = "URL has no host";
    return false;
  }
  plainHttp = false;
  if (scheme == "https") return true;
  if (scheme == "http") {
    if (options.allowPlainHttpForLoopback && IsLoopbackHost(host)) {
      plainHttp = true;
      return true;
    }
    error = "plain http refused for host " + host + " (https required)";
    return false;
  }
  error = "scheme '" + scheme + "' refused (https required)";
  return false;
}

// Lives on the stack of Perform and is passed to both callbacks. They run on the thread of the
// transfer, so the body needs no lock; only the abort flag is shared with other threads.
struct Transfer {
  const std::atomic<bool>* abort = nullptr;
  std::size_t maxBody = 0;
  std::string body;
  bool bodyTooLarge = false;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (t->abort->load(std::memory_order_relaxed)) return 0;
  // Subtracting avoids the overflow that adding to the stored size could cause, and the stored
  // size never exceeds maxBody. With a limit of 100 and 90 stored, a chunk of 10 still fits and
  // one of 11 ends the transfer.
  if (bytes > t->maxBody - t->body.size()) {
    t->bodyTooLarge = true;
    return 0;  // a short count ends the transfer with CURLE_WRITE_ERROR
  }
  t->body.append(data, bytes);
  return bytes;
}

// libcurl calls this even while no data arrives, so a waiting transfer also notices the abort. A
// nonzero return ends it with CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<const Transfer*>(user);
  return t->abort->load(std::memory_order_relaxed) ? 1 : 0;
}

// Blocks until the transfer ends. It owns the parsed URL because libcurl reads that handle during
// the transfer; the parameter outlives the cleanup at the end.
HttpResult Perform(UrlHandle url, bool plainHttp, const HttpOptions& options, const std::atomic<bool>& abort) {
  HttpResult result;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    result.error = "could not create a transfer handle";
    return result;
  }
  Transfer transfer;
  transfer.abort = &abort;
  transfer.maxBody = options.maxBodyBytes;
  char errorText[CURL_ERROR_SIZE] = {0};
  // libcurl reads 0 as its default connect timeout, or as no limit for the total time, so both
  // values are raised to at least 1 ms.
  const long connectMs = std::max(1L, options.connectTimeoutMs);
  const long totalMs = std::max(1L, options.totalTimeoutMs);
  // A transfer that stalls for as long as a connection may take is dead.
  const long stallSeconds = std::max(1L, connectMs / 1000);

  bool setupOk = true;
  // Remembers a failure while the remaining options are still applied. One rejected option stops
  // the transfer, so it never runs with a limit or certificate check missing.
  auto set = [&](CURLcode code) { setupOk = setupOk && code == CURLE_OK; };
  set(curl_easy_setopt(curl, CURLOPT_CURLU, url.get()));
  set(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, plainHttp ? "http" : "https"));
  set(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs));
  set(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs));
  set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, LOW_SPEED_LIMIT_BYTES));
  set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds));
  set(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes)));
  set(curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite));
  set(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer));
  set(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer));
  set(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText));
  // Loopback must never be sent to a proxy from the environment.
  set(curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1"));

  if (!setupOk) {
    result.error = "transfer options rejected by libcurl";
  } else {
    const CURLcode code = curl_easy_perform(curl);
    // Stays 0 when no response arrived.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    // Tested first because a body refused by OnWrite shows up as a plain write error.
    // CURLE_FILESIZE_EXCEEDED covers answers whose announced size is already over the limit.
    if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.error = "answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (abort.load() && (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR)) {
      // OnProgress and OnWrite lead to different codes, hence the two tested above. A transfer
      // that finished just before the abort has CURLE_OK and keeps its result.
      result.error = "aborted by shutdown";
    } else if (code != CURLE_OK) {
      // libcurl may leave the buffer empty, and then the general text for the code is used.
      result.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code));
    } else if (status < 200 || status > 299) {
      // Redirects are not followed, so a 302 ends here too. The body is kept for the caller, while
      // the branches above drop what was received.
      result.error = "HTTP status " + std::to_string(status);
      result.body = std::move(transfer.body);
    } else {
      result.ok = true;
      result.body = std::move(transfer.body);
    }
  }
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace

struct CurlHttpClient::Impl {
  struct Worker {
    std::thread thread;
    // Shared by the worker thread and the list, as Worker entries move around inside the vector
    // and the flag needs a fixed address.
    std::shared_ptr<std::atomic<bool>> finished;
  };

  // Guards shutDown and workers. `abort` is atomic because running transfers read it without this
  // lock.
  std::mutex mutex;
  bool shutDown = false;
  std::atomic<bool> abort{false};
  std::vector<Worker> workers;
  CURLcode initCode = CURLE_OK;

  // Call with the mutex held. It joins only threads that have set their flag, so it does not wait
  // for a transfer; without it, ended threads would pile up until Shutdown.
  void JoinFinished() {
    auto split = std::partition(workers.begin(), workers.end(),
                                [](const Worker& w) { return !w.finished->load(std::memory_order_acquire); });
    for (auto it = split; it != workers.end(); ++it) it->thread.join();
    workers.erase(split, workers.end());
  }
};

CurlHttpClient::CurlHttpClient() : _impl(std::make_unique<Impl>()) {
  _impl->initCode = GlobalInit();
  if (_impl->initCode != CURLE_OK) {
    LogError("HTTP: libcurl initialisation failed: ", curl_easy_strerror(_impl->initCode));
  }
}

// Calling Shutdown again is harmless to the list: the second call finds it empty.
CurlHttpClient::~CurlHttpClient() { Shutdown(); }

// Failures are reported through the request itself: a refused URL or a client already shut down
// gives back a request that is complete on return.
std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url, const HttpOptions& options) {
  auto request = std::make_shared<HttpRequest>();
  if (_impl->initCode != CURLE_OK) {
    request->Complete(HttpResult{false, 0, {}, "HTTP unavailable: libcurl initialisation failed"});
    return request;
  }
  UrlHandle parsed;
  bool plainHttp = false;
  std::string error;
  if (!CheckUrl(url, options, parsed, plainHttp, error)) {
    LogWarning("HTTP: request refused: ", error);
    request->Complete(HttpResult{false, 0, {}, "refused: " + error});
    return request;
  }

  // Held from the shutDown test until the worker is in the list. Otherwise Shutdown could run in
  // between and miss the new thread.
  std::lock_guard<std::mutex> lock(_impl->mutex);
  if (_impl->shutDown) {
    request->Complete(HttpResult{false, 0, {}, "HTTP client shut down"});
    return request;
  }
  _impl->JoinFinished();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  try {
    // The options are copied because the caller's may be gone before the thread runs. `this` stays
    // valid since the destructor joins the workers, and `mutable` allows the URL handle to be
    // moved on.
    std::thread thread([this, request, finished, options, plainHttp, url = std::move(parsed)]() mutable {
      request->Complete(Perform(std::move(url), plainHttp, options, _impl->abort));
      // Set after the request is complete, so a join that follows the flag waits only for the
      // thread's last instructions. The release pairs with the acquire in JoinFinished.
      finished->store(true, std::memory_order_release);
    });
    _impl->workers.push_back(Impl::Worker{std::move(thread), finished});
  } catch (const std::system_error& e) {
    LogError("HTTP: could not start a worker thread: ", e.what());
    // The thread never ran, so the request is completed here; otherwise its holder would wait for
    // a result that never comes.
    request->Complete(HttpResult{false, 0, {}, "could not start a worker thread"});
  }
  return request;
}

void CurlHttpClient::Shutdown() {
  std::vector<Impl::Worker> workers;
  {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->shutDown = true;
    // Set before the joins below, which could otherwise last as long as the total timeout of a
    // running transfer.
    _impl->abort.store(true);
    // Taking the list out lets the joins run without the lock, so a Get on another thread is
    // answered at once with the shut down error.
    workers.swap(_impl->workers);
  }
  for (auto& w : workers) w.thread.join();
}

}  // namespace tv
