#pragma once
// Shared pieces of the fuzz targets (libFuzzer, clang ASan + UBSan build).
//
// Each target reads one input the way the game reads it from a user, a file
// or a server and checks what must hold whatever the input: no crash, no
// undefined behaviour, no leak, and the target's own properties (a record
// that reads writes back the same, a refused input changes nothing).
// Failed properties abort, so libFuzzer keeps the input as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/Log.h"

namespace tv::fuzz {

// A line per input would be most of the time spent: logs are off.
inline void Quiet() { log::SetLevel(LogLevel::Off); }

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Broken(const char* property) {
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

inline void Check(bool holds, const char* property) {
  if (!holds) Broken(property);
}

}  // namespace tv::fuzz
