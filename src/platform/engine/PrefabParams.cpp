/*
 * Turns a prefab and an instance's values into a finished object. The declarations and given
 * values are checked first, then each value is chosen and converted, and only then is the copied
 * object walked to put the values in. Names used during the walk are recorded, so a declared but
 * unused one can be refused at the end. The first error stops the work.
 */
#include "platform/engine/PrefabParams.h"

#include <map>
#include <set>

namespace tv {
namespace {

using json = nlohmann::json;

std::map<std::string, PrefabParamKind>& Kinds() {
  static std::map<std::string, PrefabParamKind> kinds;
  return kinds;
}

// Escapes a key for use in a JSON pointer, where a slash separates steps and a tilde starts an
// escape: "a/b~c" becomes "a~1b~0c".
std::string Escape(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

struct Substitution {
  const std::map<std::string, json>& values;
  std::set<std::string> used;
  PrefabParamError& error;

  bool Walk(json& node, const std::string& at) {
    if (node.is_object()) {
      for (auto it = node.begin(); it != node.end(); ++it)
        if (!Walk(it.value(), at + "/" + Escape(it.key()))) return false;
    } else if (node.is_array()) {
      for (size_t i = 0; i < node.size(); ++i)
        if (!Walk(node[i], at + "/" + std::to_string(i))) return false;
    } else if (node.is_string()) {
      const std::string& s = node.get_ref<const std::string&>();
      // A lone "$" is too short to name anything and stays as plain text.
      if (s.size() < 2 || s[0] != '$') return true;
      if (s[1] == '$') {
        node = s.substr(1);
        return true;
      }
      const std::string ref = s.substr(1);
      // Only the first dot splits: "$grid.width" gives name "grid" and member "width", while
      // "$a.b.c" gives member "b.c". Without a dot the name takes the whole rest.
      const size_t dot = ref.find('.');
      const std::string name = ref.substr(0, dot);
      auto v = values.find(name);
      if (v == values.end()) return Fail(at, "'" + s + "' is not an override point of this prefab");
      used.insert(name);
      if (dot == std::string::npos) {
        // The inserted value is not walked in turn, so a "$name" string inside it stays literal.
        node = v->second;
        return true;
      }
      const std::string member = ref.substr(dot + 1);
      if (!v->second.is_object() || !v->second.contains(member))
        return Fail(at, "override point '" + name + "' has no member '" + member + "'");
      node = v->second[member];
    }
    return true;
  }
  bool Fail(const std::string& at, const std::string& message) {
    error = {true, at, message};
    return false;
  }
};

}  // namespace

void RegisterPrefabParamKind(const std::string& name, PrefabParamKind kind) { Kinds()[name] = std::move(kind); }

bool ExpandPrefabParams(const json& prefab, const json* set, json& object, PrefabParamError& error) {
  // The output is overwritten at once and edited in place, so after a failure it may be only
  // partly filled in. A prefab without "object" makes at() throw instead of returning false.
  object = prefab.at("object");
  static const json kNone = json::object();
  const json& params = prefab.contains("params") ? prefab["params"] : kNone;
  if (!params.is_object()) {
    error = {true, "/params", "\"params\" maps override point names to {\"default\", \"kind\"}"};
    return false;
  }
  if (set && !set->is_object()) {
    error = {false, "/set", "\"set\" maps override point names to values"};
    return false;
  }
  if (set)
    for (auto it = set->begin(); it != set->end(); ++it)
      if (!params.contains(it.key())) {
        error = {false, "/set/" + Escape(it.key()), "unknown override point '" + it.key() + "'"};
        return false;
      }
  std::map<std::string, json> values;
  for (auto it = params.begin(); it != params.end(); ++it) {
    const std::string at = "/params/" + Escape(it.key());
    const json& decl = it.value();
    if (!decl.is_object()) {
      error = {true, at, "an override point is {\"default\": VALUE, \"kind\": NAME}, both optional"};
      return false;
    }
    for (auto k = decl.begin(); k != decl.end(); ++k)
      if (k.key() != "default" && k.key() != "kind") {
        error = {true, at + "/" + Escape(k.key()), "unknown key '" + k.key() + "' of an override point"};
        return false;
      }
    // An explicit null in "set" counts as given, so it wins over the default and also satisfies a
    // required point.
    const bool given = set && set->contains(it.key());
    if (!given && !decl.contains("default")) {
      error = {false, "/set", "override point '" + it.key() + "' needs a value"};
      return false;
    }
    json value = given ? (*set)[it.key()] : decl["default"];
    const std::string valueAt = given ? "/set/" + Escape(it.key()) : at + "/default";
    if (decl.contains("kind")) {
      const json& kindName = decl["kind"];
      // A kind that is not a string is treated like an unregistered name, and both end in the same
      // error.
      auto kind = kindName.is_string() ? Kinds().find(kindName.get<std::string>()) : Kinds().end();
      if (kind == Kinds().end()) {
        error = {true, at + "/kind", "unknown override point kind " + kindName.dump()};
        return false;
      }
      json converted;
      std::string why;
      // Defaults are converted just like given values, so a default must be written in the form
      // the kind accepts as input.
      if (!kind->second(value, converted, why)) {
        // A rejected value is blamed on whoever supplied it: the instance if given, otherwise the
        // prefab for its default.
        error = {!given, valueAt, "override point '" + it.key() + "': " + why};
        return false;
      }
      value = std::move(converted);
    }
    values.emplace(it.key(), std::move(value));
  }
  // Holds references to the values and to the caller's error, so a failure deep in the walk fills
  // that error directly.
  Substitution sub{values, {}, error};
  if (!sub.Walk(object, "/object")) return false;
  for (const auto& [name, v] : values)
    if (!sub.used.count(name)) {
      error = {true, "/params/" + Escape(name), "override point '" + name + "' is never used in the object"};
      return false;
    }
  return true;
}

}  // namespace tv
