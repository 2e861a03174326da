#pragma once
// The link opener of windowed runs: hands a link to the system's handler for
// it (the browser, the store application) through SDL_OpenURL. OpenUrl
// checks every link before it gets here and logs a refusal. Main thread.
#include <string>

#include "platform/services/OpenLink.h"

namespace tv {

class SdlLinkOpener final : public LinkOpener {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace tv
