/*
 * Converts between bytes and Base64 text with OpenSSL's block functions, feeding them chunks of
 * whole groups and packing the results end to end. Decoding checks length, padding and alphabet
 * itself before the library sees the text. Empty input gives empty output both ways.
 */
#include <openssl/evp.h>

#include <algorithm>

#include "platform/crypto/Base64.h"

namespace tv::crypto {

namespace {

// Whole groups per library call, so lengths always fit the library's int.
constexpr std::size_t CHUNK_GROUPS = 1 << 18;

bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  // One spare byte: the library always writes a terminating NUL.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  std::size_t used = 0;
  for (std::size_t offset = 0; offset < bytes.size(); offset += CHUNK_GROUPS * 3) {
    // Chunks before the last are multiples of 3 bytes, so '=' can appear only at the very end.
    // Each chunk's NUL is overwritten by the next one.
    const std::size_t n = std::min(CHUNK_GROUPS * 3, bytes.size() - offset);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + used), bytes.data() + offset,
                                        static_cast<int>(n));
    used += static_cast<std::size_t>(written);
  }
  out.resize(used);
  return out;
}

Result<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return Failure{"Base64 text length is not a multiple of 4"};
  std::size_t padding = 0;
  // The length is a non-zero multiple of 4 here, so reading the second-last character is in range.
  // "TWE=" has padding 1: the library writes 3 bytes and 2 are kept.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // Checked here because EVP_DecodeBlock tolerates whitespace around the text. An '=' anywhere but
  // in the final padding fails too.
  for (std::size_t i = 0; i < text.size() - padding; ++i)
    if (!InAlphabet(text[i])) return Failure{"Base64 text holds a character outside the alphabet"};

  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  std::size_t used = 0;
  for (std::size_t offset = 0; offset < text.size(); offset += CHUNK_GROUPS * 4) {
    const std::size_t n = std::min(CHUNK_GROUPS * 4, text.size() - offset);
    const int written = EVP_DecodeBlock(out.data() + used, reinterpret_cast<const unsigned char*>(text.data() + offset),
                                        static_cast<int>(n));
    if (written < 0) return Failure{"Base64 text could not be decoded"};
    used += static_cast<std::size_t>(written);
  }
  // The library counts the bytes '=' stands for; they are not data.
  out.resize(used - padding);
  return out;
}

}  // namespace tv::crypto
