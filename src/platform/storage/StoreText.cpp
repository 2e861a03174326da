#include "platform/storage/StoreText.h"

#include <nlohmann/json.hpp>

namespace tv {

namespace {

// The JSON writer is the authority on what it can write: ask it.
bool Writable(std::string_view text) {
  try {
    (void)nlohmann::json(std::string(text)).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

Status CheckStoreText(std::string_view key, std::string_view value) {
  if (!Writable(key)) return Failure{"preferences key is not valid UTF-8"};
  if (!Writable(value)) return Failure{"preferences value is not valid UTF-8"};
  return {};
}

}  // namespace tv
