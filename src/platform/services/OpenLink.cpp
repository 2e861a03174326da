/*
 * Vets a link and passes it to whichever opener is installed, or only logs it when there is none.
 * The opener is one process-wide shared pointer, read and replaced under a mutex.
 */
#include "platform/services/OpenLink.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <mutex>
#include <utility>

#include "platform/base/Log.h"

namespace tv {
namespace {

std::mutex& OpenerMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<LinkOpener>& InstalledOpener() {
  static std::shared_ptr<LinkOpener> opener;
  return opener;
}

bool IsPrintableUrl(const std::string& url) {
  // Bytes from 0x80 up pass, so unescaped UTF-8 is accepted.
  return !url.empty() && std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

// A letter, then letters, digits, '+', '-' or '.', then ':'.
bool StartsWithScheme(const std::string& url) {
  const auto colon = url.find(':');
  // For "store:item" the colon is at 5, so the five letters before it are checked; ":item" has no
  // scheme and fails.
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

std::shared_ptr<LinkOpener> SetLinkOpener(std::shared_ptr<LinkOpener> opener) {
  std::lock_guard<std::mutex> lock(OpenerMutex());
  return std::exchange(InstalledOpener(), std::move(opener));
}

bool OpenUrl(const std::string& url) {
  if (!IsPrintableUrl(url)) {
    LogWarning("OpenUrl: refused an empty link or one with spaces or control characters");
    return false;
  }
  if (!StartsWithScheme(url)) {
    LogWarning("OpenUrl: refused a link without a scheme: ", url);
    return false;
  }
  std::shared_ptr<LinkOpener> opener;
  {
    // The lock covers only the copy. Open then runs unlocked, so an opener may itself call
    // SetLinkOpener without deadlock, and the copy keeps it alive if it is replaced meanwhile.
    std::lock_guard<std::mutex> lock(OpenerMutex());
    opener = InstalledOpener();
  }
  if (!opener) {
    LogInfo("OpenUrl: ", url);
    return true;
  }
  if (opener->Open(url)) return true;
  LogWarning("OpenUrl: the platform did not open ", url);
  return false;
}

}  // namespace tv
