/*
 * Finds the executable's folder through SDL or /proc, trying the second source when the first
 * gives an empty string.
 */
#include "platform/backend/sdl2_gles3/BasePath.h"

#include <SDL.h>

#include <filesystem>

namespace tv {
namespace {

// Stops at one character, so the root folder stays "/".
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string FromSdl() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string path = base;
  // SDL hands over ownership of the string, so it is copied first and then freed.
  SDL_free(base);
  return Trimmed(std::move(path));
}

std::string FromProc() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : Trimmed(exe.parent_path().string());
}

}  // namespace

std::string ExecutableFolder(bool headless) {
  std::string folder = headless ? FromProc() : FromSdl();
  if (folder.empty()) folder = headless ? FromSdl() : FromProc();
  return folder;
}

}  // namespace tv
