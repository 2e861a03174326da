#pragma once
// Fonts and sprite textures used by the UI, cached by the path they were asked
// for. Paths are relative to the assets root; an empty font path means the
// default font. A path that is absolute or climbs out with ".." is refused
// with one line and gets the fallback below, as an unreadable file does.
// A font that cannot be read falls back to the default font (Font logs the one
// line). A sprite that cannot be read gets the device's magenta texture (the
// device logs the one line); without a device every texture is 0 (white).
// Ownership: fonts live as long as this object; texture ids belong to the
// device, which must outlive this object. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/RenderTypes.h"

namespace tv {

class RenderDevice;

class UIResources {
 public:
  explicit UIResources(RenderDevice* device = nullptr, std::string assetsRoot = "");
  ~UIResources();

  void SetAssetsRoot(std::string root) { _assetsRoot = std::move(root); }
  const std::string& assetsRoot() const { return _assetsRoot; }
  RenderDevice* device() const { return _device; }
  // Only while no texture has been loaded (ids belong to one device).
  void SetDevice(RenderDevice* device) {
    if (_textures.empty()) _device = device;
  }

  Font& GetFont(const std::string& path);
  // The font's atlas texture, uploaded again when it grew; 0 without a device.
  TextureId FontTexture(Font& font);
  TextureId Texture(const std::string& path);


 private:
  RenderDevice* _device;
  std::string _assetsRoot;
  std::map<std::string, std::unique_ptr<Font>, std::less<>> _fonts;
  std::map<std::string, TextureId, std::less<>> _textures;
};

}  // namespace tv
