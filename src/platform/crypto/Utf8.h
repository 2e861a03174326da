#pragma once
// UTF-8 validation for the text <-> bytes step of the cipher wrapper.
#include <string_view>

namespace tv::crypto {

// True for well-formed UTF-8: no overlong forms, no surrogates (U+D800 to
// U+DFFF), nothing above U+10FFFF, no truncated sequence. No BOM handling:
// a leading U+FEFF is an ordinary character.
bool IsValidUtf8(std::string_view text);

}  // namespace tv::crypto
