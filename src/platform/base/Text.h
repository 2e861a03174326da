#pragma once
// Small text helpers shared by the engine and the game. ASCII only: bytes
// outside it pass through unchanged, whatever the C locale. Pure functions,
// any thread.
#include <string>
#include <string_view>

namespace tv::text {

// A copy with A-Z turned into a-z.
std::string ToLower(std::string_view s);
// Equal after ToLower on both sides.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// The view without leading and trailing spaces, tabs, line breaks, \v, \f.
std::string_view Trim(std::string_view s);

}  // namespace tv::text
