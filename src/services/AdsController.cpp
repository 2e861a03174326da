/*
 * Counts lines-puzzle mistakes against a table of thresholds and wraps the ad service. Initialize
 * passes the configured identifier to the service, and readiness queries go straight to it.
 * IncreaseMistake works on the save record held by GameSettings: it mends the record, adds one,
 * and on reaching the threshold restarts the counter and moves the index on. ShowRewardedAd does
 * not touch the service; it answers its callback at once.
 */
#include "services/AdsController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/GameSettings.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "services/Services.h"

namespace tv {

void AdsController::Initialize() {
  AdService& ads = Services::Ads();
  if (ads.IsInitialized()) return;
  const std::string gameId = Config::Global().GetString("ads_game_id", "");
  if (gameId.empty()) {
    LogError("AdsController: ads_game_id is not configured; the ad service stays uninitialised");
    return;
  }
  ads.Initialize(gameId, false);
}

bool AdsController::IsRewardedAdsReady(bool skippable) const {
  return Services::Ads().IsReady(skippable ? AdService::PLACEMENT_VIDEO : AdService::PLACEMENT_REWARDED_VIDEO);
}

void AdsController::ShowRewardedAd(bool, RewardCallback callback) {
  if (callback) callback(true);
}

bool AdsController::MendMistakeTable(SaveData& data) {
  bool mended = false;
  // The table is refilled first: with no entries last would be -1, and std::clamp needs its lower
  // bound not above its upper one.
  if (data.linesMistakeCounts.empty()) {
    data.linesMistakeCounts = SaveData{}.linesMistakeCounts;
    LogWarning("AdsController: the mistake thresholds were empty; using the default thresholds");
    mended = true;
  }
  // With three thresholds last is 2, so a stored index of 5 becomes 2 and -1 becomes 0.
  const auto last = static_cast<std::int32_t>(data.linesMistakeCounts.size() - 1);
  if (data.currentAdsCounterIndex < 0 || data.currentAdsCounterIndex > last) {
    LogWarning("AdsController: threshold index ", data.currentAdsCounterIndex, " is outside 0 ... ", last,
               "; clamped");
    data.currentAdsCounterIndex = std::clamp(data.currentAdsCounterIndex, 0, last);
    mended = true;
  }
  if (data.currentAdsCounter < 0) {
    LogWarning("AdsController: mistake counter ", data.currentAdsCounter, " is negative; restarted at 0");
    data.currentAdsCounter = 0;
    mended = true;
  }
  return mended;
}

void AdsController::IncreaseMistake() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("AdsController: no GameSettings; the mistake is not counted");
    return;
  }
  if (settings->saveData.currentLevel == 0) return;

  // Must precede the table lookup below, which indexes without a bounds check.
  MendMistakeTable(settings->saveData);
  // A damaged record may hold the largest counter; it must not wrap round.
  const std::int32_t counter = settings->MistakeCounter();
  settings->SetMistakeCounter(counter == std::numeric_limits<std::int32_t>::max() ? counter : counter + 1);
  const SaveData& data = settings->saveData;
  const auto index = static_cast<std::size_t>(data.currentAdsCounterIndex);
  // With a threshold of 3, mistakes one and two return here and the third goes on to restart the
  // counter.
  if (data.currentAdsCounter < data.linesMistakeCounts[index]) return;

  settings->SetMistakeCounter(0);
  const auto last = static_cast<std::int32_t>(settings->saveData.linesMistakeCounts.size() - 1);
  settings->saveData.currentAdsCounterIndex = std::clamp(settings->saveData.currentAdsCounterIndex + 1, 0, last);
  ShowRewardedAd(true, nullptr);
}

}  // namespace tv
