#pragma once
// Named override points of prefabs.
//
// A prefab file may declare override points beside its object:
//   {"params": {"size":  {"default": [1, 1, 1]},
//               "title": {},                           (no default: required)
//               "grid":  {"kind": "lines-grid"}},
//    "object": {... "size": "$size" ... "text": "$title" ... "gridWidth": "$grid.width" ...}}
// An instance gives values with "set": {"size": [4, 2, 0.4], "title": "Level 0"}.
// Every string value of the object that is exactly "$name" becomes the value
// of that override point, "$name.member" a member of an object value ("$$x"
// is the literal string "$x"). A kind converts the given value first (a
// lines grid's text becomes {"width", "height", "cells", "lines"}). Values
// are substituted before the object is read, so they may stand for anything:
// field values, names, references, whole child lists.
//
// Refused, each with one message: an unknown override point in "set", a
// required one without a value, an unknown kind or a value the kind rejects,
// a "$name" the prefab does not declare, a declared point the object never
// uses. Pure functions of their input apart from the kind registry, which is
// filled at start-up (single thread).
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

// Converts the value given for an override point of this kind; false with
// `error` when the value is not of the kind.
using PrefabParamKind = std::function<bool(const nlohmann::json& value, nlohmann::json& out, std::string& error)>;
void RegisterPrefabParamKind(const std::string& name, PrefabParamKind kind);

struct PrefabParamError {
  bool inPrefab = false;  // the prefab file is at fault (else the instance's "set")
  std::string at;         // JSON pointer in the prefab file or below the instance
  std::string message;
};

// The prefab's "object" with the instance's values put in; false with `error`.
bool ExpandPrefabParams(const nlohmann::json& prefab, const nlohmann::json* set, nlohmann::json& object,
                        PrefabParamError& error);

}  // namespace tv
