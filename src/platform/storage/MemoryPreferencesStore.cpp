/*
 * Keeps preferences in a map and never touches a disk. Set applies the shared text check before
 * changing anything, so a refused entry leaves the old value in place, while Flush only counts and
 * reports the outcome chosen through SetFlushFails.
 */
#include "platform/storage/MemoryPreferencesStore.h"

#include "platform/storage/StoreText.h"

namespace tv {

std::string MemoryPreferencesStore::Get(std::string_view key, std::string_view defaultValue) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::string(defaultValue) : it->second;
}

bool MemoryPreferencesStore::Has(std::string_view key) const { return _values.find(key) != _values.end(); }

Status MemoryPreferencesStore::Set(std::string_view key, std::string_view value) {
  if (Status s = CheckStoreText(key, value); !s.ok()) return s;
  _values.insert_or_assign(std::string(key), std::string(value));
  return {};
}

bool MemoryPreferencesStore::Delete(std::string_view key) {
  const auto it = _values.find(key);
  if (it == _values.end()) return false;
  _values.erase(it);
  return true;
}

Status MemoryPreferencesStore::Flush() {
  // Counted before the failure test, so failed attempts show up too.
  ++_flushCount;
  if (_flushFails) return Failure{"memory store: flush failure requested"};
  return {};
}

}  // namespace tv
