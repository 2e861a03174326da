#pragma once
// Differences between two JSON values, one readable line each, for scripted
// runs that compare a whole record with a committed expected file. Each line
// names the JSON pointer of the place and both sides ("/currentLevel: got 1,
// expected 3"). Numbers compare by value (1 == 1.0); member order counts, as
// the record's written form fixes it. Pure function, any thread.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"

namespace tv {

// At most `limit` lines; when there are more, the last line says how many
// were left out. Empty when the values are equal.
std::vector<std::string> JsonDifferences(const ojson& got, const ojson& expected, size_t limit = 20);

}  // namespace tv
