// Moving subtrees between scenes: after every move, detach, survive or
// unload, each object belongs to its root's scene, and nothing is destroyed
// twice or touched after its scene is gone (the ASan build checks the latter).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "EngineTestUtil.h"

using namespace tv;
using tv::test::Journal;
using tv::test::Recorder;

namespace {

struct SubtreeCase {
  const char* name;
  // "parent X Y", "detach X", "survive X", "destroy X", "unload one|two".
  std::vector<std::string> steps;
  // In any order: the test sorts this list before it compares.
  std::vector<std::string> alive;  // after the last step
};

class SubtreeScenes : public ::testing::TestWithParam<SubtreeCase> {
 protected:
  // The journal outlives a single test, so it is cleared here; lines left by an earlier case would
  // otherwise be counted as destructions of this one.
  void SetUp() override {
    test::RegisterTestComponents();
    Journal().clear();
    scenes["one"] = SceneHandle(world.CreateScene("one", "", -1, SceneState::Loaded).id);
    scenes["two"] = SceneHandle(world.CreateScene("two", "", -1, SceneState::Loaded).id);
    // one: R1/A/B/C    two: R2/D
    Make("R1", "one", "");
    // Parents are made before their children, because Make looks the parent up in objects.
    Make("A", "one", "R1");
    Make("B", "one", "A");
    Make("C", "one", "B");
    Make("R2", "two", "");
    Make("D", "two", "R2");
  }
  void Make(const std::string& name, const std::string& scene, const std::string& parent) {
    // A parentless object lands in the active scene, so the scene is switched before the object is
    // created.
    ASSERT_TRUE(world.SetActiveScene(scenes[scene]));
    GameObject& g = world.CreateObject(name, parent.empty() ? nullptr : &objects[parent]->transform());
    // The label puts the object's name on its journal lines, which lets the test count
    // destructions per object.
    g.AddComponent<Recorder>().label = name;
    // The Ref reads as null once the object is destroyed; the checks use that to tell the living
    // from the dead.
    objects[name] = Ref<GameObject>(&g);
  }
  // Splits a step into a verb and up to two names, and b stays empty for the one-name verbs. The
  // names must belong to objects or scenes made in SetUp, since an unknown key would add an empty
  // entry to the map.
  void Run(const std::string& step) {
    std::istringstream in(step);
    std::string verb, a, b;
    in >> verb >> a >> b;
    if (verb == "parent") objects[a]->transform().SetParent(&objects[b]->transform());
    if (verb == "detach") objects[a]->transform().SetParent(nullptr);
    if (verb == "survive") world.DontDestroyOnLoad(*objects[a]);
    if (verb == "destroy") world.Destroy(*objects[a]);
    if (verb == "unload") {
      ASSERT_NE(world.sceneManager().UnloadSceneAsync(scenes[a]), nullptr);
    }
    // The unload is asynchronous, so frames must pass before the caller may look at the result.
    test::Frames(world, 2);
  }
  // Every living object is in its root's scene, that scene exists, and the
  // scenes' root lists hold exactly the parentless objects.
  void CheckScenes(const std::string& after) {
    // Counts how often each object is listed over all scenes together, so a root left behind in
    // its old scene shows up as 2 and a child still listed as a root shows up as 1.
    std::map<const GameObject*, int> rootEntries;
    for (const auto& s : world.scenes())
      for (const GameObject* r : s->roots) ++rootEntries[r];
    for (auto& [name, ref] : objects) {
      GameObject* g = ref.Get();
      if (!g) continue;
      Scene* scene = g->scene();
      ASSERT_NE(scene, nullptr) << name << " after " << after;
      // Looks the scene up again by id and compares pointers, which catches an object that still
      // points at a scene the world has dropped.
      EXPECT_EQ(world.FindScene(scene->id), scene) << name << " belongs to a removed scene after " << after;
      EXPECT_EQ(scene, g->transform().root()->gameObject().scene()) << name << " after " << after;
      const bool isRoot = g->transform().parent() == nullptr;
      EXPECT_EQ(rootEntries[g], isRoot ? 1 : 0) << name << " after " << after;
      if (isRoot) {
        // The count above proves one entry somewhere; this proves that the entry is in the
        // object's own scene.
        EXPECT_NE(std::find(scene->roots.begin(), scene->roots.end(), g), scene->roots.end()) << name;
      }
    }
  }

  World world;
  std::map<std::string, SceneHandle> scenes;
  std::map<std::string, Ref<GameObject>> objects;
};

TEST_P(SubtreeScenes, EveryObjectFollowsItsRoot) {
  // Checked after each step, not just at the end, so a state that a later step would hide still
  // fails and the message names the step.
  for (const std::string& step : GetParam().steps) {
    Run(step);
    CheckScenes(step);
  }
  std::vector<std::string> alive;
  // The map walks in name order, so alive comes out sorted and only expected needs sorting.
  for (auto& [name, ref] : objects)
    if (ref.Get()) alive.push_back(name);
  std::vector<std::string> expected = GetParam().alive;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(alive, expected);
  std::map<std::string, int> destroyed;
  for (const std::string& line : Journal())
    if (line.ends_with(".OnDestroy")) ++destroyed[line];
  for (auto& [line, count] : destroyed) EXPECT_EQ(count, 1) << line;
  // Together with the counts of one, this ties the journal to the dead: with 6 objects and 5
  // alive, exactly one object may have logged OnDestroy.
  EXPECT_EQ(destroyed.size(), objects.size() - alive.size());
}

// Membership is decided by the root at the moment of each step. In
// DetachedDescendantGoesWithTheNewScene, A moves under R2 and so into two with B and C; B is then
// detached but stays in two, and unloading two takes R2, D, A, B and C, leaving R1. In
// SurvivorKeepsItsWholeTree, B is not a root, yet R1 and A survive with it.
const SubtreeCase kCases[] = {
    {"MovedSubtreeOutlivesItsOldScene", {"parent A R2", "unload one"}, {"A", "B", "C", "D", "R2"}},
    {"DetachAfterTheOldSceneUnloaded", {"parent A R2", "unload one", "detach C"}, {"A", "B", "C", "D", "R2"}},
    {"DetachedDescendantGoesWithTheNewScene", {"parent A R2", "detach B", "unload two"}, {"R1"}},
    {"ReparentedBackDiesWithTheOldScene", {"parent A R2", "parent B R1", "unload one"}, {"A", "D", "R2"}},
    {"MovedRootTakesItsChildren", {"parent R2 C", "unload two"}, {"A", "B", "C", "D", "R1", "R2"}},
    {"SurvivorKeepsItsWholeTree", {"survive B", "unload one", "detach C"}, {"A", "B", "C", "D", "R1", "R2"}},
    {"MovedIntoASurvivor", {"survive R2", "parent A D", "unload one", "unload two"}, {"A", "B", "C", "D", "R2"}},
    {"MovedOutOfASurvivor", {"survive R2", "parent D A", "unload one"}, {"R2"}},
    {"DestroyedAfterAMove", {"parent A R2", "destroy B", "unload one"}, {"A", "D", "R2"}},
    {"BothScenesUnloaded", {"parent A R2", "detach B", "parent R2 B", "unload one", "unload two"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Moves, SubtreeScenes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
