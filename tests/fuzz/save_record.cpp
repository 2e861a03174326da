// The save record's JSON reader, on the text a tampered or damaged store
// hands it. Whatever reads must write back as a record that reads whole,
// with nothing lost, and writes the same text again.
#include "FuzzSupport.h"
#include "core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  static const bool quiet = (fuzz::Quiet(), true);
  (void)quiet;
  SaveReadReport report;
  Result<SaveData> record = ReadSaveData(fuzz::Text(data, size), &report);
  if (!record.ok()) return 0;
  const std::string once = WriteSaveData(record.value());
  SaveReadReport again;
  Result<SaveData> back = ReadSaveData(once, &again);
  fuzz::Check(back.ok(), "a written record reads");
  fuzz::Check(again.lost == 0, "a written record loses nothing");
  fuzz::Check(WriteSaveData(back.value()) == once, "a written record writes the same again");
  const SaveData& d = back.value();
  const auto thresholds = static_cast<std::int32_t>(d.linesMistakeCounts.size());
  fuzz::Check(d.currentAdsCounterIndex >= 0 && (thresholds == 0 || d.currentAdsCounterIndex < thresholds),
              "the threshold index lies within the thresholds");
  fuzz::Check(d.options.soundVolume >= 0.0f && d.options.soundVolume <= 1.0f, "the sound volume lies in 0..1");
  return 0;
}
