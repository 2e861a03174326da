#pragma once
// Serialised fields, declared once per type and used for loading scene data,
// cloning (Instantiate) and dumping.
//
//   class Door : public Component {
//     TV_COMPONENT(Door)
//    public:
//     float speed = 1.0f;
//     Ref<GameObject> doorGO;
//     void Open();
//     static void Reflect(Reflector<Door>& r) {
//       r.Field("speed", &Door::speed).Field("doorGO", &Door::doorGO).Method("Open", &Door::Open);
//     }
//   };
//   ComponentRegistry::Get().Register<Door>();   // once, from a module's registration list
//
// Records (plain structs inside components) declare `static void
// Reflect(Reflector<Record>&)` the same way and nest freely, also in arrays.
// Supported field types: bool, integers, float, double, std::string, enums
// (integer or a name from EnumNames<E>), Vector2/2i/3/4, Quaternion (Euler
// degrees [x,y,z] or {x,y,z,w}), Color ([r,g,b,a] or "#RRGGBB[AA]"), Curve,
// std::vector of any of these, records, Ref<GameObject>, Ref<Component type>
// (an object path; the component is found on that object by type),
// AssetRef<T>, BoundEvent (Bindings.h).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace tv {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Load-time state: where we are (for error messages) and the reference
// fix-ups that run once the whole scene exists.
struct LoadContext {
  std::string file;
  std::string objectPath;  // path of the object being read
  std::string jsonPath;    // JSON pointer of the value being read
  std::string assetsRoot;
  // Resolves an object path as written in the file being read.
  std::function<GameObject*(const std::string&)> resolve;
  std::vector<std::function<bool(LoadContext&)>> fixups;
  std::string error;
  // Named references ("@Name", the wiring of level sources) are resolved by
  // the scene's context once the whole scene exists; without `resolveName`
  // they are refused (only the level bake offers one). A prefab's context
  // points at its scene's through `scene` and hands them on.
  std::function<GameObject*(const std::string& name, LoadContext&)> resolveName;
  LoadContext* scene = nullptr;

  // Reads an object path (or null, which calls `clear`) and resolves it once
  // the whole file exists; `bind` gets the object and may Fail().
  bool ReadReference(const json& j, const std::function<void()>& clear,
                     std::function<bool(GameObject&, LoadContext&)> bind);

  bool Fail(const std::string& what) {
    if (error.empty()) {
      error = file + ": object '" + objectPath + "', " + (jsonPath.empty() ? "" : "at " + jsonPath + ": ") + what;
      message = what;
    }
    return false;
  }
  std::string message;  // the first failure's own words, without the place
};

// Instantiate: maps handles of originals to handles of their clones so that
// references inside the cloned subtree point into the clone.
struct CloneContext {
  std::unordered_map<HandleId, HandleId> remap;
  HandleId Map(HandleId id) const {
    auto it = remap.find(id);
    return it == remap.end() ? id : it->second;
  }
};

struct DumpContext {
  std::function<std::string(const GameObject*)> pathOf;
};

// A float as the shortest decimal that reads back to the same float (0.1f
// dumps as 0.1, not 0.10000000149011612); whole numbers dump as integers.
ojson DumpFloat(float v);

template <typename E> struct EnumNames {
  static const std::vector<const char*>* Names() { return nullptr; }
};
#define TV_ENUM_NAMES(E, ...)                                      \
  template <> struct tv::EnumNames<E> {                            \
    static const std::vector<const char*>* Names() {               \
      static const std::vector<const char*> names{__VA_ARGS__};    \
      return &names;                                               \
    }                                                              \
  };

template <typename T, typename = void> struct FieldTraits;  // Load, Dump, Clone

template <typename Owner> class Reflector;

template <typename T, typename = void> struct IsRecord : std::false_type {};
template <typename T>
struct IsRecord<T, std::void_t<decltype(T::Reflect(std::declval<Reflector<T>&>()))>>
    : std::bool_constant<!std::is_base_of_v<Component, T>> {};

// --- scalar traits -----------------------------------------------------------
template <> struct FieldTraits<bool> {
  static bool Load(const json& j, bool& v, LoadContext& c) {
    if (!j.is_boolean()) return c.Fail("expected true or false");
    v = j.get<bool>();
    return true;
  }
  static ojson Dump(const bool& v, DumpContext&) { return v; }
  static void Clone(bool& d, const bool& s, CloneContext&) { d = s; }
};

// Numbers are checked against the field's type before they are converted:
// a value the type cannot hold (1e300 or 2.5 into an int, 4294967298 into
// 32 bits, -1 into an unsigned size, 1e39 into a float) fails the file with
// the value as written and the type's range.
std::string NumberText(const json& j);
bool LoadFloatNumber(const json& j, float& v, LoadContext& c);

template <typename T>
bool LoadWholeNumber(const json& j, T& v, LoadContext& c) {
  using L = std::numeric_limits<T>;
  if (!j.is_number()) return c.Fail("expected an integer");
  bool fits = false;
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    fits = u <= static_cast<std::uint64_t>(L::max());
    if (fits) v = static_cast<T>(u);
  } else if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    fits = i >= 0 ? static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(L::max())
                  : L::is_signed && i >= static_cast<std::int64_t>(L::min());
    if (fits) v = static_cast<T>(i);
  } else {
    // 2^digits is exact as a double and one past the largest value; the
    // smallest signed value is its negation.
    const double d = j.get<double>();
    const double limit = std::ldexp(1.0, L::digits);
    fits = std::isfinite(d) && d == std::trunc(d) && d < limit && (L::is_signed ? d >= -limit : d >= 0.0);
    if (fits) v = static_cast<T>(d);
  }
  if (!fits)
    return c.Fail("the value " + NumberText(j) + " does not fit: expected a whole number in " +
                  std::to_string(L::min()) + "..." + std::to_string(L::max()));
  return true;
}

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Load(const json& j, T& v, LoadContext& c) { return LoadWholeNumber(j, v, c); }
  static ojson Dump(const T& v, DumpContext&) { return v; }
  static void Clone(T& d, const T& s, CloneContext&) { d = s; }
};

template <typename T> struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Load(const json& j, T& v, LoadContext& c) {
    if constexpr (std::is_same_v<T, float>) {
      return LoadFloatNumber(j, v, c);
    } else {
      if (!j.is_number()) return c.Fail("expected a number");
      v = j.get<T>();
      if (!std::isfinite(v)) return c.Fail("expected a finite number");
      return true;
    }
  }
  static ojson Dump(const T& v, DumpContext&) {
    if constexpr (std::is_same_v<T, float>) return DumpFloat(v);
    else return v;
  }
  static void Clone(T& d, const T& s, CloneContext&) { d = s; }
};

template <> struct FieldTraits<std::string> {
  static bool Load(const json& j, std::string& v, LoadContext& c) {
    if (!j.is_string()) return c.Fail("expected a string");
    v = j.get<std::string>();
    return true;
  }
  static ojson Dump(const std::string& v, DumpContext&) { return v; }
  static void Clone(std::string& d, const std::string& s, CloneContext&) { d = s; }
};

template <typename E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Load(const json& j, E& v, LoadContext& c) {
    const auto* names = EnumNames<E>::Names();
    if (j.is_number()) {
      using U = std::underlying_type_t<E>;
      U u{};
      if (!LoadWholeNumber(j, u, c)) return false;
      if (names && (static_cast<std::int64_t>(u) < 0 || static_cast<std::int64_t>(u) >= static_cast<std::int64_t>(names->size())))
        return c.Fail("the value " + NumberText(j) + " does not fit: expected an enum value in 0..." +
                      std::to_string(names->size() - 1));
      v = static_cast<E>(u);
      return true;
    }
    if (j.is_string() && names) {
      std::string s = j.get<std::string>();
      for (size_t i = 0; i < names->size(); ++i)
        if (s == (*names)[i]) {
          v = static_cast<E>(i);
          return true;
        }
      return c.Fail("unknown enum name '" + s + "'");
    }
    return c.Fail("expected an enum value");
  }
  static ojson Dump(const E& v, DumpContext&) {
    const auto* names = EnumNames<E>::Names();
    int i = static_cast<int>(v);
    if (names && i >= 0 && i < static_cast<int>(names->size())) return (*names)[static_cast<size_t>(i)];
    return i;
  }
  static void Clone(E& d, const E& s, CloneContext&) { d = s; }
};

// Fixed-size float tuples: Vector2/3/4, Color.
bool LoadFloats(const json& j, float* out, size_t count, LoadContext& c, const char* what);
template <> struct FieldTraits<Vector2> {
  static bool Load(const json& j, Vector2& v, LoadContext& c) { return LoadFloats(j, &v.x, 2, c, "[x, y]"); }
  static ojson Dump(const Vector2& v, DumpContext&) { return ojson::array({DumpFloat(v.x), DumpFloat(v.y)}); }
  static void Clone(Vector2& d, const Vector2& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Vector3> {
  static bool Load(const json& j, Vector3& v, LoadContext& c) { return LoadFloats(j, &v.x, 3, c, "[x, y, z]"); }
  static ojson Dump(const Vector3& v, DumpContext&) {
    return ojson::array({DumpFloat(v.x), DumpFloat(v.y), DumpFloat(v.z)});
  }
  static void Clone(Vector3& d, const Vector3& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Vector4> {
  static bool Load(const json& j, Vector4& v, LoadContext& c) { return LoadFloats(j, &v.x, 4, c, "[x, y, z, w]"); }
  static ojson Dump(const Vector4& v, DumpContext&) {
    return ojson::array({DumpFloat(v.x), DumpFloat(v.y), DumpFloat(v.z), DumpFloat(v.w)});
  }
  static void Clone(Vector4& d, const Vector4& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Vector2i> {
  static bool Load(const json& j, Vector2i& v, LoadContext& c);
  static ojson Dump(const Vector2i& v, DumpContext&) { return ojson::array({v.x, v.y}); }
  static void Clone(Vector2i& d, const Vector2i& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Quaternion> {
  static bool Load(const json& j, Quaternion& v, LoadContext& c);
  static ojson Dump(const Quaternion& v, DumpContext&) {
    return ojson::array({DumpFloat(v.x), DumpFloat(v.y), DumpFloat(v.z), DumpFloat(v.w)});
  }
  static void Clone(Quaternion& d, const Quaternion& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Color> {
  static bool Load(const json& j, Color& v, LoadContext& c);
  static ojson Dump(const Color& v, DumpContext&) {
    return ojson::array({DumpFloat(v.r), DumpFloat(v.g), DumpFloat(v.b), DumpFloat(v.a)});
  }
  static void Clone(Color& d, const Color& s, CloneContext&) { d = s; }
};
// {"keys": [[time, value, inTangent, outTangent], ...], "preWrap": "clamp", "postWrap": "loop"}
// or the shorthands "linear" / "easeInOut" (0..1 -> 0..1).
template <> struct FieldTraits<Curve> {
  static bool Load(const json& j, Curve& v, LoadContext& c);
  static ojson Dump(const Curve& v, DumpContext&);
  static void Clone(Curve& d, const Curve& s, CloneContext&) { d = s; }
};

// --- references --------------------------------------------------------------
template <> struct FieldTraits<Ref<GameObject>> {
  static bool Load(const json& j, Ref<GameObject>& v, LoadContext& c);
  static ojson Dump(const Ref<GameObject>& v, DumpContext& d) {
    GameObject* g = v.Get();
    return g && d.pathOf ? ojson(d.pathOf(g)) : ojson(nullptr);
  }
  static void Clone(Ref<GameObject>& d, const Ref<GameObject>& s, CloneContext& c) {
    d = Ref<GameObject>::FromHandle(c.Map(s.Id()));
  }
};

template <typename T> struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Load(const json& j, Ref<T>& v, LoadContext& c) {
    Ref<T>* target = &v;
    return c.ReadReference(j, [target] { *target = nullptr; }, [target](GameObject& g, LoadContext& ctx) {
      T* comp = g.GetComponent<T>();
      if (!comp) return ctx.Fail("object '" + g.name + "' has no component of the referenced type");
      *target = comp;
      return true;
    });
  }
  static ojson Dump(const Ref<T>& v, DumpContext& d) {
    T* t = v.Get();
    return t && d.pathOf ? ojson(d.pathOf(&t->gameObject())) : ojson(nullptr);
  }
  static void Clone(Ref<T>& d, const Ref<T>& s, CloneContext& c) { d = Ref<T>::FromHandle(c.Map(s.Id())); }
};

// --- containers and records ----------------------------------------------------
template <typename T> struct FieldTraits<std::vector<T>> {
  static bool Load(const json& j, std::vector<T>& v, LoadContext& c) {
    if (j.is_null()) {
      v.clear();
      return true;
    }
    if (!j.is_array()) return c.Fail("expected an array");
    v.clear();
    v.resize(j.size());
    std::string base = c.jsonPath;
    for (size_t i = 0; i < j.size(); ++i) {
      c.jsonPath = base + "/" + std::to_string(i);
      if (!FieldTraits<T>::Load(j[i], v[i], c)) return false;
    }
    c.jsonPath = base;
    return true;
  }
  static ojson Dump(const std::vector<T>& v, DumpContext& d) {
    ojson a = ojson::array();
    for (const auto& e : v) a.push_back(FieldTraits<T>::Dump(e, d));
    return a;
  }
  static void Clone(std::vector<T>& d, const std::vector<T>& s, CloneContext& c) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Clone(d[i], s[i], c);
  }
};

// std::vector<bool> packs its bits (no bool& per element): its own traits.
template <> struct FieldTraits<std::vector<bool>> {
  static bool Load(const json& j, std::vector<bool>& v, LoadContext& c) {
    if (j.is_null()) {
      v.clear();
      return true;
    }
    if (!j.is_array()) return c.Fail("expected an array");
    std::vector<bool> read(j.size());
    const std::string base = c.jsonPath;
    for (size_t i = 0; i < j.size(); ++i) {
      c.jsonPath = base + "/" + std::to_string(i);
      bool b = false;
      if (!FieldTraits<bool>::Load(j[i], b, c)) return false;
      read[i] = b;
    }
    c.jsonPath = base;
    v = std::move(read);
    return true;
  }
  static ojson Dump(const std::vector<bool>& v, DumpContext&) {
    ojson a = ojson::array();
    for (bool b : v) a.push_back(b);
    return a;
  }
  static void Clone(std::vector<bool>& d, const std::vector<bool>& s, CloneContext&) { d = s; }
};

template <typename Owner> struct FieldInfo {
  std::string name;
  std::function<bool(Owner&, const json&, LoadContext&)> load;
  std::function<ojson(const Owner&, DumpContext&)> dump;
  std::function<void(Owner&, const Owner&, CloneContext&)> clone;
};

// A method callable from scene data (button clicks, slider changes,
// trigger actions) with no argument or one.
enum class ArgKind { None, Bool, Int, Float, String, Object };
struct BoundArg {
  ArgKind kind = ArgKind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Ref<GameObject> object;
};
struct MethodInfo {
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const BoundArg&)> call;
};

template <typename Owner> class Reflector {
 public:
  template <typename M> Reflector& Field(const char* name, M Owner::*member) {
    FieldInfo<Owner> f;
    f.name = name;
    f.load = [member](Owner& o, const json& j, LoadContext& c) { return FieldTraits<M>::Load(j, o.*member, c); };
    f.dump = [member](const Owner& o, DumpContext& d) { return FieldTraits<M>::Dump(o.*member, d); };
    f.clone = [member](Owner& dst, const Owner& src, CloneContext& c) {
      FieldTraits<M>::Clone(dst.*member, src.*member, c);
    };
    fields.push_back(std::move(f));
    return *this;
  }

  Reflector& Method(const char* name, void (Owner::*m)()) {
    methods[name] = MethodInfo{ArgKind::None, [m](Component& c, const BoundArg&) { (static_cast<Owner&>(c).*m)(); }};
    return *this;
  }
  Reflector& Method(const char* name, void (Owner::*m)(bool)) {
    methods[name] = MethodInfo{ArgKind::Bool, [m](Component& c, const BoundArg& a) { (static_cast<Owner&>(c).*m)(a.b); }};
    return *this;
  }
  Reflector& Method(const char* name, void (Owner::*m)(int)) {
    methods[name] = MethodInfo{ArgKind::Int, [m](Component& c, const BoundArg& a) { (static_cast<Owner&>(c).*m)(a.i); }};
    return *this;
  }
  Reflector& Method(const char* name, void (Owner::*m)(float)) {
    methods[name] = MethodInfo{ArgKind::Float, [m](Component& c, const BoundArg& a) { (static_cast<Owner&>(c).*m)(a.f); }};
    return *this;
  }
  Reflector& Method(const char* name, void (Owner::*m)(std::string)) {
    methods[name] = MethodInfo{ArgKind::String, [m](Component& c, const BoundArg& a) { (static_cast<Owner&>(c).*m)(a.s); }};
    return *this;
  }
  Reflector& Method(const char* name, void (Owner::*m)(const std::string&)) {
    methods[name] = MethodInfo{ArgKind::String, [m](Component& c, const BoundArg& a) { (static_cast<Owner&>(c).*m)(a.s); }};
    return *this;
  }
  Reflector& Method(const char* name, void (Owner::*m)(GameObject*)) {
    methods[name] = MethodInfo{ArgKind::Object, [m](Component& c, const BoundArg& a) {
                                 (static_cast<Owner&>(c).*m)(a.object.Get());
                               }};
    return *this;
  }
  // Fields and methods of a base class, declared by the base's own Reflect.
  template <typename Base> Reflector& Inherit() {
    static_assert(std::is_base_of_v<Base, Owner>);
    Reflector<Base> base;
    Base::Reflect(base);
    for (auto& bf : base.fields) {
      FieldInfo<Owner> f;
      f.name = bf.name;
      auto load = bf.load;
      auto dump = bf.dump;
      auto clone = bf.clone;
      f.load = [load](Owner& o, const json& j, LoadContext& c) { return load(o, j, c); };
      f.dump = [dump](const Owner& o, DumpContext& d) { return dump(o, d); };
      f.clone = [clone](Owner& d, const Owner& s, CloneContext& c) { clone(d, s, c); };
      fields.push_back(std::move(f));
    }
    for (auto& [n, m] : base.methods) methods[n] = m;
    return *this;
  }

  std::vector<FieldInfo<Owner>> fields;
  std::map<std::string, MethodInfo> methods;
};

template <typename Owner>
bool LoadFields(const std::vector<FieldInfo<Owner>>& fields, Owner& o, const json& j, LoadContext& c,
                const std::vector<std::string>& reserved) {
  if (!j.is_object()) return c.Fail("expected an object");
  std::string base = c.jsonPath;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool isReserved = false;
    for (const auto& r : reserved)
      if (it.key() == r) isReserved = true;
    if (isReserved) continue;
    const FieldInfo<Owner>* field = nullptr;
    for (const auto& f : fields)
      if (f.name == it.key()) field = &f;
    c.jsonPath = base + "/" + it.key();
    if (!field) return c.Fail("unknown field '" + it.key() + "'");
    if (!field->load(o, it.value(), c)) return false;
  }
  c.jsonPath = base;
  return true;
}

template <typename R> struct FieldTraits<R, std::enable_if_t<IsRecord<R>::value>> {
  static const Reflector<R>& Info() {
    static const Reflector<R> info = [] {
      Reflector<R> r;
      R::Reflect(r);
      return r;
    }();
    return info;
  }
  static bool Load(const json& j, R& v, LoadContext& c) { return LoadFields(Info().fields, v, j, c, {}); }
  static ojson Dump(const R& v, DumpContext& d) {
    ojson o = ojson::object();
    for (const auto& f : Info().fields) o[f.name] = f.dump(v, d);
    return o;
  }
  static void Clone(R& d, const R& s, CloneContext& c) {
    for (const auto& f : Info().fields) f.clone(d, s, c);
  }
};

// --- the component registry ------------------------------------------------------
struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(Component&, const json&, LoadContext&)> load;  // all fields of one JSON object
  std::function<ojson(const Component&, DumpContext&)> dump;
  std::function<void(Component&, const Component&, CloneContext&)> clone;
  std::map<std::string, MethodInfo> methods;
  bool isTransform = false;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  // A second registration of a name keeps the first: registering is
  // idempotent, and types already handed out stay valid.
  template <typename T> void Register() {
    static_assert(std::is_base_of_v<Component, T>);
    if (Find(T::kTypeName)) return;
    auto info = std::make_shared<Reflector<T>>();
    T::Reflect(*info);
    ComponentType t;
    t.name = std::string(T::kTypeName);
    t.create = [] { return std::make_unique<T>(); };
    t.load = [info](Component& c, const json& j, LoadContext& ctx) {
      return LoadFields(info->fields, static_cast<T&>(c), j, ctx, {"type", "enabled"});
    };
    t.dump = [info](const Component& c, DumpContext& d) {
      ojson o = ojson::object();
      for (const auto& f : info->fields) o[f.name] = f.dump(static_cast<const T&>(c), d);
      return o;
    };
    t.clone = [info](Component& dst, const Component& src, CloneContext& ctx) {
      for (const auto& f : info->fields) f.clone(static_cast<T&>(dst), static_cast<const T&>(src), ctx);
    };
    t.methods = info->methods;
    t.isTransform = std::is_base_of_v<Transform, T>;
    Add(std::move(t));
  }
  void Add(ComponentType type);  // keeps an existing entry of the same name
  const ComponentType* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, ComponentType, std::less<>> _types;
};

// Declares the registered type name inside a component class.
#define TV_COMPONENT(Type)                                                \
 public:                                                                  \
  static constexpr std::string_view kTypeName = #Type;                    \
  std::string_view TypeName() const override { return kTypeName; }        \
                                                                          \
 private:

}  // namespace tv
