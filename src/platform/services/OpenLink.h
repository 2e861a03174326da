#pragma once
// Opening a link with the platform (the store page, for one). The game calls
// OpenUrl(); the application installs the platform's opener at start-up in
// windowed runs (the system's browser or store handler). Until then, and in
// headless runs, the default opener only logs the link.
//
// Threads: main thread. Installing and opening are also guarded by a lock, so
// a stray call from elsewhere is safe, only not ordered.
#include <memory>
#include <string>

namespace tv {

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Hands `url` to the platform; false if the platform refused it.
  virtual bool Open(const std::string& url) = 0;
};

// Installs the opener used by OpenUrl; nullptr restores the logging default.
// Returns the previous opener (nullptr when it was the default).
std::shared_ptr<LinkOpener> SetLinkOpener(std::shared_ptr<LinkOpener> opener);

// Opens `url` with the installed opener. A link that does not start with a
// scheme ("https:", "store:") or that holds control characters or spaces is
// refused with a log line and never reaches the opener (the system's handler
// gets it as a command argument). When the opener fails, one log line and
// false.
bool OpenUrl(const std::string& url);

}  // namespace tv
