/*
 * Hands the URL to SDL_OpenURL, where zero means success, and logs SDL's error text otherwise.
 */
#include "platform/backend/sdl2_gles3/services/SdlLinkOpener.h"

#include <SDL.h>

#include "platform/base/Log.h"

namespace tv {

bool SdlLinkOpener::Open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  LogDebug("SDL_OpenURL: ", SDL_GetError());
  return false;
}

}  // namespace tv
