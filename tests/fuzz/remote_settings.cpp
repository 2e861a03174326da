// The remote settings body, as a hostile or broken server sends it. An
// answer is applied whole or not at all; what it sets lies in range.
#include "FuzzSupport.h"
#include "core/RemoteSettingsParse.h"
#include "core/WebSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  // The static's initialiser turns logging off on the first input only; later inputs reuse it.
  static const bool quiet = (fuzz::Quiet(), true);
  (void)quiet;
  // A fixed time makes a run depend on the input bytes alone and lets the stamp be compared
  // exactly below.
  constexpr std::int64_t NOW = 1'700'000'000;
  const RemoteSettingsLimits limits{100, 86400};
  const std::string body(fuzz::Text(data, size));

  SaveData record;
  // Starting at 3 rather than 0 gives the range check work: if an answer sets two thresholds, only
  // 0 or 1 passes, so a leftover 3 would abort.
  record.currentAdsCounterIndex = 3;
  const SaveData before = record;
  const Status applied = WebSettings::ApplySettings(record, body, NOW, limits);
  if (!applied.ok()) {
    // The records are compared as written text, so a change counts only if WriteSaveData writes
    // it.
    fuzz::Check(WriteSaveData(record) == WriteSaveData(before), "a refused answer changes nothing");
    return 0;
  }
  fuzz::Check(record.lastOnlineDataCheck == NOW, "an applied answer stamps the download");
  fuzz::Check(!record.linesMistakeCounts.empty(), "the thresholds are never emptied");
  for (const std::int32_t t : record.linesMistakeCounts) fuzz::Check(t >= 1, "thresholds are at least 1");
  fuzz::Check(record.currentAdsCounterIndex >= 0 &&
                  record.currentAdsCounterIndex < static_cast<std::int32_t>(record.linesMistakeCounts.size()),
              "the threshold index lies within the thresholds");
  fuzz::Check(record.adsHintCount >= 0 && record.adsHintCount <= limits.hintCountMax, "the hint count is capped");
  fuzz::Check(record.adsHintTimer >= 0 && record.adsHintTimer <= limits.hintTimerMax, "the hint timer is capped");
  return 0;
}
