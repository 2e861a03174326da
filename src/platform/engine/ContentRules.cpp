/*
 * Stores named checks for components, scenes and scene lists, and gathers what they find in a
 * report. The Run functions call the stored checks, which write problems and claims into the
 * report handed to them. Claims are only collected while checks run; DuplicateClaims compares them
 * afterwards, so claims from several scenes can be joined into one list first.
 */
#include "platform/engine/ContentRules.h"

#include "platform/engine/Component.h"
#include "platform/engine/SceneLoader.h"

namespace tv {

std::string ContentProblem::Line() const {
  std::string s = scene;
  if (!objectPath.empty()) s += ": object '" + objectPath + "'";
  if (!field.empty()) s += ", field " + field;
  return s + ": " + rule + ": " + message;
}

void ContentReport::Add(const Component& component, const std::string& field, const std::string& rule,
                        const std::string& message) {
  // The caller passes the bare field name: type T with field x is stored as T.x, and an empty
  // field leaves just T.
  _problems.push_back({_scene, PathOf(&component.gameObject()),
                       std::string(component.TypeName()) + (field.empty() ? "" : "." + field), rule, message});
}

void ContentReport::AddAt(const GameObject* object, const std::string& field, const std::string& rule,
                          const std::string& message) {
  _problems.push_back({_scene, object ? PathOf(object) : std::string(), field, rule, message});
}

void ContentReport::Claim(const Component& component, const std::string& field, const std::string& rule,
                          std::string value) {
  ContentProblem where{_scene, PathOf(&component.gameObject()),
                       std::string(component.TypeName()) + (field.empty() ? "" : "." + field), rule, ""};
  _claims.push_back({rule, std::move(value), std::move(where)});
}

std::vector<ContentProblem> DuplicateClaims(const std::vector<ContentClaim>& claims) {
  std::vector<ContentProblem> out;
  // Each claim is compared with the earlier ones from the front and stops at the first match. For
  // values A, B, A, A under one rule, the third and fourth claims each give one problem, both
  // naming the first. Equal values under different rules do not clash.
  for (size_t i = 0; i < claims.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      if (claims[j].rule != claims[i].rule || claims[j].value != claims[i].value) continue;
      ContentProblem p = claims[i].where;
      p.message = "\"" + claims[i].value + "\" is also claimed by scene '" + claims[j].where.scene + "', object '" +
                  claims[j].where.objectPath + "'";
      out.push_back(std::move(p));
      break;
    }
  return out;
}

ContentRuleRegistry& ContentRuleRegistry::Get() {
  static ContentRuleRegistry registry;
  return registry;
}

void ContentRuleRegistry::Register(std::string typeName, std::string ruleName, ContentRule rule) {
  // Type and name must both match, so two types can each have a rule of the same name. Overwriting
  // in place keeps the rule's original position in the run order.
  for (Entry& e : _rules)
    if (e.type == typeName && e.name == ruleName) {
      e.rule = std::move(rule);
      return;
    }
  _rules.push_back({std::move(typeName), std::move(ruleName), std::move(rule), {}});
}

void ContentRuleRegistry::RegisterMatching(std::string ruleName, std::function<bool(const Component&)> matches,
                                           ContentRule rule) {
  for (Entry& e : _rules)
    if (e.type.empty() && e.name == ruleName) {
      // An empty type marks an entry chosen by its predicate. Check and predicate are replaced
      // together, so the new check never runs with the old selection.
      e.rule = std::move(rule);
      e.matches = std::move(matches);
      return;
    }
  _rules.push_back({std::string(), std::move(ruleName), std::move(rule), std::move(matches)});
}

void ContentRuleRegistry::Unregister(std::string_view typeName, std::string_view ruleName) {
  std::erase_if(_rules, [&](const Entry& e) { return e.type == typeName && e.name == ruleName; });
}

void ContentRuleRegistry::Run(const Component& component, ContentReport& report) const {
  const std::string_view type = component.TypeName();
  // Two passes put the exact-type rules before the predicate rules, whatever order they were
  // registered in. A rule must not register or unregister component rules from here, as that would
  // change the vector being iterated.
  for (const Entry& e : _rules)
    if (!e.type.empty() && e.type == type) e.rule(component, report);
  for (const Entry& e : _rules)
    if (e.type.empty() && e.matches && e.matches(component)) e.rule(component, report);
}

namespace {

template <typename R> void Replace(std::vector<std::pair<std::string, R>>& rules, std::string name, R rule) {
  for (auto& [n, r] : rules)
    if (n == name) {
      r = std::move(rule);
      return;
    }
  rules.emplace_back(std::move(name), std::move(rule));
}

}  // namespace

void ContentRuleRegistry::RegisterScene(std::string ruleName, ContentSceneRule rule) {
  Replace(_sceneRules, std::move(ruleName), std::move(rule));
}

void ContentRuleRegistry::RegisterList(std::string ruleName, ContentListRule rule) {
  Replace(_listRules, std::move(ruleName), std::move(rule));
}

void ContentRuleRegistry::RunScene(const Scene& scene, const ContentSceneContext& where, ContentReport& report) const {
  for (const auto& [name, rule] : _sceneRules) rule(scene, where, report);
}

void ContentRuleRegistry::RunList(const std::vector<std::string>& sceneNames, ContentReport& report) const {
  for (const auto& [name, rule] : _listRules) rule(sceneNames, report);
}

}  // namespace tv
