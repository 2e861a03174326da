#pragma once
// Small, pure helpers for building and vetting links. Thread-safe.
#include <string>
#include <string_view>

namespace tv {

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9
// "-" "." "_" "~"; hex digits are upper case. UTF-8 is encoded byte by byte.
std::string UrlEncode(std::string_view text);

// True for a link the game may hand to the platform as a store link: an
// https:// link with a host, or a link in the store's own scheme
// (`storeScheme`, a configuration value such as "store" or "store://",
// compared without regard to case) with something after the colon. Spaces,
// control characters and a malformed or unsafe configured scheme (http,
// javascript, file, data, vbscript) make the answer false.
bool IsAllowedStoreLink(std::string_view url, std::string_view storeScheme);

}  // namespace tv
