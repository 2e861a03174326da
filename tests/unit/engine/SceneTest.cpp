/*
 * Drives scene loading, activation and unloading through a World's SceneManager, and checks prefab
 * references, bound events, cloning, dumping, asset references, build lists and bool arrays. Most
 * tests use the Scenes fixture, which registers the component types, points the manager at the
 * fixture scenes and empties the shared Journal. An asynchronous request makes progress when
 * Frames ticks the world, so a test requests, ticks, then compares the journal, the operation's
 * state and the scene handles. Clearing the journal between steps separates the callbacks of
 * loading from those under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "EngineTestUtil.h"
#include "platform/engine/Bindings.h"
#include "platform/engine/SceneLoader.h"

using namespace tv;
using tv::test::Journal;
using tv::test::Recorder;

namespace {

// One event without an argument and one with a float, so scene data can bind calls to either kind.
// The names given in Reflect are the JSON keys, such as the onClick arrays in the bad-scene cases.
class Clicker : public Component {
  TV_COMPONENT(Clicker)
 public:
  BoundEvent<> onClick;
  BoundEvent<float> onValue;
  static void Reflect(Reflector<Clicker>& r) { r.Field("onClick", &Clicker::onClick).Field("onValue", &Clicker::onValue); }
};

const std::string kFixtures = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes";

// Every test gets its own World, while the journal is shared and has to be emptied in SetUp.
// Component types must be registered before a scene that names them is loaded.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterTestComponents();
    ComponentRegistry::Get().Register<Clicker>();
    Journal().clear();
    sm().SetAssetsRoot(kFixtures);
    // The position in this list is the build index. Entries 0 and 1 share one file, so they
    // produce the same objects and differ in scene name.
    sm().SetBuildList({{"menu", "two_objects.scene.json"}, {"level", "two_objects.scene.json"},
                       {"broken", "missing.scene.json"}});
  }
  SceneManager& sm() { return world.sceneManager(); }
  void Frames(int n) { test::Frames(world, n); }
  // The scene of a synchronous load that must succeed.
  SceneHandle Loaded(const Result<SceneHandle>& loaded) {
    // EXPECT is used because ASSERT can't return from a function with a result. A failed load is
    // reported here, and the caller receives an empty handle.
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return loaded.value_or(SceneHandle{});
  }
  World world;
};

TEST_F(Scenes, LoadCreatesEverythingThenAwakesThenHandlersThenCompletes) {
  // The request alone creates nothing, so handlers added after it still hear about this scene.
  auto op = sm().LoadSceneAsync(0);
  sm().AddSceneLoaded(nullptr, "first", [&](SceneHandle s) {
    // Capturing op lets the handler record whether the operation is already complete. The expected
    // "pending" shows that handlers run before IsDone turns true.
    Journal().push_back("loaded1 " + s.name() + (op->IsDone() ? " done" : " pending"));
  });
  sm().AddSceneLoaded(nullptr, "second", [&](SceneHandle) { Journal().push_back("loaded2"); });
  // Same owner and name as the registration above. The expected journal has "loaded2" once and no
  // "duplicate", so the earlier handler stays and this one is ignored.
  sm().AddSceneLoaded(nullptr, "second", [&](SceneHandle) { Journal().push_back("duplicate"); });
  EXPECT_FALSE(op->IsDone());
  Frames(1);
  ASSERT_TRUE(op->IsDone()) << op->error();
  // Awake and OnEnable come in pairs, object by object, with a parent ahead of its child. Both
  // handlers follow the last pair, in the order they were added.
  std::vector<std::string> expected{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable",
                                    "door.Awake", "door.OnEnable", "frame-overridden.Awake",
                                    "frame-overridden.OnEnable", "loaded1 menu pending", "loaded2"};
  EXPECT_EQ(Journal(), expected);
  EXPECT_TRUE(op->scene().IsLoaded());
  EXPECT_EQ(sm().GetActiveScene(), op->scene()) << "the first loaded scene becomes active";
}

TEST_F(Scenes, ReferencesAndPrefabOverridesResolve) {
  SceneHandle s = Loaded(sm().LoadSceneNow(0));
  ASSERT_TRUE(s.IsLoaded());
  // The indices below rely on the order seen in the journal of the first test: 0 is root, 1 child,
  // 2 door, 3 frame.
  auto recs = world.FindAll<Recorder>();
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0]->target->name, "Child");
  EXPECT_EQ(recs[2]->label, "door");
  EXPECT_EQ(recs[2]->target->name, "Frame") << "prefab paths are relative to the prefab root";
  EXPECT_EQ(recs[3]->label, "frame-overridden");
  EXPECT_EQ(recs[3]->target->name, "Door") << "\".\" is the prefab root, renamed by the instance";
  EXPECT_FLOAT_EQ(recs[2]->transform().position().x, 1.0f);
}

TEST_F(Scenes, HeldActivationReadsNinetyPercentUntilAllowed) {
  auto op = sm().LoadSceneAsync(1);
  // Must be cleared before the first tick. An unheld load completes in a single frame, as the
  // first test shows, and there would be nothing left to hold.
  op->allowSceneActivation = false;
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_TRUE(Journal().empty()) << "no callbacks while activation is held";
  EXPECT_TRUE(world.FindAll<Recorder>().empty()) << "a held scene is not visible";
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

TEST_F(Scenes, UnloadIsAsyncSecondUnloadReturnsSameOperation) {
  SceneHandle s = Loaded(sm().LoadSceneNow(0));
  // Drops the Awake and OnEnable entries of the load, so what follows counts callbacks of the
  // unload alone.
  Journal().clear();
  std::vector<std::string> order;
  // to_string turns the bool into "1" or "0". The expected "unloaded 1" means the handle still
  // resolves inside the handler and goes stale afterwards.
  sm().AddSceneUnloaded(nullptr, "u", [&](SceneHandle h) { order.push_back("unloaded " + std::to_string(h.IsValid())); });
  // The request takes the scene out of the loaded state at once, but OnDisable and OnDestroy wait
  // for the next frame. Asking again meanwhile yields the same operation.
  auto op1 = sm().UnloadSceneAsync(s);
  auto op2 = sm().UnloadSceneAsync(s);
  EXPECT_EQ(op1, op2);
  EXPECT_FALSE(s.IsLoaded()) << "not loaded once unloading starts";
  EXPECT_TRUE(Journal().empty());
  Frames(1);
  EXPECT_TRUE(op1->IsDone());
  auto ends = std::count_if(Journal().begin(), Journal().end(), [](const std::string& e) {
    return e.find("OnDisable") != std::string::npos || e.find("OnDestroy") != std::string::npos;
  });
  // Four recorders with two callbacks each give 8. A repeated callback from the second request
  // would raise the count.
  EXPECT_EQ(ends, 8) << "OnDisable and OnDestroy of all four recorders";
  EXPECT_EQ(order, (std::vector<std::string>{"unloaded 1"}));
  EXPECT_FALSE(s.IsValid());
  EXPECT_FALSE(s.IsLoaded()) << "stale handle";
  // Once the scene is gone there is no operation to share, so a stale handle gives null.
  EXPECT_EQ(sm().UnloadSceneAsync(s), nullptr);
}

TEST_F(Scenes, HandlersOfDestroyedOwnerAreDropped) {
  GameObject& owner = world.CreateObject("owner");
  auto& r = owner.AddComponent<Recorder>();
  int calls = 0;
  // The handler is tied to the component r, and its lifetime ends with it. Passing nullptr as
  // owner, as other tests do, leaves out that tie.
  sm().AddSceneLoaded(&r, "h", [&](SceneHandle) { ++calls; });
  world.Destroy(owner);
  // Destruction takes effect at the end of the frame, so one must pass before the load that would
  // call the handler.
  Frames(1);
  Loaded(sm().LoadSceneNow(0));
  EXPECT_EQ(calls, 0);
}

TEST_F(Scenes, UnloadStopsSequencesOfTheScene) {
  struct Looper : Component {
    std::string_view TypeName() const override { return "Looper"; }
    int ticks = 0;
    Sequence IE_Loop() {
      for (;;) {
        ++ticks;
        co_await NextFrame{};
      }
    }
  };
  SceneHandle s = Loaded(sm().LoadSceneNow(0));
  Scene* scene = s.Get();
  // Attached to a root of the loaded scene, so the component and its endless sequence go away with
  // that scene. An object made directly in the world would not test this.
  auto& l = scene->roots[0]->AddComponent<Looper>();
  l.StartSequence(l.IE_Loop());
  EXPECT_EQ(world.RunningSequenceCount(), 1u);
  sm().UnloadSceneAsync(s);
  Frames(2);
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

// One broken scene: the text written to disk and a fragment that the operation's error has to
// contain.
struct BadScene {
  const char* name;
  const char* text;  // nullptr: the file is missing
  const char* mustMention;
};

class BadScenes : public Scenes, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadScenes, FailCleanlyNamingThePlace) {
  const auto& c = GetParam();
  // The process id in the directory name keeps test processes running side by side from deleting
  // each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("tovrin_bad_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / (std::string(c.name) + ".scene.json")).string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the load reads it. With a null text no file is created, which is the "missing" case.
  if (c.text) std::ofstream(file) << c.text;
  std::vector<std::string> lines;
  // The capture holds a pointer to a local vector, so it has to be reset before the test returns.
  log::SetCapture(&lines);
  auto op = sm().LoadSceneFileAsync(file, c.name);
  Frames(2);
  log::SetCapture(nullptr);
  EXPECT_TRUE(op->IsDone()) << "a failed load completes instead of hanging";
  EXPECT_TRUE(op->failed());
  EXPECT_NE(op->error().find(c.mustMention), std::string::npos) << op->error();
  // In "unknowncomponent" object A is valid and comes before the broken B, so this also checks
  // that the part already read is thrown away.
  EXPECT_TRUE(world.FindAll<Recorder>(true).empty()) << "nothing of a broken file is kept";
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(sm().sceneCount(), 0);
  // One failure gives exactly one log line, and that line names the scene.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(c.name), std::string::npos);
  Frames(1);  // the game keeps running
  std::filesystem::remove_all(dir);
}

// Places are written as zero-based JSON paths. In "unknownmethod" the bad call is entry 0 of
// onClick, in component 1 of object 0, hence /objects/0/components/1/onClick/0. In "hugenumber"
// 1e3000 lies beyond the range of a double, whose largest value is about 1.8e308. The names become
// test name suffixes, where gtest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenes,
    ::testing::Values(
        BadScene{"missing", nullptr, "cannot be read"},
        BadScene{"notjson", "{objects: [", "not valid JSON"},
        BadScene{"hugenumber", R"({"objects":[{"name":"A","position":[1e3000,0,0]}]})", "a number too large to read"},
        BadScene{"unknowncomponent", R"({"objects":[{"name":"A","components":[{"type":"Recorder"}]},
                  {"name":"B","components":[{"type":"NoSuchThing"}]}]})", "object 'B', at /objects/1/components/0"},
        BadScene{"wrongtype", R"({"objects":[{"name":"A","components":[{"type":"Recorder","order":"high"}]}]})",
                 "/objects/0/components/0/order"},
        BadScene{"unknownfield", R"({"objects":[{"name":"A","components":[{"type":"Recorder","colour":1}]}]})",
                 "unknown field 'colour'"},
        BadScene{"missingref", R"({"objects":[{"name":"A","components":[{"type":"Recorder","target":"A/Nope"}]}]})",
                 "missing object 'A/Nope'"},
        BadScene{"unknownmethod", R"({"objects":[{"name":"A","components":[{"type":"Recorder"},
                  {"type":"Clicker","onClick":[{"target":"A","component":"Recorder","method":"Explode"}]}]}]})",
                 "/objects/0/components/1/onClick/0"},
        BadScene{"badarg", R"({"objects":[{"name":"A","components":[{"type":"Recorder"},
                  {"type":"Clicker","onClick":[{"target":"A","component":"Recorder","method":"Count","arg":"x"}]}]}]})",
                 "does not fit"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Scenes, OutOfRangeBuildIndexFails) {
  // The build list has three entries, so 17 is out of range. The operation comes back already done
  // and failed, with no frame ticked, and is not null.
  auto op = sm().LoadSceneAsync(17);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->failed());
}

TEST_F(Scenes, BindingsCallNamedOperationsWithFixedAndDynamicArguments) {
  SceneHandle s = Loaded(sm().LoadSceneFileNow(kFixtures + "/bindings.scene.json", "bindings", -1));
  ASSERT_TRUE(s.IsLoaded());
  auto* clicker = world.FindFirst<Clicker>();
  ASSERT_NE(clicker, nullptr);
  Journal().clear();
  int code = 0;
  // A listener added in code lives beside the calls bound in the scene file. It ends at 1 because
  // onValue is a separate event.
  clicker->onClick.AddListener([&] { ++code; });
  clicker->onClick.Invoke();
  // The 0.5 given here reaches the bound call and appears as the last journal entry, printed with
  // six decimals.
  clicker->onValue.Invoke(0.5f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"t.Ping", "t.Say hello", "t.Count 7", "t.Flag true",
                                                 "t.Touch Button", "t.Level 0.500000"}));
  EXPECT_EQ(code, 1);
}

TEST_F(Scenes, AFoundCallTargetIsLookedUpInEveryLoadedSceneWhenItRuns) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  SceneHandle s = Loaded(sm().LoadSceneFileNow(kFixtures + "/bindings_find.scene.json", "find", -1));
  ASSERT_TRUE(s.IsLoaded());
  // Looked up before the second load, because bindings.scene.json brings a Clicker of its own. The
  // pointer stays usable since that load adds a scene and leaves this one in place.
  auto* clicker = world.FindFirst<Clicker>();
  ASSERT_NE(clicker, nullptr);
  Journal().clear();
  // No Recorder is loaded yet, so both calls do nothing. Two invocations but one expected log
  // line: the missing target is reported once, not on each click.
  clicker->onClick.Invoke();
  clicker->onClick.Invoke();
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("no Recorder in the loaded scenes") != std::string::npos; }),
            1);
  Loaded(sm().LoadSceneFileNow(kFixtures + "/bindings.scene.json", "bindings", -1));
  Journal().clear();
  // The same binding now finds a target, so the earlier failed lookup was not remembered as final.
  clicker->onClick.Invoke();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"t.Say found"})) << "the Recorder of the other scene";
  log::SetCapture(nullptr);
}

TEST_F(Scenes, InstantiateClonesFieldsAndRemapsInnerReferences) {
  SceneHandle s = Loaded(sm().LoadSceneNow(0));
  GameObject* root = s.Get()->roots[0];
  Journal().clear();
  // Awake and OnEnable run inside this call, parent first, without a frame being ticked. The
  // journal entries carry the copied labels, so fields are filled in before Awake.
  GameObject* copy = Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  auto* rc = copy->GetComponent<Recorder>();
  EXPECT_EQ(rc->label, "root");
  ASSERT_TRUE(rc->target);
  // Comparing with the original's target rules out a plain copy of the reference. The next check
  // pins it to the clone's own first child.
  EXPECT_NE(rc->target.Get(), root->GetComponent<Recorder>()->target.Get()) << "points into the clone";
  EXPECT_EQ(rc->target.Get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(Scenes, DumpNamesComponentsAndFields) {
  Loaded(sm().LoadSceneNow(0));
  ojson dump = DumpWorld(world);
  EXPECT_EQ(dump["scenes"][0]["name"], "menu");
  EXPECT_EQ(dump["scenes"][0]["objects"][0]["components"][0]["type"], "Recorder");
  // A reference is dumped as the path of its target from the root object, the same form scene
  // files use for "target".
  EXPECT_EQ(dump["scenes"][0]["objects"][0]["components"][0]["target"], "Root/Child");
}

}  // namespace

#include "platform/engine/AssetRef.h"

namespace {

// An asset that needs no disk: it keeps the path it was asked for and counts loads. This is why
// the assets root in the test below need not exist.
struct FakeClip {
  std::string file;
  static inline int loads = 0;
  static std::shared_ptr<FakeClip> LoadAsset(const std::string& full) {
    ++loads;
    auto c = std::make_shared<FakeClip>();
    c->file = full;
    return c;
  }
};

// Holds a single reference and a list of them, so both forms are read from scene data and can be
// compared for sharing.
class ClipUser : public Component {
  TV_COMPONENT(ClipUser)
 public:
  AssetRef<FakeClip> clip;
  std::vector<AssetRef<FakeClip>> more;
  static void Reflect(Reflector<ClipUser>& r) { r.Field("clip", &ClipUser::clip).Field("more", &ClipUser::more); }
};

TEST(AssetRefs, LoadFromSceneDataResolveAgainstAssetsRootAndShare) {
  World world;
  ComponentRegistry::Get().Register<ClipUser>();
  world.sceneManager().SetAssetsRoot("/assets-root");
  // Walks through the stages by hand: the scene is created as Building, filled from JSON, then
  // taken live before its component is looked up.
  Scene& s = world.CreateScene("a", "", -1, SceneState::Building);
  const Status built = BuildSceneFromJson(world, s,
                                          json::parse(R"({"objects":[{"name":"A","components":[{"type":"ClipUser",
                                   "clip":"sounds/click.wav","more":["sounds/click.wav", null]}]}]})"),
                                          "a", "");
  ASSERT_TRUE(built.ok()) << built.error();
  world.GoLive(s);
  auto* u = world.FindFirst<ClipUser>();
  // Reset after the build, so a final count of 1 also shows that the asset is loaded at the first
  // Get and not while the scene is built.
  FakeClip::loads = 0;
  ASSERT_NE(u->clip.Get(), nullptr);
  EXPECT_EQ(u->clip.Get()->file, "/assets-root/sounds/click.wav");
  EXPECT_EQ(u->more[0].Get(), u->clip.Get()) << "one load per path";
  EXPECT_EQ(FakeClip::loads, 1);
  // A JSON null in the list keeps its place as an empty reference, whose Get gives null.
  EXPECT_EQ(u->more[1].Get(), nullptr);
}


// An unload never waits behind a held load: it runs at the next scene step,
// whichever was asked first, and the old scene's sequences stop there.
struct StepOrderCase {
  const char* name;
  bool unloadFirst;
};

class SceneStepOrder : public Scenes, public ::testing::WithParamInterface<StepOrderCase> {};

TEST_P(SceneStepOrder, UnloadRunsAtTheNextStepWhileALoadIsHeld) {
  struct Ticker : Component {
    int ticks = 0;
    Sequence IE_Loop() {
      for (;;) {
        ++ticks;
        co_await NextFrame{};
      }
    }
  };
  SceneHandle old = Loaded(sm().LoadSceneNow(0));
  auto& ticker = old.Get()->roots[0]->AddComponent<Ticker>();
  ticker.StartSequence(ticker.IE_Loop());
  // The raw reference to the ticker dangles after the unload, whereas a Ref turns null and can
  // still be asked.
  Ref<Ticker> tickerRef(&ticker);
  AsyncOperationPtr load, unload;
  // Request and hold belong together: the flag has to be off before a frame is ticked, or the load
  // would complete.
  auto holdLoad = [&] {
    load = sm().LoadSceneAsync(1);
    load->allowSceneActivation = false;
  };
  if (GetParam().unloadFirst) {
    unload = sm().UnloadSceneAsync(old);
    holdLoad();
  } else {
    holdLoad();
    unload = sm().UnloadSceneAsync(old);
  }
  ASSERT_NE(unload, nullptr);
  // A single frame must be enough for the unload in both orders, even though the held load was
  // asked for first in one of them.
  Frames(1);
  EXPECT_TRUE(unload->IsDone());
  EXPECT_FALSE(old.IsValid());
  EXPECT_EQ(tickerRef.Get(), nullptr);
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
  Frames(3);
  EXPECT_FALSE(load->IsDone()) << "the load stays held";
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  // The old scene is gone and the held one does not count yet, so the world has no scenes in
  // between.
  EXPECT_EQ(sm().sceneCount(), 0);
  load->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(load->IsDone());
  EXPECT_TRUE(load->scene().IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Orders, SceneStepOrder,
                         ::testing::Values(StepOrderCase{"HeldLoadThenUnload", false},
                                           StepOrderCase{"UnloadThenHeldLoad", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenes, LoadsBehindAHeldLoadStillWaitForIt) {
  auto held = sm().LoadSceneAsync(0);
  held->allowSceneActivation = false;
  // This load is not held itself. It waits solely because of its place in the queue.
  auto next = sm().LoadSceneAsync(1);
  Frames(3);
  EXPECT_FALSE(held->IsDone());
  EXPECT_FALSE(next->IsDone()) << "loads complete in the order they were asked for";
  held->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(held->IsDone());
  EXPECT_FALSE(next->IsDone()) << "one completion per scene step";
  Frames(1);
  EXPECT_TRUE(next->IsDone());
  // Scene indices follow the order of completion, which here is also the order of the requests.
  EXPECT_EQ(sm().GetSceneAt(0), held->scene());
  EXPECT_EQ(sm().GetSceneAt(1), next->scene());
}

}  // namespace

// A build list outside the assets root (a fixture level's) finds its own
// scenes beside it and the rest (the menu) under the assets root; the
// assets root's own list keeps its relative entries.
TEST(BuildListEntries, AreLookedUpBesideTheListThenUnderTheAssetsRoot) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "tovrin_build_list_entries";
  // The directory name is fixed, so leftovers of an interrupted run are removed first.
  fs::remove_all(dir);
  fs::create_directories(dir / "assets" / "scenes");
  fs::create_directories(dir / "level" / "scenes");
  std::ofstream(dir / "assets" / "scenes" / "menu.scene.json") << R"({"objects": []})";
  std::ofstream(dir / "level" / "scenes" / "own.scene.json") << R"({"objects": []})";
  const std::string assets = (dir / "assets").string(), list = (dir / "level" / "build_list.json").string();
  std::ofstream(list) << R"({"scenes": ["scenes/menu.scene.json", "scenes/own.scene.json"]})";
  World world;
  SceneManager& sm = world.sceneManager();
  sm.SetAssetsRoot(assets);
  ASSERT_TRUE(sm.LoadBuildList(list).ok());
  ASSERT_EQ(sm.buildList().size(), 2u);
  // Nothing lies at level/scenes/menu.scene.json, so this entry falls back to the assets root and
  // keeps its relative text. The other one exists beside the list and is stored as a full path.
  EXPECT_EQ(sm.buildList()[0].path, "scenes/menu.scene.json");
  // weakly_canonical resolves symbolic links, which matters where the temp directory is itself a
  // link and the plain path would differ.
  EXPECT_EQ(sm.buildList()[1].path, fs::weakly_canonical(dir / "level" / "scenes" / "own.scene.json").string());
  EXPECT_EQ(sm.buildList()[1].name, "own");
  EXPECT_TRUE(sm.LoadSceneNow(1).ok());
  // For a list in the assets root both lookup places are the same directory, and the entry stays
  // relative.
  EXPECT_EQ(SceneManager::BuildListEntryPath(assets + "/build_list.json", assets, "scenes/menu.scene.json"),
            "scenes/menu.scene.json");
  fs::remove_all(dir);
}
namespace {

// Packed bool arrays read, dump and clone like any other array; a bad
// element fails naming its index and leaves the field as it was.
TEST(BoolArrays, LoadDumpCloneAndRefuseABadElement) {
  // std::vector<bool> packs its elements and hands out proxies in place of bool references, so
  // code written for ordinary vectors does not simply carry over to it.
  LoadContext ctx;
  std::vector<bool> flags{true};
  ASSERT_TRUE(FieldTraits<std::vector<bool>>::Load(json::parse("[true, false, true]"), flags, ctx));
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
  DumpContext dump;
  EXPECT_EQ(FieldTraits<std::vector<bool>>::Dump(flags, dump).dump(), "[true,false,true]");
  CloneContext clone;
  std::vector<bool> copy;
  FieldTraits<std::vector<bool>>::Clone(copy, flags, clone);
  EXPECT_EQ(copy, flags);

  ctx.jsonPath = "/code";
  // Element 0 is valid and element 1 is not. The field must still hold its three old values, so it
  // can't be overwritten until the whole array has been read.
  EXPECT_FALSE(FieldTraits<std::vector<bool>>::Load(json::parse("[true, 2]"), flags, ctx));
  EXPECT_NE(ctx.error.find("/code/1"), std::string::npos) << ctx.error;
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
  // A fresh context, since ctx still carries the error of the failed load.
  LoadContext nullCtx;
  // null counts as a valid value and empties the array, unlike a bad element, which leaves it
  // alone.
  EXPECT_TRUE(FieldTraits<std::vector<bool>>::Load(json(nullptr), flags, nullCtx));
  EXPECT_TRUE(flags.empty());
}

}  // namespace
