#pragma once
// A 64-bit fingerprint of the world's state for determinism checks: every
// object of the loaded scenes (persistent one last, parent before children)
// with its name, active flag, child count and local transform, bit for bit. Equal worlds
// give equal hashes on every build; the value itself means nothing.
#include <cstdint>
#include <string_view>

namespace tv {

class World;

// FNV-1a over bytes, chainable: pass a previous result as `seed`.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed = 14695981039346656037ull);
inline std::uint64_t HashText(std::string_view text, std::uint64_t seed = 14695981039346656037ull) {
  return HashBytes(text.data(), text.size(), seed);
}
std::uint64_t HashWorldState(const World& world);

}  // namespace tv
