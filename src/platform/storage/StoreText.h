#pragma once
// The one rule the stores share for what they accept: UTF-8 keys and
// values (the file form is JSON text, which cannot carry other bytes).
#include <string_view>

#include "platform/base/Result.h"

namespace tv {

Status CheckStoreText(std::string_view key, std::string_view value);

}  // namespace tv
