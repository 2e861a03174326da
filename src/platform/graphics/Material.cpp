/*
 * Keeps a surface's shader, colours and texture, reads them from JSON and hands them to the
 * device. Load serves files through a cache of weak pointers, while inline objects from scene data
 * go straight through FromJson and get a material of their own. Bad files and refused material
 * paths become a magenta fallback, but a bad inline object fails the load. Shared materials have
 * owner 0; a renderer's own copy carries that renderer's id, which Clone uses to choose between
 * sharing and copying.
 */
#include "platform/graphics/Material.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/engine/AssetPath.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace tv {
namespace {

// Assets stay cached only while something holds them, so a file edited
// between two scene loads is read again and tests start from a clean slate.
std::unordered_map<std::string, std::weak_ptr<Material>>& Cache() {
  static std::unordered_map<std::string, std::weak_ptr<Material>> cache;
  return cache;
}

constexpr Color MAGENTA{1, 0, 1, 1};

}  // namespace

Material::Material(std::string materialName, MaterialShader kind) : name(std::move(materialName)), shader(kind) {}

// Asset mark, asset path, fallback mark and owner stay at their defaults, so a copy of an asset is
// saved as an inline object and can be given an owner without touching the shared one.
Material::Material(const Material& other)
    : name(other.name),
      shader(other.shader),
      _properties(other._properties),
      _texture(other._texture),
      _textureFile(other._textureFile) {}

Material& Material::operator=(const Material& other) {
  if (this != &other) {
    name = other.name;
    shader = other.shader;
    _properties = other._properties;
    _texture = other._texture;
    _textureFile = other._textureFile;
  }
  return *this;
}

bool Material::HasProperty(std::string_view property) const {
  for (const auto& p : _properties)
    if (p.name == property) return true;
  return false;
}

// Leaves value alone on a miss, so that callers such as Params can fill in a default first.
bool Material::TryGetColor(std::string_view property, Color& value) const {
  for (const auto& p : _properties)
    if (p.name == property) {
      value = p.value;
      return true;
    }
  return false;
}

Color Material::GetColor(std::string_view property) const {
  Color c;
  if (TryGetColor(property, c)) return c;
  bool reported = false;
  // Names already reported are kept per material, so a property read every frame warns once.
  for (const auto& r : _reportedMissing)
    if (r == property) reported = true;
  if (!reported) {
    _reportedMissing.emplace_back(property);
    LogWarning("Material '", name, "' has no colour property '", property, "'; reading transparent black");
  }
  return Color::Clear();
}

void Material::SetColor(std::string_view property, Color value) {
  for (auto& p : _properties)
    if (p.name == property) {
      p.value = value;
      return;
    }
  // New names go at the end, so properties() lists them in the order they were first set.
  _properties.push_back(ColorProperty{std::string(property), value});
}

void Material::SetTexture(std::string file) {
  // The copy must come before the move, which leaves file unspecified.
  _texture = file;
  _textureFile = std::move(file);
}

MaterialParams Material::Params(TextureId texture) const {
  MaterialParams p;
  switch (shader) {
    case MaterialShader::Lit: p.shader = ShaderKind::Lit; break;
    case MaterialShader::Unlit: p.shader = ShaderKind::Unlit; break;
    case MaterialShader::Transparent: p.shader = ShaderKind::Transparent; break;
  }
  // Defaults are set first because an absent property leaves them as they are. White is neutral in
  // the product: _MainColor with alpha 0.5 and no _Color gives alpha 0.5, so a mesh can fade
  // without its base colour being changed.
  Color base = Color::White(), main = Color::White();
  TryGetColor("_Color", base);
  TryGetColor("_MainColor", main);
  p.color = base * main;
  TryGetColor("_TintColor", p.tint);
  Color emission = Color::Black();
  TryGetColor("_Emission", emission);
  p.emission = emission;
  p.texture = texture;
  return p;
}

std::shared_ptr<Material> Material::Fallback(const std::string& what) {
  auto m = std::make_shared<Material>("fallback (" + what + ")", MaterialShader::Unlit);
  m->SetColor("_Color", MAGENTA);
  m->_fallback = true;
  m->_asset = true;
  return m;
}

// jsonPath is rebuilt from base for every key, so an error names the entry that caused it, and is
// restored only on success. A failure can leave out partly filled, so the callers here drop it.
bool Material::FromJson(const json& j, Material& out, LoadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("a material is an object {\"shader\", \"texture\", \"colors\"}");
  const std::string base = ctx.jsonPath;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ctx.jsonPath = base + "/" + it.key();
    const json& v = it.value();
    if (it.key() == "name") {
      if (!FieldTraits<std::string>::Load(v, out.name, ctx)) return false;
    } else if (it.key() == "shader") {
      if (!FieldTraits<MaterialShader>::Load(v, out.shader, ctx)) return false;
    } else if (it.key() == "texture") {
      std::string rel;
      if (!v.is_null() && !FieldTraits<std::string>::Load(v, rel, ctx)) return false;
      out._texture = rel;
      Result<std::string> file = JoinAssetPath(ctx.assetsRoot, rel);
      // A refused path does not fail the material: the raw text stays in _texture for saving, the
      // file is left empty and the flag is set.
      out._textureRefused = !file.ok();
      out._textureFile = file.ok() ? std::move(file).value() : std::string();
      if (out._textureRefused)
        LogWarning(ctx.file, ": object '", ctx.objectPath, "', at ", ctx.jsonPath, ": texture path ", file.error(),
                   "; using magenta");
    } else if (it.key() == "colors") {
      if (!v.is_object()) return ctx.Fail("expected an object of colour properties");
      for (auto c = v.begin(); c != v.end(); ++c) {
        ctx.jsonPath = base + "/colors/" + c.key();
        Color value;
        if (!FieldTraits<Color>::Load(c.value(), value, ctx)) return false;
        out.SetColor(c.key(), value);
      }
    } else {
      return ctx.Fail("unknown material key '" + it.key() + "'");
    }
  }
  ctx.jsonPath = base;
  return true;
}

ojson Material::ToJson() const {
  ojson o = ojson::object();
  o["name"] = name;
  DumpContext none;
  o["shader"] = FieldTraits<MaterialShader>::Dump(shader, none);
  if (!_texture.empty()) o["texture"] = _texture;
  ojson colors = ojson::object();
  for (const auto& p : _properties) colors[p.name] = FieldTraits<Color>::Dump(p.value, none);
  o["colors"] = colors;
  return o;
}

std::shared_ptr<Material> Material::Load(const std::string& file, const std::string& assetsRoot,
                                         const std::string& assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(file); it != cache.end())
    if (auto live = it->second.lock()) return live;

  std::shared_ptr<Material> m;
  std::string reason;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    reason = "cannot be read";
  } else {
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad text gives a discarded value instead of a throw.
    json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
      reason = "not valid JSON";
    } else {
      auto loaded = std::make_shared<Material>();
      const size_t slash = file.find_last_of('/');
      std::string stem = file.substr(slash == std::string::npos ? 0 : slash + 1);
      // Cut at the first dot: "stone.mat.json" becomes "stone". A "name" key read below replaces
      // it.
      if (const size_t dot = stem.find('.'); dot != std::string::npos) stem.resize(dot);
      loaded->name = stem;
      LoadContext ctx;
      ctx.file = file;
      ctx.assetsRoot = assetsRoot;
      if (FromJson(j, *loaded, ctx))
        m = loaded;
      else
        reason = ctx.error;
    }
  }
  if (!m) {
    LogWarning("Material: \"", file, "\" ", reason, "; drawing magenta instead");
    m = Fallback(file);
  }
  m->_asset = true;
  m->_assetPath = assetPath.empty() ? file : assetPath;
  // Fallbacks are cached as well, so while one is held, further loads of the bad file return it
  // without reading or warning again.
  cache[file] = m;
  return m;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& file) {
  const std::string root = World::HasCurrent() ? World::Current().sceneManager().assetsRoot() : std::string("assets");
  return Load(file, root);
}

// --- scene data -----------------------------------------------------------------

bool FieldTraits<std::shared_ptr<Material>>::Load(const json& j, std::shared_ptr<Material>& v, LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return true;
  }
  if (j.is_string()) {
    const std::string rel = j.get<std::string>();
    if (rel.empty()) return c.Fail("expected a material file path, a material object or null");
    Result<std::string> file = JoinAssetPath(c.assetsRoot, rel);
    if (!file) {
      LogWarning(c.file, ": object '", c.objectPath, "', at ", c.jsonPath, ": material path ", file.error(),
                 "; drawing magenta instead");
      v = Material::Fallback(rel);
      return true;
    }
    v = Material::Load(file.value(), c.assetsRoot, rel);
    return true;
  }
  // An inline object is never cached: each field that spells one out gets its own material, named
  // after the object unless the data names it.
  auto m = std::make_shared<Material>();
  m->name = c.objectPath;
  if (!Material::FromJson(j, *m, c)) return false;
  m->_asset = true;
  v = std::move(m);
  return true;
}

ojson FieldTraits<std::shared_ptr<Material>>::Dump(const std::shared_ptr<Material>& v, DumpContext&) {
  if (!v) return nullptr;
  // A file asset is written as its path, so that loading it can share the object again; inline
  // materials and renderers' copies are written in full.
  if (v->isAsset() && !v->assetPath().empty()) return v->assetPath();
  return v->ToJson();
}

void FieldTraits<std::shared_ptr<Material>>::Clone(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s,
                                                  CloneContext& c) {
  d = s;
  if (!s || s->_owner == 0) return;
  const HandleId mapped = c.Map(s->_owner);
  // Map gave back the same id, so the material stays shared. A changed id, say 7 to 12, goes on to
  // copy the look and set owner 12.
  if (mapped == s->_owner) return;
  // The original renderer's own copy: the clone gets an own copy of its own.
  d = s->Copy();
  d->_owner = mapped;
}

}  // namespace tv
