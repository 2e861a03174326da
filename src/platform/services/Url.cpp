/*
 * Encodes text for use inside a link and decides whether a link may count as a store link. The
 * check splits the link at its first colon, then either demands an authority after https or
 * compares the scheme with the configured one.
 */
#include "platform/services/Url.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/base/Text.h"

namespace tv {
namespace {

bool IsUnreserved(unsigned char c) {
  return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool IsSchemeName(std::string_view s) {
  if (s.empty() || std::isalpha(static_cast<unsigned char>(s[0])) == 0) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
  });
}

bool HasSpaceOrControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

// Schemes that run code, read local files or travel unencrypted are never a store.
constexpr std::array<std::string_view, 5> UNSAFE_SCHEMES = {"http", "javascript", "file", "data", "vbscript"};

}  // namespace

std::string UrlEncode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  // An escaped byte takes three characters, so this covers the worst case without regrowth.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // High half first: the two bytes of "é", C3 and A9, become "%C3%A9".
      out.push_back(HEX[c >> 4]);
      out.push_back(HEX[c & 0x0F]);
    }
  }
  return out;
}

bool IsAllowedStoreLink(std::string_view url, std::string_view storeScheme) {
  if (url.empty() || HasSpaceOrControl(url)) return false;
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = text::ToLower(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);
  if (!IsSchemeName(scheme)) return false;

  if (scheme == "https") {
    if (rest.substr(0, 2) != "//") return false;
    // For "//host/a" the search finds the slash at 6, and 6 - 2 gives the length of "host". With
    // no delimiter, npos - 2 is still huge and substr stops at the end; "///a" yields an empty
    // authority and is refused.
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    return !authority.empty();
  }

  std::string_view configured = storeScheme;
  if (configured.size() >= 3 && configured.substr(configured.size() - 3) == "://") {
    configured.remove_suffix(3);
  } else if (!configured.empty() && configured.back() == ':') {
    configured.remove_suffix(1);
  }
  const std::string store = text::ToLower(configured);
  if (!IsSchemeName(store)) return false;
  if (std::find(UNSAFE_SCHEMES.begin(), UNSAFE_SCHEMES.end(), store) != UNSAFE_SCHEMES.end()) return false;
  return scheme == store && !rest.empty() && rest != "//";
}

}  // namespace tv
