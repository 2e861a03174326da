#include "platform/ui/UIResources.h"

#include "platform/engine/AssetPath.h"
#include "platform/render/RenderDevice.h"

namespace tv {

UIResources::UIResources(RenderDevice* device, std::string assetsRoot)
    : _device(device), _assetsRoot(std::move(assetsRoot)) {}

UIResources::~UIResources() = default;

std::string UIResources::Resolve(const std::string& path) const {
  return JoinAssetPath(_assetsRoot, path);
}

Font& UIResources::GetFont(const std::string& path) {
  auto it = _fonts.find(path);
  if (it != _fonts.end()) return *it->second;
  auto font = std::make_unique<Font>(path.empty() ? std::string(Font::DEFAULT_FONT_PATH) : Resolve(path));
  Font& ref = *font;
  _fonts.emplace(path, std::move(font));
  return ref;
}

TextureId UIResources::FontTexture(Font& font) { return _device ? font.SyncTexture(*_device) : 0; }

TextureId UIResources::Texture(const std::string& path) {
  if (path.empty() || !_device) return 0;
  auto it = _textures.find(path);
  if (it != _textures.end()) return it->second;
  TextureId id = _device->LoadTexture(Resolve(path));
  _textures.emplace(path, id);
  return id;
}

}  // namespace tv
