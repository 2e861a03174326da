// The preferences store file (and its backup) as found on disk after
// tampering or damage, opened through an in-memory file system. Opening
// never fails; whatever it holds is written by the next flush and read
// back the same by the next open.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "platform/storage/PreferencesStore.h"
#include "unit/storage/SimulatedFileSystem.h"

namespace {

std::map<std::string, std::string> Entries(const tv::PreferencesStore& store, const std::vector<std::string>& keys) {
  std::map<std::string, std::string> entries;
  for (const auto& key : keys)
    if (store.Has(key)) entries[key] = store.Get(key, "");
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  static const bool quiet = (fuzz::Quiet(), true);
  (void)quiet;
  constexpr const char* DIR = "/prefs";
  FuzzedDataProvider provider(data, size);
  const std::string backup = provider.ConsumeRandomLengthString(size);
  const std::string file = provider.ConsumeRemainingBytesAsString();

  test::SimulatedFileSystem disk;
  disk.PutDurable(std::string(DIR) + "/" + PreferencesStore::FILE_NAME, file);
  if (!backup.empty()) disk.PutDurable(std::string(DIR) + "/" + PreferencesStore::FILE_NAME + ".bak", backup);

  std::vector<std::string> keys = {"savedata", "a", ""};
  PreferencesStore store(DIR, disk);
  // Keys the input itself may name: every JSON string of it is a candidate.
  for (std::size_t at = file.find('"'); at != std::string::npos && keys.size() < 64; at = file.find('"', at + 1)) {
    const std::size_t end = file.find('"', at + 1);
    if (end == std::string::npos) break;
    keys.push_back(file.substr(at + 1, end - at - 1));
  }
  std::erase(keys, std::string("added"));
  const auto before = Entries(store, keys);
  fuzz::Check(store.Set("added", "value").ok(), "a plain entry is accepted");
  fuzz::Check(store.Flush().ok(), "the store flushes");
  PreferencesStore reopened(DIR, disk);
  auto after = Entries(reopened, keys);
  fuzz::Check(reopened.Get("added", "") == "value", "the flushed entry reads back");
  fuzz::Check(after == before, "what was read is what the next open reads");
  return 0;
}
