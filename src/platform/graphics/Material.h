#pragma once
// Material: how a surface looks — a shader kind, named colour properties and
// an optional texture. Materials are shared, reference-counted assets: every
// renderer that names the same file holds the same Material, so changing it
// (through MeshRenderer::sharedMaterial) changes all of them. A renderer's
// own copy is made by the renderer (MeshRenderer::material / SetColor).
//
// Colour properties the renderer understands:
//   "_Color"      base colour (white when absent)
//   "_MainColor"  multiplies the base colour (fades of whole meshes)
//   "_TintColor"  multiplies the result after lighting (white when absent)
//   "_Emission"   added after lighting, rgb (black when absent)
// Other names are stored and read back but not drawn.
//
// Material file (assets/materials/*.mat.json), and the same object inline in
// a scene's component data:
//   {"name": "stone", "shader": "Lit" | "Unlit" | "Transparent",
//    "texture": "textures/stone.png",                 (assets-root relative)
//    "colors": {"_Color": [r,g,b,a], "_Emission": "#202020"}}
// In scene data a material field is a file path (string), such an object, or
// null. A file that is missing or malformed gives the magenta fallback with
// one log line; a texture that cannot be read is magenta too (the device logs).
//
// Threads: main thread only (the cache is not locked).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/AssetPath.h"
#include "platform/engine/Reflection.h"
#include "platform/math/Color.h"
#include "platform/render/RenderTypes.h"

namespace tv {

enum class MaterialShader { Lit, Unlit, Transparent };

}  // namespace tv

TV_ENUM_NAMES(tv::MaterialShader, "Lit", "Unlit", "Transparent")

namespace tv {

struct ColorProperty {
  std::string name;
  Color value;
};

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, MaterialShader shader = MaterialShader::Lit);
  // Copies the look only: the copy is not an asset and belongs to no renderer.
  Material(const Material& other);
  Material& operator=(const Material& other);

  std::string name;
  MaterialShader shader = MaterialShader::Lit;

  // A new material with the same look (not an asset, owned by nobody).
  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

  bool HasProperty(std::string_view property) const;
  // The property's value; transparent black (0, 0, 0, 0) when the material
  // lacks it, with one warning per material and property name.
  Color GetColor(std::string_view property) const;
  // Silent form: false (value untouched) when absent.
  bool TryGetColor(std::string_view property, Color& value) const;
  // Sets the property, adding it when absent.
  void SetColor(std::string_view property, Color value);
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color value) { SetColor("_Color", value); }
  const std::vector<ColorProperty>& properties() const { return _properties; }

  // The texture as written in data (assets-root relative) and the file the
  // device opens. SetTexture takes a path the device can open directly.
  const std::string& texture() const { return _texture; }
  const std::string& textureFile() const { return _textureFile; }
  // True when the data named a texture path that was refused (absolute or
  // climbing out of the assets folder): drawn with the magenta stand-in.
  bool textureRefused() const { return _textureRefused; }
  void SetTexture(std::string file);

  // Loaded from a file or from inline scene data (never copied in place by
  // a renderer); the path is the one written in data, empty for inline ones.
  bool isAsset() const { return _asset; }
  const std::string& assetPath() const { return _assetPath; }
  // The magenta stand-in for a material that could not be loaded.
  bool isFallback() const { return _fallback; }
  // The renderer that made this copy for itself (0: shared).
  HandleId owner() const { return _owner; }

  // The device's view of this material with the given texture (0 = white).
  MaterialParams Params(TextureId texture) const;

  // --- assets ---
  // The material of `file` (a path the process can open). While anything
  // holds it, loading the same file again gives the same object. Never null:
  // a missing or malformed file gives a fallback (one warning).
  static std::shared_ptr<Material> Load(const std::string& file, const std::string& assetsRoot,
                                        const std::string& assetPath = {});
  // The same, with texture paths resolved against the current World's assets
  // root (the loader a generic asset reference calls).
  static std::shared_ptr<Material> LoadAsset(const std::string& file);
  // A new magenta material (unlit), marked as a fallback.
  static std::shared_ptr<Material> Fallback(const std::string& what);
  // Reads the object form; texture paths are resolved against ctx.assetsRoot.
  // False with ctx.Fail on bad data (nothing is thrown).
  static bool FromJson(const json& j, Material& out, LoadContext& ctx);
  ojson ToJson() const;

 private:
  friend class MeshRenderer;
  friend struct FieldTraits<std::shared_ptr<Material>>;

  std::vector<ColorProperty> _properties;
  std::string _texture, _textureFile;
  bool _textureRefused = false;
  std::string _assetPath;
  bool _asset = false;
  bool _fallback = false;
  HandleId _owner = 0;
  mutable std::vector<std::string> _reportedMissing;
};

using MaterialRef = std::shared_ptr<Material>;

// "a/b.png" under root; absolute paths and an empty root are kept as they are.

// Material fields in scene data: a file path, an inline object, or null.
// Instantiate shares assets and gives a cloned renderer its own copy of each
// material the original renderer owned.
template <> struct FieldTraits<std::shared_ptr<Material>> {
  static bool Load(const json& j, std::shared_ptr<Material>& v, LoadContext& c);
  static ojson Dump(const std::shared_ptr<Material>& v, DumpContext& d);
  static void Clone(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s, CloneContext& c);
};

}  // namespace tv
