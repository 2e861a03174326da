#pragma once
// Ad service that never shows anything: once initialised with a well-formed
// game identifier both placements are ready (unless configured not ready),
// and Show() answers Finished before it returns — the reward is granted at
// once. A malformed identifier is logged and leaves the service uninitialised,
// so nothing is ever offered. Main thread only.
#include <string>

#include "platform/services/AdService.h"

namespace tv {

class LocalAdService final : public AdService {
 public:
  explicit LocalAdService(bool readyWhenInitialized = true) : _ready(readyWhenInitialized) {}

  bool IsInitialized() const override { return _initialized; }
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(std::string_view placement) const override;
  void Show(std::string_view placement, ShowCallback callback) override;

  void SetReady(bool ready) { _ready = ready; }

  // For tests: how often the service was really initialised, and with what.
  int InitializeCount() const { return _initializeCount; }
  const std::string& GameId() const { return _gameId; }
  bool TestMode() const { return _testMode; }

  static bool IsKnownPlacement(std::string_view placement);

 private:
  bool _ready;
  bool _initialized = false;
  bool _testMode = false;
  int _initializeCount = 0;
  std::string _gameId;
};

}  // namespace tv
