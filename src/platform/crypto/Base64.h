#pragma once
// Standard Base64 (RFC 4648 alphabet "A-Za-z0-9+/"), padded with '=', on one
// line (no line breaks).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace tv::crypto {

std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Checked before decoding: the length must be a multiple of 4, only the
// standard alphabet, '=' only as the last one or two characters.
// Whitespace and line breaks are rejected. The empty text decodes to no
// bytes.
Result<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace tv::crypto
