/*
 * Turns JSON into field values and back for floats, tuples, curves and references, and keeps the
 * table of component types. The loaders report through LoadContext::Fail and return false, so the
 * first failure travels up to the caller; jsonPath follows the value being read and is put back
 * only on success. References are not resolved while reading: ReadReference queues a fix-up on the
 * context, to be run once the objects exist.
 */
#include "platform/engine/Reflection.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tv {

ojson DumpFloat(float v) {
  if (!std::isfinite(v)) return nullptr;
  if (v == 0.0f) return 0;  // -0 too
  // The 1e15 bound keeps the cast well inside int64_t; 3.0f becomes 3.
  if (std::fabs(v) < 1e15f && std::floor(v) == v) return static_cast<int64_t>(v);
  char buf[32];
  // Without a precision, to_chars yields the shortest digits that identify this float. Parsing
  // them as a double gives the JSON writer a value that prints just as short, which widening v
  // directly would not. One byte is held back for the terminator strtod needs.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, v);
  if (ec != std::errc()) return static_cast<double>(v);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

std::string NumberText(const json& j) { return j.is_number() ? j.dump() : std::string(j.type_name()); }

bool LoadFloatNumber(const json& j, float& v, LoadContext& c) {
  if (!j.is_number()) return c.Fail("expected a number");
  const double d = j.get<double>();
  // Converting a double beyond the float range is undefined, not infinite.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    // Printed with %g, the limit reads 3.40282e+38, so 1e39 is refused with a readable range.
    char range[32];
    std::snprintf(range, sizeof range, "%g", static_cast<double>(std::numeric_limits<float>::max()));
    return c.Fail("the value " + NumberText(j) + " does not fit: expected a number within -" + range + "..." + range);
  }
  v = static_cast<float>(d);
  return true;
}

// Writes straight into `out`, which must have room for `count` floats; a failure part-way leaves
// the earlier elements already overwritten.
bool LoadFloats(const json& j, float* out, size_t count, LoadContext& c, const char* what) {
  if (!j.is_array() || j.size() != count) return c.Fail(std::string("expected ") + what);
  const std::string path = c.jsonPath;
  for (size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) return c.Fail(std::string("expected ") + what + " of numbers");
    c.jsonPath = path + "/" + std::to_string(i);
    if (!LoadFloatNumber(j[i], out[i], c)) return false;
  }
  c.jsonPath = path;
  return true;
}

bool FieldTraits<Vector2i>::Load(const json& j, Vector2i& v, LoadContext& c) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    return c.Fail("expected [column, row] integers");
  const std::string path = c.jsonPath;
  c.jsonPath = path + "/0";
  // The shape check lets any number through; [2.5, 1] is turned down here, with the path ending in
  // /0.
  if (!LoadWholeNumber(j[0], v.x, c)) return false;
  c.jsonPath = path + "/1";
  if (!LoadWholeNumber(j[1], v.y, c)) return false;
  c.jsonPath = path;
  return true;
}

bool FieldTraits<Quaternion>::Load(const json& j, Quaternion& v, LoadContext& c) {
  if (j.is_array() && j.size() == 3) {
    float e[3];
    if (!LoadFloats(j, e, 3, c, "Euler angles [x, y, z]")) return false;
    v = Quaternion::Euler(e[0], e[1], e[2]);
    return true;
  }
  // Dump writes four components, so a dumped rotation comes back through this branch, not as Euler
  // angles.
  if (j.is_array() && j.size() == 4) {
    float q[4];
    if (!LoadFloats(j, q, 4, c, "[x, y, z, w]")) return false;
    v = Quaternion{q[0], q[1], q[2], q[3]}.Normalized();
    return true;
  }
  return c.Fail("expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
}

bool FieldTraits<Color>::Load(const json& j, Color& v, LoadContext& c) {
  if (j.is_string()) {
    if (!Color::FromHex(j.get<std::string>(), v)) return c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return true;
  }
  if (j.is_array() && j.size() == 3) {
    float f[3];
    if (!LoadFloats(j, f, 3, c, "[r, g, b]")) return false;
    v = Color{f[0], f[1], f[2], 1.0f};
    return true;
  }
  // Fills r, g, b and a through a pointer to r, so Color must keep them as four consecutive
  // floats. Values of any other shape also end up here and get the error text.
  return LoadFloats(j, &v.r, 4, c, "a colour [r, g, b, a] or \"#RRGGBB\"");
}

static bool ParseWrap(const json& j, WrapMode& w, LoadContext& c) {
  if (!j.is_string()) return c.Fail("expected a wrap mode \"clamp\", \"loop\" or \"pingpong\"");
  std::string s = j.get<std::string>();
  if (s == "clamp") w = WrapMode::Clamp;
  else if (s == "loop") w = WrapMode::Loop;
  else if (s == "pingpong") w = WrapMode::PingPong;
  else return c.Fail("unknown wrap mode '" + s + "'");
  return true;
}

bool FieldTraits<Curve>::Load(const json& j, Curve& v, LoadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "linear") v = Curve::Linear(0, 0, 1, 1);
    else if (s == "easeInOut") v = Curve::EaseInOut(0, 0, 1, 1);
    else return c.Fail("unknown curve shorthand '" + s + "'");
    return true;
  }
  if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) return c.Fail("expected a curve {\"keys\": [...]}");
  // Built aside and moved into `v` at the end, so a curve that fails to load leaves the field as
  // it was.
  Curve curve;
  for (const auto& k : j["keys"]) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return c.Fail("curve keys are [time, value(, inTangent, outTangent)]");
    // A two-number key keeps zero tangents: [0.5, 1] becomes {0.5, 1, 0, 0}.
    float f[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < k.size(); ++i) {
      if (!k[i].is_number()) return c.Fail("curve key values must be numbers");
      if (!LoadFloatNumber(k[i], f[i], c)) return false;
    }
    curve.AddKey(Keyframe{f[0], f[1], f[2], f[3]});
  }
  if (j.contains("preWrap") && !ParseWrap(j["preWrap"], curve.preWrapMode, c)) return false;
  if (j.contains("postWrap") && !ParseWrap(j["postWrap"], curve.postWrapMode, c)) return false;
  v = std::move(curve);
  return true;
}

// Must return the same words ParseWrap accepts, or dumped curves would not load.
static const char* WrapName(WrapMode w) {
  switch (w) {
    case WrapMode::Loop: return "loop";
    case WrapMode::PingPong: return "pingpong";
    default: return "clamp";
  }
}

ojson FieldTraits<Curve>::Dump(const Curve& v, DumpContext&) {
  ojson keys = ojson::array();
  for (const auto& k : v.keys) keys.push_back(ojson::array({DumpFloat(k.time), DumpFloat(k.value), DumpFloat(k.inTangent), DumpFloat(k.outTangent)}));
  ojson o = ojson::object();
  o["keys"] = keys;
  o["preWrap"] = WrapName(v.preWrapMode);
  o["postWrap"] = WrapName(v.postWrapMode);
  return o;
}

bool LoadContext::ReadReference(const json& j, const std::function<void()>& clear,
                                std::function<bool(GameObject&, LoadContext&)> bind) {
  if (j.is_null()) {
    clear();
    return true;
  }
  if (!j.is_string()) return Fail("expected an object path or null");
  std::string path = j.get<std::string>();
  // Copied because the context will have moved on to other values by the time the fix-up runs;
  // restoring them makes a late error name the place where the reference was written.
  std::string where = jsonPath, object = objectPath;
  if (!path.empty() && path[0] == '@') {
    // Names belong to the whole scene, so a prefab queues the fix-up on its scene's context. That
    // context carries the scene's file name, hence `from`, which is swapped in for the call and
    // out again even on failure.
    LoadContext& top = scene ? *scene : *this;
    if (!top.resolveName) return Fail("named reference '" + path + "' outside a level source");
    std::string name = path.substr(1), from = file;
    top.fixups.push_back([bind = std::move(bind), name, where, object, from](LoadContext& ctx) {
      const std::string sceneFile = ctx.file;
      ctx.file = from;
      ctx.jsonPath = where;
      ctx.objectPath = object;
      GameObject* g = ctx.resolveName(name, ctx);
      // A resolver that has already reported its own error keeps it; otherwise the missing name is
      // reported.
      const bool ok = g ? bind(*g, ctx) : (ctx.error.empty() ? ctx.Fail("wiring to missing name '" + name + "'") : false);
      ctx.file = sceneFile;
      return ok;
    });
    return true;
  }
  // Held by value so that the path is looked up by the rules of the file it came from, whatever
  // `ctx.resolve` is by then.
  auto resolver = resolve;
  fixups.push_back([bind = std::move(bind), path, where, object, resolver](LoadContext& ctx) {
    ctx.jsonPath = where;
    ctx.objectPath = object;
    GameObject* g = resolver(path);
    if (!g) return ctx.Fail("reference to missing object '" + path + "'");
    return bind(*g, ctx);
  });
  return true;
}

bool FieldTraits<Ref<GameObject>>::Load(const json& j, Ref<GameObject>& v, LoadContext& c) {
  // The fix-up writes through this address later, so the field must not move before then; the
  // vector loader resizes before reading its elements for this to hold.
  Ref<GameObject>* target = &v;
  return c.ReadReference(j, [target] { *target = nullptr; }, [target](GameObject& g, LoadContext&) {
    *target = &g;
    return true;
  });
}

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(ComponentType type) {
  // The key is a separate copy, so the stored type keeps its own name.
  std::string name = type.name;
  _types.try_emplace(std::move(name), std::move(type));
}

// The map's transparent comparator allows lookup by string_view without building a string. The
// pointer stays valid as more types are added, since map nodes do not move.
const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = _types.find(name);
  return it == _types.end() ? nullptr : &it->second;
}

// Sorted by name, following the map's order.
std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [n, t] : _types) out.push_back(n);
  return out;
}

}  // namespace tv
