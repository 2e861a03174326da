#pragma once
// Shared pieces of the service component tests: a world holding GameSettings
// on a memory store, the build's configuration, and recording fakes for the
// platform services.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/GameSettings.h"
#include "core/RegisterCore.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/http/NullHttpClient.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/OpenLink.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "services/RegisterServices.h"
#include "services/Services.h"

namespace tv::testing {

// Readiness is answered only when the test says so, from a thread of its own.
class FakeAnalyticsService final : public AnalyticsService {
 public:
  ~FakeAnalyticsService() override { Shutdown(); }
  void CheckReadiness(ReadinessCallback callback) override {
    ++checks;
    _callback = std::move(callback);
  }
  void SendEvent(std::string_view name) override { sent.emplace_back(name); }
  void Shutdown() override {
    if (_worker.joinable()) _worker.join();
  }
  // Delivers the answer on another thread and waits for that thread.
  void Answer(bool available, std::string status) {
    ASSERT_TRUE(_callback) << "the readiness check was never started";
    _worker = std::thread([cb = _callback, available, status] { cb(available, status); });
    _worker.join();
  }

  int checks = 0;
  std::vector<std::string> sent;

 private:
  ReadinessCallback _callback;
  std::thread _worker;
};

class FakeAdService final : public AdService {
 public:
  bool IsInitialized() const override { return initializeCount > 0; }
  void Initialize(const std::string& id, bool) override {
    ++initializeCount;
    gameId = id;
  }
  bool IsReady(std::string_view placement) const override {
    asked.emplace_back(placement);
    return IsInitialized();
  }
  void Show(std::string_view placement, ShowCallback) override { shown.emplace_back(placement); }

  int initializeCount = 0;
  std::string gameId;
  mutable std::vector<std::string> asked;
  std::vector<std::string> shown;
};

class RecordingOpener final : public LinkOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return succeeds;
  }
  std::vector<std::string> opened;
  bool succeeds = true;
};

inline std::size_t CountLines(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [text](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// A world, the build's configuration, GameSettings on a memory store, and
// fakes installed for analytics, ads and HTTP (offline). Log lines captured.
class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreComponents();
    RegisterServiceComponents();
    Config::Global().Clear();
    ASSERT_TRUE(Config::Global().LoadFile(TOVRIN_SOURCE_DIR "/assets/config/tovrin.conf").ok());
    GameSettings::SetStoreFactory(
        [](const std::string&) -> std::unique_ptr<IPreferencesStore> { return std::make_unique<MemoryPreferencesStore>(); });
    analytics = std::make_shared<FakeAnalyticsService>();
    ads = std::make_shared<FakeAdService>();
    Services::SetAnalytics(analytics);
    Services::SetAds(ads);
    Services::SetHttp(std::make_shared<NullHttpClient>());
    log::SetCapture(&lines);
    world = std::make_unique<World>();
  }
  void TearDown() override {
    world.reset();
    log::SetCapture(nullptr);
    Services::SetAnalytics(nullptr);
    Services::SetAds(nullptr);
    Services::SetHttp(nullptr);
    GameSettings::SetStoreFactory(nullptr);
    Config::Global().Clear();
  }

  GameSettings& AddGameSettings() {
    return world->CreateObject("GameSettings").AddComponent<GameSettings>();
  }
  // The component on a new object that is activated only after `prepare`
  // has run, so fields set there are in place for Awake.
  template <typename T>
  T& AddInactive(const std::string& name, const std::function<void(T&)>& prepare = {}) {
    GameObject& object = world->CreateObject(name);
    object.SetActive(false);
    T& component = object.AddComponent<T>();
    if (prepare) prepare(component);
    object.SetActive(true);
    return component;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world->Tick(1.0f / 60.0f);
  }

  std::vector<std::string> lines;
  std::shared_ptr<FakeAnalyticsService> analytics;
  std::shared_ptr<FakeAdService> ads;
  std::unique_ptr<World> world;
};

}  // namespace tv::testing
