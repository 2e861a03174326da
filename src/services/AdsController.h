#pragma once
// AdsController: the game's wrapper around the rewarded-video ad service
// (Services::Ads()) and keeper of the lines-puzzle mistake counter.
//
// No video is ever shown: a requested reward is granted at once and always
// reported as successful. Readiness is the service's answer for the
// placement "video" (skippable) or "rewardedVideo" (not skippable), false
// until the service is initialised with Config "ads_game_id".
//
// The counter and the threshold index live in the save record held by
// GameSettings (currentAdsCounter through MistakeCounter, which saves;
// currentAdsCounterIndex; linesMistakeCounts). A damaged record cannot make
// IncreaseMistake read outside the table: an index outside it is clamped
// into it, an empty table is replaced by the default thresholds and a
// negative counter restarts at 0, each with one warning (the mended values
// are written with the next save).
// Without a GameSettings, IncreaseMistake logs a warning and does nothing.
// Main thread only.
#include <functional>

#include "core/SaveData.h"
#include "core/Singleton.h"
#include "platform/engine/Reflection.h"

namespace tv {

class AdsController : public Singleton<AdsController> {
  TV_COMPONENT(AdsController)

 public:
  using RewardCallback = std::function<void(bool rewarded)>;

  // Initialises the ad service with the configured game identifier unless
  // it is initialised already. A missing identifier is logged and leaves the service uninitialised (no help desk is offered).
  void Initialize();
  bool IsRewardedAdsReady(bool skippable) const;
  // Calls `callback` (when there is one) with true before returning.
  void ShowRewardedAd(bool skippable, RewardCallback callback);
  // Counts one lines-puzzle mistake (none in level 0); when the threshold in
  // force is reached the counter restarts, the index moves on (staying on
  // the last threshold) and a reward is granted.
  void IncreaseMistake();

  // Puts the record's index and table into a usable state (see above);
  // true when something had to be mended.
  static bool MendMistakeTable(SaveData& data);

  static void Reflect(Reflector<AdsController>& r) {
    r.Method("Initialize", &AdsController::Initialize).Method("IncreaseMistake", &AdsController::IncreaseMistake);
  }
};

}  // namespace tv
