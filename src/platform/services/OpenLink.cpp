#include "platform/services/OpenLink.h"

#include <algorithm>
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
  return !url.empty() && std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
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
  std::shared_ptr<LinkOpener> opener;
  {
    std::lock_guard<std::mutex> lock(OpenerMutex());
    opener = InstalledOpener();
  }
  if (!opener) {
    LogInfo("OpenUrl: ", url);
    return true;
  }
  return opener->Open(url);
}

}  // namespace tv
