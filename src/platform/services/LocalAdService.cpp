/*
 * Answers ad requests without playing anything. A numeric game identifier switches the service on,
 * after which readiness depends on one settable flag. Showing a known placement reports Finished
 * through the callback before returning, so callers must expect it to run inside their own call.
 */
#include "platform/services/LocalAdService.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Log.h"

namespace tv {

bool LocalAdService::IsKnownPlacement(std::string_view placement) {
  return placement == PLACEMENT_VIDEO || placement == PLACEMENT_REWARDED_VIDEO;
}

void LocalAdService::Initialize(const std::string& gameId, bool testMode) {
  // The first accepted call wins; a refused identifier leaves the service off and open to another
  // try.
  if (_initialized) return;
  // The empty check is needed because all_of is true for an empty range.
  const bool numeric = !gameId.empty() && std::all_of(gameId.begin(), gameId.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
  if (!numeric) {
    LogWarning("Ads: game identifier is not a number; ads stay off");
    return;
  }
  _gameId = gameId;
  _testMode = testMode;
  _initialized = true;
  ++_initializeCount;
  LogInfo("Ads: initialised", testMode ? " (test mode)" : "");
}

bool LocalAdService::IsReady(std::string_view placement) const {
  if (!IsKnownPlacement(placement)) {
    LogOnce("ads-unknown-placement", "Ads: unknown placement asked for; answering not ready");
    return false;
  }
  return _initialized && _ready;
}

void LocalAdService::Show(std::string_view placement, ShowCallback callback) {
  AdShowResult result = AdShowResult::Finished;
  if (!IsKnownPlacement(placement)) {
    LogWarning("Ads: show refused for an unknown placement");
    result = AdShowResult::Failed;
  }
  if (callback) callback(result);
}

}  // namespace tv
