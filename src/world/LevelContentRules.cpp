/*
 * Checks scene data for gaps that would leave a level broken or silent, and reports them with the
 * object and field concerned where there is one. RegisterLevelContentRules hooks the checks into
 * the registry at three scopes: the game's scene list, a whole scene, and single components. The
 * checks only read: they walk the hierarchy through AllIn, share small helpers such as TierOf and
 * NeedSet, and write to the ContentReport they are given. They keep no state between them, so
 * their order does not matter. Most findings do not end a check, so one run can show several
 * faults of the same object.
 */
#include "world/LevelContentRules.h"

#include <string>
#include <vector>

#include "core/SceneNames.h"
#include "platform/engine/ContentRules.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Transform.h"
#include "gui/TutorialManager.h"
#include "gui/UIAlpha.h"
#include "gui/UIScale.h"
#include "gui/UITransform.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FirstPersonController.h"
#include "puzzles/PuzzleBase.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/PuzzleManager.h"
#include "world/Door.h"
#include "world/Gate.h"
#include "world/HintBase.h"
#include "world/HintTrigger.h"
#include "world/Level0.h"
#include "world/Level1.h"
#include "world/LevelBase.h"
#include "world/OnTriggerAnalyticsLogEvent.h"
#include "world/PuzzleBox.h"
#include "world/Tovrin.h"
#include "world/Trigger.h"
#include "world/Tutorial.h"

namespace tv {
namespace {

// Every component of kind T in the scene, inactive objects included, in
// hierarchy order (a bake reads no callbacks, so nothing else finds them).
template <typename T> void Collect(const GameObject& o, std::vector<const T*>& out) {
  // dynamic_cast accepts derived kinds too, so asking for PuzzleBase also finds each PuzzleLines,
  // and asking for LevelBase finds the scripts built on it.
  for (const auto& c : o.components())
    if (const T* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
  // An object's own components go in before its children's, which makes the order parent first and
  // depth first. LevelOf and CheckTutorial take the front entry of such a list.
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), out);
}

template <typename T> std::vector<const T*> AllIn(const Scene& scene) {
  // The pointers are borrowed and hold only while the scene keeps its components. Each call walks
  // the whole scene again, so callers store a result they need twice.
  std::vector<const T*> out;
  for (const GameObject* root : scene.roots) Collect(*root, out);
  return out;
}

// Builds the list for a message: two scripts at paths A and B read 'A' (Level0), 'B' (Level1).
// Callers pass a begin and end iterator in braces, which copies their vector of derived pointers
// into one of const Component*. An empty list gives an empty string.
std::string Names(const std::vector<const Component*>& components) {
  std::string out;
  for (const Component* c : components)
    out += (out.empty() ? "'" : ", '") + PathOf(&c->gameObject()) + "' (" + std::string(c->TypeName()) + ")";
  return out;
}

// The tutorial counts as a level here; only menu scenes and the end scene are left out.
bool IsLevelScene(const std::string& name) {
  return !scene_names::IsMenuScene(name) && name != scene_names::FUTURE_LEVELS;
}

// --- the game's scene list ---------------------------------------------------------------

void CheckSceneList(const std::vector<std::string>& names, ContentReport& report) {
  const std::string rule = "scene-list";
  const auto at = [&names](size_t i) { return "build index " + std::to_string(i) + " ('" + names[i] + "')"; };
  // Three is the least that gives the menu, the tutorial and the end an entry each. Returning here
  // also keeps names[0], names[1] and names.back() in range and distinct for the tests below.
  if (names.size() < 3) {
    report.AddAt(nullptr, "", rule,
                 std::to_string(names.size()) + " scenes; the game needs the menu, the tutorial and \"" +
                     std::string(scene_names::FUTURE_LEVELS) + "\" at least");
    return;
  }
  if (!scene_names::IsMenuScene(names[0]))
    report.AddAt(nullptr, "", rule, at(0) + " must be the menu scene: its name contains \"mainmenu\"");
  if (!scene_names::IsTutorialScene(names[1]))
    report.AddAt(nullptr, "", rule, at(1) + " must be the tutorial (level 0): its name contains \"tutorial\"");
  if (names.back() != scene_names::FUTURE_LEVELS)
    report.AddAt(nullptr, "", rule,
                 at(names.size() - 1) + " must be exactly \"" + std::string(scene_names::FUTURE_LEVELS) +
                     "\", the scene after the last level");
  // Level n is loaded from build index n + 1: every entry between the menu and
  // the end scene is a level, and no level is named like the menu or the end.
  for (size_t i = 1; i + 1 < names.size(); ++i) {
    // The loop runs over the entries between the first and the last: with 5 names, indexes 1 to 3.
    // One entry can earn several findings, for example an end scene at index 1, which also fails
    // the tutorial test above.
    if (scene_names::IsMenuScene(names[i]))
      report.AddAt(nullptr, "", rule, at(i) + " is named like the menu; the game never makes it the active level");
    if (names[i] == scene_names::FUTURE_LEVELS)
      report.AddAt(nullptr, "", rule, at(i) + " is the end scene before the last entry; the levels after it are unreachable");
    // Index 1 is exempt because the test above demands the tutorial's name there.
    if (i > 1 && scene_names::IsTutorialScene(names[i]))
      report.AddAt(nullptr, "", rule, at(i) + " is named like the tutorial; the tutorial manager would start in it");
  }
}

// --- what every level scene holds ---------------------------------------------------------

void CheckLevelScene(const Scene& scene, const ContentSceneContext& where, ContentReport& report) {
  // Only levels in the game's own list are held to these rules. The menu, the end scene and scenes
  // outside the list may lack a player or puzzles.
  if (!where.gameList || where.buildIndex < 0 || !IsLevelScene(scene.name)) return;

  const auto scripts = AllIn<LevelBase>(scene);
  // A wrong count does not stop the check. Each script found is still tested for its outro target,
  // and with no script that loop does nothing.
  if (scripts.size() != 1) {
    report.AddAt(nullptr, "", "level-script-one",
                 scripts.empty() ? "no level script (a LevelBase kind); the level's progress is never set up"
                                 : std::to_string(scripts.size()) + " level scripts: " +
                                       Names({scripts.begin(), scripts.end()}) + "; a level has exactly one");
  }
  for (const LevelBase* level : scripts)
    if (!level->cameraOutroTarget)
      report.Add(*level, "cameraOutroTarget", "level-outro-target", "not set; the level end has no camera outro");

  const auto managers = AllIn<PuzzleManager>(scene);
  // Gathered once and used twice: against the managers' lists and for counting the puzzles of each
  // box.
  const auto puzzles = AllIn<PuzzleBase>(scene);
  if (managers.size() != 1) {
    report.AddAt(nullptr, "", "puzzle-manager",
                 managers.empty() ? "no PuzzleManager; the puzzles have no camera, colours or sizes"
                                  : std::to_string(managers.size()) + " PuzzleManagers: " +
                                        Names({managers.begin(), managers.end()}) + "; a level has exactly one");
  }
  for (const PuzzleManager* manager : managers) {
    if (!manager->puzzleCamera)
      report.Add(*manager, "puzzleCamera", "puzzle-manager", "not set; no puzzle view, look or outro can take the view");
    for (size_t i = 0; i < manager->puzzles.size(); ++i)
      if (!manager->puzzles[i])
        report.Add(*manager, "puzzles/" + std::to_string(i), "puzzle-manager", "not set");
    // The reverse of the loop above: each puzzle in the scene has to appear in the manager's list,
    // compared by pointer. An unset entry yields null and so matches no puzzle. With several
    // managers, each one is held to the full list.
    for (const PuzzleBase* puzzle : puzzles) {
      bool listed = false;
      for (const Ref<PuzzleBase>& ref : manager->puzzles) listed = listed || ref.Get() == puzzle;
      if (!listed)
        report.Add(*manager, "puzzles", "puzzle-manager",
                   "does not list the puzzle '" + PathOf(&puzzle->gameObject()) + "' (" +
                       std::string(puzzle->TypeName()) + ")");
    }
  }

  // A box lights one ornament per connected puzzle and opens at the fourth.
  for (const PuzzleBox* box : AllIn<PuzzleBox>(scene)) {
    // The link is read from the puzzles' connectedBox, so the count has to go through the puzzles.
    // The test is for equality: one puzzle too many is reported just like one too few.
    int connected = 0;
    for (const PuzzleBase* puzzle : puzzles)
      if (puzzle->connectedBox.Get() == box) ++connected;
    if (connected != PuzzleBox::ORNAMENTS)
      report.Add(*box, "", "box-four-puzzles",
                 std::to_string(connected) + " puzzles name this box as their connectedBox; it opens at exactly " +
                     std::to_string(PuzzleBox::ORNAMENTS));
  }

  const auto bodies = AllIn<FirstPersonController>(scene);
  if (bodies.size() != 1)
    report.AddAt(nullptr, "", "player-body",
                 bodies.empty() ? "no FirstPersonController; the player has no body in this level"
                                : std::to_string(bodies.size()) + " FirstPersonControllers: " +
                                      Names({bodies.begin(), bodies.end()}) + "; the player binds to one");
  // Runs for each body even when the count was wrong, so a bad tag shows up in the same run as a
  // surplus body.
  for (const FirstPersonController* body : bodies) {
    const GameObject& o = body->gameObject();
    if (!o.CompareTag("Player"))
      report.AddAt(&o, "tag", "player-body",
                   "tagged \"" + o.tag + "\", not \"Player\"; no trigger volume sees the player");
    // Without a camera the body makes one tagged "MainCamera"; one in data must carry the tag itself.
    if (const Camera* camera = o.transform().GetComponentInChildren<Camera>(true);
        camera && !camera->gameObject().CompareTag(Camera::MAIN_CAMERA_TAG))
      report.AddAt(&camera->gameObject(), "tag", "player-body",
                   "the player camera is tagged \"" + camera->gameObject().tag +
                       "\", not \"MainCamera\"; the main camera is not the player's view");
  }
}

// --- world kinds -------------------------------------------------------------------------

constexpr int TIER_PUZZLES = 4;

// Any tier other than 1 or 2 gives the third list, so callers must keep to 1 to 3. The result
// refers into the Tovrin and must not outlive it.
const std::vector<Ref<PuzzleBase>>& TierOf(const Tovrin& tovrin, int tier) {
  return tier == 1 ? tovrin.tier1Puzzles : tier == 2 ? tovrin.tier2Puzzles : tovrin.tier3Puzzles;
}

void CheckTovrin(const Component& c, ContentReport& report) {
  // The cast is unchecked. It relies on this function being registered under Tovrin::kTypeName,
  // and the other checks that cast a Component this way rely on their registration likewise.
  const auto& tovrin = static_cast<const Tovrin&>(c);
  for (int tier = 1; tier <= 3; ++tier) {
    const std::vector<Ref<PuzzleBase>>& puzzles = TierOf(tovrin, tier);
    // Forms the path of the finding: the first entry of the second tier is reported as
    // tier2Puzzles/0.
    const std::string field = "tier" + std::to_string(tier) + "Puzzles";
    // An empty tier passes here. NeedTier is what demands a size, and only for the tiers a level
    // script counts.
    for (size_t i = 0; i < puzzles.size(); ++i) {
      const PuzzleBase* puzzle = puzzles[i].Get();
      if (!puzzle)
        report.Add(c, field + "/" + std::to_string(i), "tovrin-tier-scale", "not set");
      else if (!puzzle->GetComponent<UIScale>())
        report.Add(c, field + "/" + std::to_string(i), "tovrin-tier-scale",
                   "'" + PathOf(&puzzle->gameObject()) + "' has no UIScale; the puzzle cannot grow into view");
    }
  }
}

void CheckBox(const Component& c, ContentReport& report) {
  const auto& box = static_cast<const PuzzleBox&>(c);
  if (!box.hiddenPuzzle) report.Add(c, "hiddenPuzzle", "box-hidden-puzzle", "not set; opening the box shows nothing");
  const GameObject* handle = box.boxDoorHandle.Get();
  // Stays null when there is no handle. The chain below therefore tests the handle first, and a
  // missing handle gives one finding instead of two. Only too few slots are reported; spare ones
  // pass.
  const MeshRenderer* renderer = handle ? handle->transform().GetComponentInChildren<MeshRenderer>(true) : nullptr;
  if (!handle)
    report.Add(c, "boxDoorHandle", "box-handle-slots", "not set; the ornaments cannot light");
  else if (!renderer)
    report.Add(c, "boxDoorHandle", "box-handle-slots", "no MeshRenderer on or below '" + handle->name + "'");
  else if (renderer->materialCount() < PuzzleBox::SLOTS)
    report.Add(c, "boxDoorHandle", "box-handle-slots",
               "the handle's renderer has " + std::to_string(renderer->materialCount()) + " material slots; the handle and " +
                   std::to_string(PuzzleBox::ORNAMENTS) + " ornaments need " + std::to_string(PuzzleBox::SLOTS));
}

void CheckDoor(const Component& c, ContentReport& report) {
  const auto& door = static_cast<const Door&>(c);
  // An unset _source is accepted as long as the door's own object has an AudioSource; the finding
  // needs both to be absent.
  if (!door._source && !door.GetComponent<AudioSource>())
    report.Add(c, "_source", "door-audio", "no AudioSource on the door's object; it unlocks and opens in silence");
}

void CheckGate(const Component& c, ContentReport& report) {
  const MeshRenderer* renderer = c.transform().GetComponentInChildren<MeshRenderer>(true);
  // Only slot 0 is looked at. Without a renderer the material is null as well, so the renderer is
  // tested first to give the message that names the real cause.
  const MaterialRef material = renderer ? renderer->sharedMaterial(0) : nullptr;
  if (!renderer)
    report.Add(c, "myRenderer", "gate-tint", "no MeshRenderer on or below the gate; it cannot dissolve");
  else if (!material || !material->HasProperty(Gate::TINT))
    report.Add(c, "myRenderer", "gate-tint",
               "the material of '" + renderer->gameObject().name + "' (slot 0) has no \"_TintColor\" to fade");
}

void CheckTrigger(const Component& c, ContentReport& report) {
  if (!static_cast<const Trigger&>(c).targetTransition)
    report.Add(c, "targetTransition", "trigger-target", "not set; the plate does not move when stepped on");
}

void CheckAnalyticsVolume(const Component& c, ContentReport& report) {
  const std::string& name = static_cast<const OnTriggerAnalyticsLogEvent&>(c)._eventName;
  // Asks the volume's own class which names it accepts, so the rule keeps no second list that
  // could drift from it.
  if (!OnTriggerAnalyticsLogEvent::NamesOperation(name))
    report.Add(c, "_eventName", "analytics-name",
               "'" + name + "' names no argument-less Analytics Log operation; entering the volume sends nothing");
}

// The level script of the component's own scene, or null.
const LevelBase* LevelOf(const Component& c) {
  // A component may belong to no scene, which callers see as having no level. If there are several
  // scripts the first in hierarchy order is taken; CheckLevelScene reports the surplus for levels
  // in the game's list.
  const Scene* scene = c.gameObject().scene();
  if (!scene) return nullptr;
  const auto scripts = AllIn<LevelBase>(*scene);
  return scripts.empty() ? nullptr : scripts.front();
}

void CheckHintVolume(const Component& c, ContentReport& report) {
  const int index = static_cast<const HintTrigger&>(c)._hintIndex;
  const LevelBase* level = LevelOf(c);
  // Without a level script the count is 0 and any index is reported. With 4 hints, 0 to 3 pass
  // while 4 and -1 do not. The sign is tested before the cast, because -1 as a size_t becomes a
  // huge number.
  const size_t count = level ? level->hints.size() : 0;
  if (index < 0 || static_cast<size_t>(index) >= count)
    report.Add(c, "_hintIndex", "hint-index",
               std::to_string(index) + " is outside the level's " + std::to_string(count) +
                   " hints; the hint button is never offered here");
}

void CheckHint(const Component& c, ContentReport& report) {
  // The HintTrigger is looked up on the collider's object, not on the hint's, so the volume may be
  // a separate object. The collider must also be a trigger; either part alone is reported.
  const Collider* collider = static_cast<const HintBase&>(c)._myCollider.Get();
  if (!collider)
    report.Add(c, "_myCollider", "hint-volume", "not set; the hint's volume never switches on");
  else if (!collider->GetComponent<HintTrigger>() || !collider->isTrigger)
    report.Add(c, "_myCollider", "hint-volume",
               "'" + PathOf(&collider->gameObject()) + "' is not a HintTrigger volume (a trigger collider beside a HintTrigger)");
}

// --- what each level script reads from its data -------------------------------------------

// A tier the script counts to four lines puzzles.
void NeedTier(const Component& level, const std::string& field, const Tovrin* tovrin, int tier, ContentReport& report) {
  if (!tovrin) return;  // the reference rules name an unset Tovrin below
  // An unset entry casts to null, so it adds to the size but not to the lines. Four entries with
  // one unset read as 4 puzzles (3 lines) and fail. Five lines puzzles fail too, as both numbers
  // must be exactly four.
  const std::vector<Ref<PuzzleBase>>& puzzles = TierOf(*tovrin, tier);
  int lines = 0;
  for (const Ref<PuzzleBase>& ref : puzzles)
    if (dynamic_cast<const PuzzleLines*>(ref.Get())) ++lines;
  if (puzzles.size() != TIER_PUZZLES || lines != TIER_PUZZLES)
    report.Add(level, field, "level-tiers",
               "'" + tovrin->gameObject().name + "' tier " + std::to_string(tier) + " holds " +
                   std::to_string(puzzles.size()) + " puzzles (" + std::to_string(lines) +
                   " lines); the level counts four lines puzzles there");
}

template <typename T> void NeedSet(const Component& level, const std::string& field, const Ref<T>& ref,
                                   ContentReport& report) {
  // All these findings share the rule name "level-data", so the field passed in is what tells them
  // apart. It must be the name of the member behind ref.
  if (!ref) report.Add(level, field, "level-data", "not set");
}

void NeedCheckpoints(const Component& level, const std::vector<Ref<GameObject>>& points, size_t count,
                     ContentReport& report) {
  // The size must match exactly: where 2 are wanted, a list of 3 fails even with each entry set.
  // The message mentions an unset entry only when the size is right, since that is then the sole
  // cause.
  bool complete = points.size() == count;
  for (const Ref<GameObject>& p : points) complete = complete && p;
  if (!complete)
    report.Add(level, "playerCheckpoints", "checkpoints",
               std::to_string(points.size()) + " entries" + (points.size() == count ? " (one not set)" : "") +
                   "; the level puts the player at one of " + std::to_string(count) + " checkpoints");
}

void CheckLevel0(const Component& c, ContentReport& report) {
  const auto& level = static_cast<const Level0&>(c);
  NeedSet(c, "firstTovrin", level.firstTovrin, report);
  NeedSet(c, "entryPuzzleButtons", level.entryPuzzleButtons, report);
  NeedSet(c, "finalDoorPuzzle", level.finalDoorPuzzle, report);
  NeedSet(c, "groundTriggerFirstTovrin", level.groundTriggerFirstTovrin, report);
  NeedSet(c, "firstTovrinBox", level.firstTovrinBox, report);
  NeedSet(c, "firstTovrinSlots", level.firstTovrinSlots, report);
  NeedSet(c, "endLevelDoor", level.endLevelDoor, report);
  NeedSet(c, "entryGate", level.entryGate, report);
  // Tiers 1 and 2 are held to four lines puzzles. Tier 3 is left to CheckTovrin, which asks only
  // that each entry is set and has a UIScale.
  NeedTier(c, "firstTovrin", level.firstTovrin.Get(), 1, report);
  NeedTier(c, "firstTovrin", level.firstTovrin.Get(), 2, report);
  NeedCheckpoints(c, level.playerCheckpoints, 2, report);
  constexpr size_t HINTS = 4;
  // Four is a minimum here, and hints after the fourth are not looked at. The second bound of the
  // loop keeps a shorter list in range; such a list has already failed on its size.
  bool complete = level.hints.size() >= HINTS;
  for (size_t i = 0; i < HINTS && i < level.hints.size(); ++i) complete = complete && level.hints[i];
  if (!complete)
    report.Add(c, "hints", "level0-hints",
               std::to_string(level.hints.size()) + " entries; hints 0 to 3 must all be set (the level moves "
                                                    "availability along them)");
}

void CheckLevel1(const Component& c, ContentReport& report) {
  const auto& level = static_cast<const Level1&>(c);
  NeedSet(c, "groundTriggerFirstTovrin", level.groundTriggerFirstTovrin, report);
  NeedSet(c, "groundTriggerSecondTovrin", level.groundTriggerSecondTovrin, report);
  NeedSet(c, "firstTovrin", level.firstTovrin, report);
  NeedSet(c, "secondTovrin", level.secondTovrin, report);
  NeedSet(c, "mainTovrin", level.mainTovrin, report);
  NeedSet(c, "firstTovrinButtons", level.firstTovrinButtons, report);
  NeedSet(c, "secondTovrinSlots", level.secondTovrinSlots, report);
  NeedSet(c, "finalDoorPuzzle", level.finalDoorPuzzle, report);
  NeedSet(c, "firstTovrinBox", level.firstTovrinBox, report);
  NeedSet(c, "secondTovrinBox", level.secondTovrinBox, report);
  NeedSet(c, "endLevelDoor", level.endLevelDoor, report);
  NeedSet(c, "whiteGate", level.whiteGate, report);
  // The first and second Tovrin need both tiers, while the main one below is held to tier 1 alone.
  for (int tier = 1; tier <= 2; ++tier) {
    NeedTier(c, "firstTovrin", level.firstTovrin.Get(), tier, report);
    NeedTier(c, "secondTovrin", level.secondTovrin.Get(), tier, report);
  }
  NeedTier(c, "mainTovrin", level.mainTovrin.Get(), 1, report);
  // NeedSet has already named an unset mainTovrin, so only one that is set is looked into.
  if (const Tovrin* main = level.mainTovrin.Get()) {
    const MeshRenderer* roots = main->roots.Get();
    // Slots 0 and 1 exist only with a count of at least 2. One finding covers all the causes: with
    // a single slot and nothing in rootsActive, the brackets read (1 slots, no rootsActive).
    if (!roots || roots->materialCount() < 2 || !main->rootsActive)
      report.Add(c, "mainTovrin", "main-roots",
                 "'" + main->gameObject().name + "' needs roots with material slots 0 and 1 and rootsActive (" +
                     (roots ? std::to_string(roots->materialCount()) + " slots" : std::string("no roots")) +
                     (main->rootsActive ? "" : ", no rootsActive") + "); the side Tovrins light them");
  }
  NeedCheckpoints(c, level.playerCheckpoints, 3, report);
}

GameObject* ChildAt(const GameObject* o) {
  // Null in gives null out, so ChildAt(ChildAt(o)) needs no test in between. FingerProblem uses
  // this to reach two levels down.
  Transform* t = o ? o->transform().GetChild(0) : nullptr;
  return t ? &t->gameObject() : nullptr;
}

// The finger containers the tutorial manager finds by path, and their strokes and fades.
std::string FingerProblem(const Scene& scene, const char* path, bool second) {
  // Splits at the first slash, because a root is matched by name and the rest is looked up below
  // it: A/B/C means root A, then B/C under it. The path therefore needs a slash. If it resolves
  // under several roots of that name, the last one is used.
  const std::string p = path;
  const size_t slash = p.find('/');
  const GameObject* container = nullptr;
  for (const GameObject* root : scene.roots)
    if (root->name == p.substr(0, slash))
      if (Transform* t = root->transform().Find(p.substr(slash + 1))) container = &t->gameObject();
  if (!container) return "no object '" + p + "'";
  const GameObject* child = ChildAt(container);
  std::string missing;
  // Collects the gaps into one comma-separated text instead of stopping at the first. A container
  // without children, for instance, is listed as lacking both the right stroke and the fade.
  const auto need = [&missing](bool ok, const std::string& what) {
    if (!ok) missing += (missing.empty() ? "" : ", ") + what;
  };
  need(container->GetComponent<UITransform>() != nullptr, std::string(second ? "up" : "down") + " stroke (UITransform)");
  need(child && child->GetComponent<UITransform>(), "right stroke (UITransform on its first child)");
  need(child && child->GetComponent<UIAlpha>(), "fade (UIAlpha on its first child)");
  // Only the second finger has this third stroke, on the first child of the container's first
  // child. ChildAt accepts a null child, so a missing middle level is reported as a gap too.
  if (second) need(ChildAt(child) && ChildAt(child)->GetComponent<UITransform>(), "down stroke (UITransform two levels down)");
  // An empty result means nothing is missing; CheckTutorial reports only non-empty ones.
  return missing.empty() ? "" : "'" + p + "' lacks its " + missing;
}

void CheckTutorial(const Component& c, ContentReport& report) {
  const auto& tutorial = static_cast<const Tutorial&>(c);
  NeedSet(c, "endLevelDoor", tutorial.endLevelDoor, report);
  const PuzzleLines* door = tutorial.doorPuzzle.Get();
  const Scene* scene = c.gameObject().scene();
  // The tests below compare against the door puzzle or search its scene, so the check cannot go on
  // without both.
  if (!door || !scene) {
    report.Add(c, "doorPuzzle", "tutorial-door-puzzle", "not set");
    return;
  }
  const auto managers = AllIn<PuzzleManager>(*scene);
  // A scene without a manager passes this test; CheckLevelScene reports that for levels in the
  // game's list. The list is tested for being empty before front(), which is undefined on an empty
  // vector.
  if (!managers.empty() && (managers.front()->puzzles.empty() || managers.front()->puzzles.front().Get() != door))
    report.Add(c, "doorPuzzle", "tutorial-door-puzzle",
               "is not PuzzleManager.puzzles[0]; the level end waits on the first listed puzzle");
  // Lines puzzles on inactive objects are counted too, so one that is hidden at the start still
  // breaks the rule.
  const auto lines = AllIn<PuzzleLines>(*scene);
  if (lines.size() != 1)
    report.Add(c, "doorPuzzle", "tutorial-door-puzzle",
               std::to_string(lines.size()) + " lines puzzles in the scene; the tutorial manager teaches the first "
                                              "it finds, which must be the door puzzle alone");
  // The flag goes with the path and decides which strokes FingerProblem asks for. The containers
  // are looked up by path and not through a reference, so the findings are filed under doorPuzzle.
  for (const auto& [path, second] : {std::pair{TutorialManager::FIRST_FINGER_PATH, false},
                                     std::pair{TutorialManager::SECOND_FINGER_PATH, true}})
    if (const std::string problem = FingerProblem(*scene, path, second); !problem.empty())
      report.Add(c, "doorPuzzle", "tutorial-fingers", problem + "; the puzzle step shows no finger there");
}

}  // namespace

void RegisterLevelContentRules() {
  // Register selects components by kind name, and that name must be the kind the function casts
  // to. Pairing CheckBox with the name of Door would compile and then read a door as a box.
  ContentRuleRegistry& rules = ContentRuleRegistry::Get();
  rules.RegisterList("scene-list", CheckSceneList);
  rules.RegisterScene("level-scene", CheckLevelScene);
  rules.Register(std::string(Tovrin::kTypeName), "tovrin", CheckTovrin);
  rules.Register(std::string(PuzzleBox::kTypeName), "box", CheckBox);
  rules.Register(std::string(Door::kTypeName), "door", CheckDoor);
  rules.Register(std::string(Gate::kTypeName), "gate", CheckGate);
  rules.Register(std::string(Trigger::kTypeName), "trigger", CheckTrigger);
  rules.Register(std::string(OnTriggerAnalyticsLogEvent::kTypeName), "analytics", CheckAnalyticsVolume);
  rules.Register(std::string(HintTrigger::kTypeName), "hint-index", CheckHintVolume);
  // Matches by a cast to HintBase instead of one kind name, so any hint class derived from it is
  // checked without a registration of its own.
  rules.RegisterMatching(
      "hint-volume", [](const Component& c) { return dynamic_cast<const HintBase*>(&c) != nullptr; }, CheckHint);
  rules.Register(std::string(Level0::kTypeName), "level0", CheckLevel0);
  rules.Register(std::string(Level1::kTypeName), "level1", CheckLevel1);
  rules.Register(std::string(Tutorial::kTypeName), "tutorial", CheckTutorial);
}

}  // namespace tv
