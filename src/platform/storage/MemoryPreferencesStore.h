#pragma once
// An IPreferencesStore that lives in memory only: for tests and for runs
// that must leave no trace. Flush counts calls and can be told to fail.
#include <cstddef>
#include <map>

#include "platform/storage/IPreferencesStore.h"

namespace tv {

class MemoryPreferencesStore final : public IPreferencesStore {
 public:
  std::string Get(std::string_view key, std::string_view defaultValue) const override;
  bool Has(std::string_view key) const override;
  Status Set(std::string_view key, std::string_view value) override;
  bool Delete(std::string_view key) override;
  Status Flush() override;

  std::size_t Size() const { return _values.size(); }
  const std::map<std::string, std::string, std::less<>>& Entries() const { return _values; }
  std::size_t FlushCount() const { return _flushCount; }
  // While set, Flush fails (and still counts).
  void SetFlushFails(bool fails) { _flushFails = fails; }

 private:
  std::map<std::string, std::string, std::less<>> _values;
  std::size_t _flushCount = 0;
  bool _flushFails = false;
};

}  // namespace tv
