/*
 * Pins down when the engine calls each component callback: on going live, on activation, per
 * frame, on pause and on destruction. A fixture builds scenes from JSON or creates objects
 * directly in a World, and the recording component writes each callback to a shared journal that
 * the tests compare with an expected list. Callback tests clear the journal between steps, so each
 * list covers one step only. Further tests cover handles to destroyed objects, reparenting,
 * searches and objects that outlive their scene.
 */
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "platform/engine/SceneLoader.h"

using namespace tv;
using tv::test::Journal;
using tv::test::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterTestComponents();
    // The journal is shared by the whole program, so entries of an earlier test would otherwise
    // appear in this one.
    Journal().clear();
  }
  // The scene returned is still in the Building state; callbacks start only once the test passes
  // it to GoLive.
  Scene& LoadJson(const char* text) {
    Scene& s = world.CreateScene("fixture", "", -1, SceneState::Building);
    const Status built = BuildSceneFromJson(world, s, json::parse(text), "fixture", "");
    EXPECT_TRUE(built.ok()) << built.error();
    return s;
  }
  World world;
};

struct LifecycleCase {
  const char* name;
  const char* scene;
  // Journal after the scene goes live, then after one frame.
  std::vector<std::string> afterLive;
  // The journal is cleared between the two steps, so this list holds only what the first frame
  // adds.
  std::vector<std::string> afterFrame;
};

// The fixture already derives from ::testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LifecycleTable : public Lifecycle, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTable, CallbackOrder) {
  const auto& c = GetParam();
  Scene& s = LoadJson(c.scene);
  EXPECT_TRUE(Journal().empty()) << "no callback may run while the scene is being built";
  world.GoLive(s);
  EXPECT_EQ(Journal(), c.afterLive);
  Journal().clear();
  world.Tick(1.0f / 60);
  EXPECT_EQ(Journal(), c.afterFrame);
}

// Awake and OnEnable run as a pair for each component before the next one gets its turn; Start
// waits for the first frame. The order -100 puts "settings" ahead of components with the default
// 0, although it comes later in the file and belongs to another object. An inactive parent
// silences an active child as well. A component that is disabled, in the file or in its own Awake,
// still gets Awake but neither OnEnable nor Start.
INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleTable,
    ::testing::Values(
        LifecycleCase{"FileOrderParentBeforeChild",
                      R"({"objects":[{"name":"A","components":[{"type":"Recorder","label":"a"}],
                          "children":[{"name":"B","components":[{"type":"Recorder","label":"b"}]}]},
                         {"name":"C","components":[{"type":"Recorder","label":"c"}]}]})",
                      {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"},
                      {"a.Start", "b.Start", "c.Start"}},
        LifecycleCase{"ExecutionOrderSortsWholePassTiesKeepFileOrder",
                      R"({"objects":[{"name":"A","components":[{"type":"Recorder","label":"a"},
                                                              {"type":"Recorder","label":"a2"}]},
                         {"name":"S","components":[{"type":"Recorder","label":"settings","order":-100}]}]})",
                      {"settings.Awake", "settings.OnEnable", "a.Awake", "a.OnEnable", "a2.Awake", "a2.OnEnable"},
                      {"settings.Start", "a.Start", "a2.Start"}},
        LifecycleCase{"InactiveObjectAndItsChildGetNothing",
                      R"({"objects":[{"name":"A","active":false,"components":[{"type":"Recorder","label":"a"}],
                          "children":[{"name":"B","components":[{"type":"Recorder","label":"b"}]}]}]})",
                      {}, {}},
        LifecycleCase{"DisabledComponentAwakesButIsNotEnabled",
                      R"({"objects":[{"name":"A","components":[{"type":"Recorder","label":"a","enabled":false}]}]})",
                      {"a.Awake"}, {}},
        LifecycleCase{"DisabledInAwakeGetsNoOnEnableNorStart",
                      R"({"objects":[{"name":"A","components":[{"type":"Recorder","label":"a","disableInAwake":true}]}]})",
                      {"a.Awake"}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivationOnly) {
  Scene& s = LoadJson(R"({"objects":[{"name":"A","active":false,"components":[{"type":"Recorder","label":"a"}],
                          "children":[{"name":"B","components":[{"type":"Recorder","label":"b"}]}]}]})");
  world.GoLive(s);
  GameObject* a = s.roots[0];
  a->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  Journal().clear();
  // Switching off and on again gives OnDisable and OnEnable, parent first, but no second Awake.
  a->SetActive(false);
  a->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnEnable", "b.OnEnable"}));
  Journal().clear();
  // Start was still pending through both activations, and it runs once per component.
  world.Tick(1.0f / 60);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Start", "b.Start"}));
}

TEST_F(Lifecycle, StartRunsBeforeFirstUpdateAndDisabledStopsUpdate) {
  GameObject& go = world.CreateObject("A");
  auto& r = go.AddComponent<Recorder>();
  // Outside scene loading, Awake and OnEnable run inside AddComponent itself, before it returns.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  EXPECT_EQ(r.updates, 0);
  world.Tick(1.0f / 60);
  EXPECT_EQ(Journal().back(), "r.Start");
  // One frame runs Start and then already the first Update.
  EXPECT_EQ(r.updates, 1);
  r.SetEnabled(false);
  test::Frames(world, 3);
  EXPECT_EQ(r.updates, 1);
  r.SetEnabled(true);
  test::Frames(world, 2);
  // The three disabled frames added nothing, so the count goes from 1 to 1 + 2 = 3.
  EXPECT_EQ(r.updates, 3);
}

class Spawner : public Component {
  TV_COMPONENT(Spawner)
 public:
  static void Reflect(Reflector<Spawner>&) {}
  Ref<Recorder> spawned;

 protected:
  void Update() override {
    // The handle is set on the first Update, so later frames create no further objects while the
    // child exists.
    if (spawned) return;
    GameObject& g = World::Current().CreateObject("child");
    auto& r = g.AddComponent<Recorder>();
    // Set after AddComponent has returned, so Awake and OnEnable are logged under the default "r"
    // and only later callbacks use this label.
    r.label = "spawned";
    spawned = &r;
    Journal().push_back("spawned in Update");
  }
};

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
  world.CreateObject("S").AddComponent<Spawner>();
  world.Tick(1.0f / 60);
  // Awake of the new component ran with the label default; Start waits.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "spawned in Update"}));
  Journal().clear();
  world.Tick(1.0f / 60);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"spawned.Start"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndReachesChildren) {
  GameObject& a = world.CreateObject("A");
  a.AddComponent<Recorder>().label = "a";
  GameObject& b = world.CreateObject("B", &a.transform());
  b.AddComponent<Recorder>().label = "b";
  Ref<GameObject> ra(&a), rb(&b);
  // Runs Start for both components first, so that it does not turn up among the destruction
  // entries.
  world.Tick(1.0f / 60);
  Journal().clear();
  // Only the parent is passed in; the child must go with it. Nothing is called until the next
  // Tick, which also empties both handles.
  world.Destroy(a);
  EXPECT_TRUE(ra) << "still exists until the end of the frame";
  EXPECT_TRUE(Journal().empty());
  world.Tick(1.0f / 60);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  // Journal: a.OnDisable, b.OnDisable, then OnDestroy for both.
  ASSERT_EQ(Journal().size(), 4u);
  // The whole tree is disabled before any part of it is destroyed, each pass going from parent to
  // child.
  EXPECT_EQ(Journal()[0], "a.OnDisable");
  EXPECT_EQ(Journal()[1], "b.OnDisable");
  EXPECT_EQ(Journal()[2], "a.OnDestroy");
  EXPECT_EQ(Journal()[3], "b.OnDestroy");
}

TEST_F(Lifecycle, ApplicationPauseReachesEnabledComponentsOfActiveObjects) {
  world.CreateObject("A").AddComponent<Recorder>().label = "a";
  GameObject& off = world.CreateObject("B");
  off.AddComponent<Recorder>().label = "b";
  off.SetActive(false);
  // Creating the objects and switching B off has already filled the journal, so it is cleared just
  // before the pause.
  Journal().clear();
  world.SetApplicationPaused(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Pause"}));
}

TEST_F(Lifecycle, HandleToDestroyedObjectIsNullAndInvokeLogs) {
  GameObject& a = world.CreateObject("A");
  auto& r = a.AddComponent<Recorder>();
  Ref<Recorder> ref(&r);
  world.Destroy(a);
  world.Tick(1.0f / 60);
  std::vector<std::string> lines;
  // The capture points at a local vector and is detached right after the call, before the vector
  // goes out of scope.
  log::SetCapture(&lines);
  // Invoking through an empty handle does not call the method; it logs one line saying that the
  // object was destroyed.
  ref.Invoke("Recorder.Ping", &Recorder::Ping);
  log::SetCapture(nullptr);
  EXPECT_FALSE(ref);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("destroyed"), std::string::npos);
  // A new object never answers to the old handle.
  GameObject& b = world.CreateObject("B");
  b.AddComponent<Recorder>();
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ReparentKeepsWorldPose) {
  GameObject& a = world.CreateObject("A");
  a.transform().SetPosition({1, 2, 3});
  a.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject& b = world.CreateObject("B");
  b.transform().SetPosition({5, 0, 0});
  // SetParent recomputes the local pose so that the world pose stays put. Had the local position
  // (5, 0, 0) been kept, the height of A would raise B to y = 2. The checks allow 1e-4 for
  // rounding in the rotation.
  b.transform().SetParent(&a.transform());
  EXPECT_NEAR(b.transform().position().x, 5, 1e-4);
  EXPECT_NEAR(b.transform().position().y, 0, 1e-4);
  EXPECT_NEAR(b.transform().position().z, 0, 1e-4);
  EXPECT_EQ(a.transform().Find("B"), &b.transform());
  EXPECT_EQ(a.transform().GetChild(0), &b.transform());
  // An index past the last child gives null.
  EXPECT_EQ(a.transform().GetChild(1), nullptr);
}

TEST_F(Lifecycle, FindAllInSceneThenFileOrderAndInactiveOnRequest) {
  GameObject& a = world.CreateObject("A");
  a.AddComponent<Recorder>().label = "a";
  GameObject& b = world.CreateObject("B");
  b.AddComponent<Recorder>().label = "b";
  b.SetActive(false);
  Scene& s2 = LoadJson(R"({"objects":[{"name":"C","components":[{"type":"Recorder","label":"c"}]}]})");
  world.GoLive(s2);
  auto labels = [](const std::vector<Recorder*>& v) {
    std::vector<std::string> out;
    for (auto* r : v) out.push_back(r->label);
    return out;
  };
  // Objects created directly come before those of the scene loaded later, hence "a" before "c";
  // "b" is inactive and appears only on request.
  EXPECT_EQ(labels(world.FindAll<Recorder>()), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(labels(world.FindAll<Recorder>(true)), (std::vector<std::string>{"a", "b", "c"}));
  // A has no children here, so this shows that the search includes the object's own components.
  EXPECT_NE(a.transform().GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(b.transform().GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(b.transform().GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(Lifecycle, DontDestroyOnLoadSurvivesSceneUnload) {
  Scene& s = LoadJson(R"({"objects":[{"name":"Keep","components":[{"type":"Recorder","label":"k"}]},
                                     {"name":"Drop","components":[{"type":"Recorder","label":"d"}]}]})");
  world.GoLive(s);
  // Has to happen before the scene's objects are destroyed; roots[0] is "Keep", the first object
  // in the file.
  world.DontDestroyOnLoad(*s.roots[0]);
  world.DestroySceneObjects(s);
  world.RemoveScene(s);
  // No Tick runs after DestroySceneObjects, so "Drop" must already be gone from searches at this
  // point, unlike with the deferred Destroy.
  auto all = world.FindAll<Recorder>();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->label, "k");
}

}  // namespace
