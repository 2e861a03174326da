/*
 * Looks up fonts and textures in maps keyed by the requested path and loads on a miss. Fallback
 * results are cached under that path too, so a refused path logs its warning once. Entries already
 * cached keep their result when the assets root changes.
 */
#include "platform/ui/UIResources.h"

#include "platform/base/Log.h"
#include "platform/engine/AssetPath.h"
#include "platform/render/RenderDevice.h"

namespace tv {

UIResources::UIResources(RenderDevice* device, std::string assetsRoot)
    : _device(device), _assetsRoot(std::move(assetsRoot)) {}

UIResources::~UIResources() = default;

Font& UIResources::GetFont(const std::string& path) {
  auto it = _fonts.find(path);
  if (it != _fonts.end()) return *it->second;
  // Stays the default for an empty or refused path; system font paths skip the join with the
  // assets root.
  std::string file = Font::DEFAULT_FONT_PATH;
  if (IsInsideFolder(path, Font::SYSTEM_FONTS_FOLDER)) {
    file = path;
  } else if (!path.empty()) {
    if (Result<std::string> joined = JoinAssetPath(_assetsRoot, path))
      file = std::move(joined).value();
    else
      LogWarning("Font: ", joined.error(), "; using the default font \"", file, "\"");
  }
  auto font = std::make_unique<Font>(file);
  // Moving the unique_ptr into the map leaves the Font itself in place, so this reference stays
  // valid.
  Font& ref = *font;
  _fonts.emplace(path, std::move(font));
  return ref;
}

TextureId UIResources::FontTexture(Font& font) { return _device ? font.SyncTexture(*_device) : 0; }

TextureId UIResources::Texture(const std::string& path) {
  // Nothing is cached without a device, so SetDevice still works afterwards and a later call loads
  // the texture.
  if (path.empty() || !_device) return 0;
  auto it = _textures.find(path);
  if (it != _textures.end()) return it->second;
  Result<std::string> file = JoinAssetPath(_assetsRoot, path);
  if (!file) LogWarning("UI: sprite ", file.error(), "; using magenta");
  TextureId id = file ? _device->LoadTexture(file.value()) : _device->FallbackTexture();
  _textures.emplace(path, id);
  return id;
}

}  // namespace tv
