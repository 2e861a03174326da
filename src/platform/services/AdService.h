#pragma once
// The rewarded-video ad service as the game sees it. Placements are
// PLACEMENT_VIDEO (skippable) and PLACEMENT_REWARDED_VIDEO (not skippable).
// Main thread only.
#include <functional>
#include <string>
#include <string_view>

namespace tv {

enum class AdShowResult { Finished, Skipped, Failed };

class AdService {
 public:
  static constexpr std::string_view PLACEMENT_VIDEO = "video";
  static constexpr std::string_view PLACEMENT_REWARDED_VIDEO = "rewardedVideo";

  using ShowCallback = std::function<void(AdShowResult)>;

  virtual ~AdService() = default;

  virtual bool IsInitialized() const = 0;
  // `gameId` is the build's configured game identifier (numeric text).
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // Whether `placement` has a video ready now. False before initialisation and
  // for unknown placements.
  virtual bool IsReady(std::string_view placement) const = 0;
  // Shows a video and reports how it ended; `callback` may be empty.
  virtual void Show(std::string_view placement, ShowCallback callback) = 0;
};

}  // namespace tv
