#pragma once
// A persistent map from text keys to text values (the preferences store).
//
// Set and Delete change the in-memory image only; Flush writes the whole
// image to its backing storage. Keys and values are UTF-8 text; Set refuses
// anything else so that Flush can always write what was accepted.
// Not thread-safe: the game calls it from the main thread only.
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace tv {

class IPreferencesStore {
 public:
  virtual ~IPreferencesStore() = default;

  // The value under `key`, or `defaultValue` when there is none.
  virtual std::string Get(std::string_view key, std::string_view defaultValue) const = 0;
  virtual bool Has(std::string_view key) const = 0;
  // Fails (and changes nothing) when key or value is not valid UTF-8.
  virtual Status Set(std::string_view key, std::string_view value) = 0;
  // True when there was an entry to remove.
  virtual bool Delete(std::string_view key) = 0;
  // Writes the whole image. On failure the previously flushed state is what
  // a later open reads, and the in-memory image is kept for another try.
  virtual Status Flush() = 0;
};

}  // namespace tv
