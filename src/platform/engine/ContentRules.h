#pragma once
// Content rules: checks a component kind registers for the content check,
// which runs them on every component of that kind in a baked scene that was
// read without running any component callback. A rule reports problems; it
// changes nothing. Registration happens at start-up on one thread.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv {

class Component;
class GameObject;
class Scene;

struct ContentProblem {
  std::string scene;       // scene name
  std::string objectPath;  // "Root/Child"
  std::string field;       // "Component.field", or empty
  std::string rule;        // the rule's name
  std::string message;
  // "scene: object 'path', field F: rule: message" (object and field when known)
  std::string Line() const;
};

// A value that must be unique across every scene of a build list (a level's
// save key): the build list check reports each claim of a value after its
// first, under `rule`, naming the scene that claimed it first.
struct ContentClaim {
  std::string rule;
  std::string value;
  ContentProblem where;  // scene, object and field of the claim; no message
};

class ContentReport {
 public:
  explicit ContentReport(std::string scene) : _scene(std::move(scene)) {}
  void Add(const Component& component, const std::string& field, const std::string& rule, const std::string& message);
  void Add(ContentProblem problem) { _problems.push_back(std::move(problem)); }
  // A problem of an object (no component), or of the scene when `object` is null.
  void AddAt(const GameObject* object, const std::string& field, const std::string& rule, const std::string& message);
  void Claim(const Component& component, const std::string& field, const std::string& rule, std::string value);
  const std::vector<ContentClaim>& claims() const { return _claims; }
  const std::string& scene() const { return _scene; }
  const std::vector<ContentProblem>& problems() const { return _problems; }

 private:
  std::string _scene;
  std::vector<ContentProblem> _problems;
  std::vector<ContentClaim> _claims;
};

// "value" claimed twice or more across `claims` (in order): one problem per
// later claim, naming the first claim's scene and object.
std::vector<ContentProblem> DuplicateClaims(const std::vector<ContentClaim>& claims);

using ContentRule = std::function<void(const Component&, ContentReport&)>;

// Where a scene stands: its index in the build list being checked and the
// list's length; `buildIndex` -1 when a scene file is checked on its own.
// `gameList` is false for a test build list (a menu and fixture levels):
// the game's scene-list and per-level rules hold for neither it nor a scene
// checked on its own; component-kind rules hold everywhere.
struct ContentSceneContext {
  int buildIndex = -1;
  int sceneCount = 0;
  bool gameList = false;
};
// A rule over a whole scene (how many of a kind it holds, what they share).
using ContentSceneRule = std::function<void(const Scene&, const ContentSceneContext&, ContentReport&)>;
// A rule over a game build list's scene names, in order; run only for a
// game list.
using ContentListRule = std::function<void(const std::vector<std::string>& sceneNames, ContentReport&)>;

class ContentRuleRegistry {
 public:
  static ContentRuleRegistry& Get();
  // Rules of one type run in registration order; a rule of the same name
  // replaces the earlier one.
  void Register(std::string typeName, std::string ruleName, ContentRule rule);
  // A rule for every component `matches` accepts (a family of kinds, e.g.
  // every subclass of a base); a rule of the same name replaces the earlier.
  void RegisterMatching(std::string ruleName, std::function<bool(const Component&)> matches, ContentRule rule);
  void Unregister(std::string_view typeName, std::string_view ruleName);
  // Runs every rule registered for the component's type, then the matching ones.
  void Run(const Component& component, ContentReport& report) const;
  // Whole-scene and build-list rules; a rule of the same name replaces the earlier.
  void RegisterScene(std::string ruleName, ContentSceneRule rule);
  void RegisterList(std::string ruleName, ContentListRule rule);
  void RunScene(const Scene& scene, const ContentSceneContext& where, ContentReport& report) const;
  void RunList(const std::vector<std::string>& sceneNames, ContentReport& report) const;

 private:
  struct Entry {
    std::string type, name;  // type empty: `matches` decides
    ContentRule rule;
    std::function<bool(const Component&)> matches;
  };
  std::vector<Entry> _rules;
  std::vector<std::pair<std::string, ContentSceneRule>> _sceneRules;
  std::vector<std::pair<std::string, ContentListRule>> _listRules;
};

}  // namespace tv
