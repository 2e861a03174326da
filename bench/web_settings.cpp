// What the remote settings download adds to the game's first frame: the menu's
// start-up (GameSettings, then the object holding WebSettings becoming active,
// then the first Tick) with and without WebSettings, in the same run. The
// request goes to a local server that answers at once; the frame only starts
// it, so the two figures should be close. Waiting for the answer and tearing
// the world down are outside the timed part.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/GameSettings.h"
#include "core/WebSettings.h"
#include "platform/backend/curl/CurlHttpClient.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "services/Services.h"

using namespace tv;

namespace {

// A loopback HTTP server with one fixed settings answer.
class AnswerServer {
 public:
  AnswerServer() {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(_fd, 64);
    socklen_t len = sizeof addr;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    _thread = std::thread([this] { Serve(); });
  }
  ~AnswerServer() {
    _stop = true;
    ::shutdown(_fd, SHUT_RDWR);
    ::close(_fd);
    _thread.join();
  }
  int port = 0;

 private:
  void Serve() {
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 22\r\nConnection: close\r\n\r\n"
        "ads:10,8,6;hints:3,120";
    while (!_stop) {
      const int client = ::accept(_fd, nullptr, nullptr);
      if (client < 0) continue;
      char buffer[2048];
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }
  int _fd = -1;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

struct Setup {
  Setup() {
    log::SetLevel(LogLevel::Error);
    if (!Config::Global().LoadFile(TOVRIN_SOURCE_DIR "/assets/config/tovrin.conf").ok())
      LogError("bench: the build configuration cannot be read");
    GameSettings::SetStoreFactory(
        [](const std::string&) -> std::unique_ptr<IPreferencesStore> { return std::make_unique<MemoryPreferencesStore>(); });
    Services::SetHttp(std::make_shared<CurlHttpClient>());
    server = std::make_unique<AnswerServer>();
    Config::Global().Set("settings_server", "http://127.0.0.1:" + std::to_string(server->port));
  }
  std::unique_ptr<AnswerServer> server;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void FirstFrame(benchmark::State& state, bool withWebSettings) {
  Shared();
  std::size_t applied = 0;
  for (auto _ : state) {
    auto world = std::make_unique<World>();
    const auto start = std::chrono::steady_clock::now();
    GameSettings& settings = world->CreateObject("GameSettings").AddComponent<GameSettings>();
    // Both variants activate the holder the same way; only the component differs.
    GameObject& holder = world->CreateObject("WebSettings");
    holder.SetActive(false);
    WebSettings* web = nullptr;
    if (withWebSettings) {
      web = &holder.AddComponent<WebSettings>();
      web->requestOptions.allowPlainHttpForLoopback = true;
    }
    holder.SetActive(true);
    world->Tick(1.0f / 60);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());

    // Untimed: let the request finish so no transfer outlives its world.
    for (int i = 0; web && web->IsDownloading() && i < 10000; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      world->Tick(1.0f / 60);
    }
    if (settings.saveData.lastOnlineDataCheck != 0) ++applied;
    world.reset();
  }
  state.counters["answers_applied"] = static_cast<double>(applied);
}

// The part of the above spent starting the request on the main thread.
void BM_StartRequestOnly(benchmark::State& state) {
  Shared();
  HttpOptions options = WebSettings::DefaultRequestOptions();
  options.allowPlainHttpForLoopback = true;
  const std::string url = WebSettings::SettingsUrl();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<HttpRequest> request = Services::Http().Get(url, options);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    while (!request->IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

void BM_FirstFrameWithoutWebSettings(benchmark::State& state) { FirstFrame(state, false); }
void BM_FirstFrameWithWebSettings(benchmark::State& state) { FirstFrame(state, true); }
BENCHMARK(BM_FirstFrameWithoutWebSettings)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameWithWebSettings)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartRequestOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
