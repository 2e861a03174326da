/*
 * Reads, writes and runs the calls that scene data binds to events. Loading checks each call
 * against the component's method table and leaves the target object to a reference fix-up, since
 * only its path is known at that point. Running picks the target, looks the method up again by
 * name and passes it either the fixed argument or the event's value. Dumping turns the call back
 * into the JSON form that loading accepts.
 */
#include "platform/engine/Bindings.h"

#include "platform/base/Log.h"
#include "platform/engine/World.h"

namespace tv::detail {

static const char* KindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Bool: return "a bool";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::String: return "a string";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

// Fills `call` field by field and stops at the first problem, so after a false return it may be
// partly filled.
bool LoadPersistentCall(const json& j, PersistentCall& call, ArgKind dynamicKind, LoadContext& c) {
  if (!j.is_object()) return c.Fail("a call is {\"target\", \"component\", \"method\"}");
  for (const char* key : {"target", "component", "method"})
    if (!j.contains(key) || !j[key].is_string()) return c.Fail(std::string("a call needs a string \"") + key + "\"");
  call.targetPath = j["target"].get<std::string>();
  call.component = j["component"].get<std::string>();
  call.method = j["method"].get<std::string>();
  const ComponentType* type = ComponentRegistry::Get().Find(call.component);
  if (!type) return c.Fail("unknown component type '" + call.component + "' in a call");
  auto m = type->methods.find(call.method);
  if (m == type->methods.end()) return c.Fail("component '" + call.component + "' has no operation '" + call.method + "'");
  ArgKind want = m->second.arg;
  call.dynamic = j.value("dynamic", false);
  if (call.dynamic) {
    // An event without a value has kind None, which would equal the kind of a method without an
    // argument; the second test refuses that pair too. A float event bound to a bool method fails
    // on the first.
    if (want != dynamicKind || want == ArgKind::None)
      return c.Fail("operation '" + call.method + "' takes " + KindName(want) + ", the event passes " +
                    KindName(dynamicKind));
  } else if (j.contains("arg")) {
    const json& a = j["arg"];
    call.arg.kind = want;
    // Tests the JSON type only; a number for an int or float method can still be refused by the
    // loaders below. A method without an argument matches none of these, so giving it an "arg"
    // fails the load.
    bool fits = (want == ArgKind::Bool && a.is_boolean()) || (want == ArgKind::Int && a.is_number()) ||
                (want == ArgKind::Float && a.is_number()) || (want == ArgKind::String && a.is_string()) ||
                (want == ArgKind::Object && (a.is_null() || (a.is_object() && a.contains("object"))));
    if (!fits) return c.Fail("the argument does not fit operation '" + call.method + "' (" + KindName(want) + ")");
    if (want == ArgKind::Bool) call.arg.b = a.get<bool>();
    if (want == ArgKind::Int || want == ArgKind::Float) {
      // The path is extended while the number is read so that a failure points at the argument
      // itself; it is put back only on success, because a failure ends the load of this call.
      const std::string saved = c.jsonPath;
      c.jsonPath += "/arg";
      if (want == ArgKind::Int ? !LoadWholeNumber(a, call.arg.i, c) : !LoadFloatNumber(a, call.arg.f, c)) return false;
      c.jsonPath = saved;
    }
    if (want == ArgKind::String) call.arg.s = a.get<std::string>();
    if (want == ArgKind::Object && !a.is_null()) {
      std::string saved = c.jsonPath;
      c.jsonPath += "/arg/object";
      if (!FieldTraits<Ref<GameObject>>::Load(a["object"], call.arg.object, c)) return false;
      c.jsonPath = saved;
    }
  } else if (want != ArgKind::None && want != ArgKind::Object) {
    return c.Fail("operation '" + call.method + "' needs an \"arg\" (" + KindName(want) + ")");
  }
  // No object is named, so there is no reference to resolve; the component is searched for at each
  // invocation.
  if (call.targetPath == FIND_TARGET) return true;
  // The fix-up writes through this pointer after the function may have returned, so `call` must
  // stay at the same address until references are resolved.
  PersistentCall* target = &call;
  return c.ReadReference(j["target"], [] {}, [target](GameObject& g, LoadContext& ctx) {
    for (const auto& comp : g.components())
      if (comp->TypeName() == target->component) {
        target->target = comp.get();
        return true;
      }
    return ctx.Fail("call target '" + target->targetPath + "' has no " + target->component);
  });
}

ojson DumpPersistentCall(const PersistentCall& call, DumpContext& d) {
  ojson o = ojson::object();
  // The path as written is relative to the file that held it (a prefab's
  // root); the resolved target's own path reads back from the scene.
  const Component* target = call.target.Get();
  // Falls back to the path as loaded when the target is unresolved or gone, or when the context
  // has no path function; "*" is kept this way as well.
  o["target"] = target && d.pathOf ? d.pathOf(&target->gameObject()) : call.targetPath;
  o["component"] = call.component;
  o["method"] = call.method;
  if (call.dynamic) {
    o["dynamic"] = true;
  } else {
    switch (call.arg.kind) {
      case ArgKind::None: break;
      case ArgKind::Bool: o["arg"] = call.arg.b; break;
      case ArgKind::Int: o["arg"] = call.arg.i; break;
      case ArgKind::Float: o["arg"] = DumpFloat(call.arg.f); break;
      case ArgKind::String: o["arg"] = call.arg.s; break;
      case ArgKind::Object: {
        GameObject* g = call.arg.object.Get();
        ojson a = ojson::object();
        // An object that no longer exists is written as null, which loading accepts.
        a["object"] = g && d.pathOf ? ojson(d.pathOf(g)) : ojson(nullptr);
        o["arg"] = a;
        break;
      }
    }
  }
  return o;
}

// The first enabled component of that type on an active object, or null.
static Component* FindLive(const std::string& type) {
  if (!World::HasCurrent()) return nullptr;
  Component* found = nullptr;
  World::Current().ForEachObject(false, [&](GameObject& o) {
    // Returning only ends this visit, not the walk, so later objects must be skipped to keep the
    // first match.
    if (found) return;
    for (const auto& comp : o.components())
      if (comp->TypeName() == type && comp->enabled() && !comp->IsDestroyed()) {
        found = comp.get();
        return;
      }
  });
  return found;
}

void InvokePersistentCall(const PersistentCall& call, const BoundArg* dynamicArg) {
  const bool find = call.targetPath == FIND_TARGET;
  Component* target = find ? FindLive(call.component) : call.target.Get();
  if (!target && find) {
    // The key holds component and method, so each such pair is reported once, however often the
    // event fires.
    LogOnce("call:*:" + call.component + ":" + call.method,
            "bound call " + call.component + "." + call.method + " skipped: no " + call.component +
                " in the loaded scenes");
    return;
  }
  if (!target) {
    LogOnce("call:" + call.targetPath + ":" + call.method,
            "bound call " + call.component + "." + call.method + " skipped: its target was destroyed");
    return;
  }
  const ComponentType* type = ComponentRegistry::Get().Find(call.component);
  if (!type) return;
  auto m = type->methods.find(call.method);
  if (m == type->methods.end()) return;
  // A dynamic call that arrives without an event value uses its stored argument.
  m->second.call(*target, call.dynamic && dynamicArg ? *dynamicArg : call.arg);
}

}  // namespace tv::detail
