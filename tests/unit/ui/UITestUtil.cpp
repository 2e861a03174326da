/*
 * Prepares a world with a UI system and clean input, loads scene files into it, and turns the
 * probes found there into pointer listeners. Component types are registered in SetUp because the
 * loader needs them before any scene is read. Each load ends by attaching the probes, whose
 * listeners write to the probe's own list and to the shared journal.
 */
#include "UITestUtil.h"

#include <sstream>

#include "platform/engine/SceneLoader.h"
#include "platform/ui/EventTrigger.h"

namespace tv::test {

namespace {
// Items are compared whole and without trimming: "begindrag" does not match "drag", and "down, up"
// would miss "up" because of the space.
bool Wants(const std::string& kinds, const char* name) {
  if (kinds == "all") return true;
  std::stringstream ss(kinds);
  std::string item;
  while (std::getline(ss, item, ','))
    if (item == name) return true;
  return false;
}
}  // namespace

void AttachProbes(World& world) {
  static const std::pair<const char*, PointerEventKind> KINDS[] = {
      {"enter", PointerEventKind::Enter},         {"exit", PointerEventKind::Exit},
      {"down", PointerEventKind::Down},           {"up", PointerEventKind::Up},
      {"click", PointerEventKind::Click},         {"begindrag", PointerEventKind::BeginDrag},
      {"drag", PointerEventKind::Drag},           {"enddrag", PointerEventKind::EndDrag}};
  for (UIProbe* p : world.FindAll<UIProbe>(true)) {
    auto& trigger = p->gameObject().AddComponent<EventTrigger>();
    // The listener looks the probe up at each event through this reference, so an event after the
    // probe's destruction is ignored.
    Ref<UIProbe> ref(p);
    for (auto& [name, kind] : KINDS)
      if (Wants(p->kinds, name))
        trigger.AddListener(kind, [ref](const PointerEventData& e) {
          if (UIProbe* probe = ref.Get()) {
            probe->received.push_back(e);
            UIJournal().push_back(Line(probe->label, e));
          }
        });
  }
}

void UIFixture::SetUp() {
  RegisterUIComponents();
  ComponentRegistry::Get().Register<UIProbe>();
  ComponentRegistry::Get().Register<TestCamera>();
  Input::Reset();
  Input::SetScreenSize(1280, 720);
  // The journal is static and would otherwise still hold the previous test's events.
  UIJournal().clear();
  world.sceneManager().SetAssetsRoot(kUIFixtures);
  ui = std::make_unique<UISystem>(world);
}

void UIFixture::TearDown() {
  ui.reset();
  Input::Reset();
}

SceneHandle UIFixture::Load(const std::string& file) {
  const Result<SceneHandle> loaded = world.sceneManager().LoadSceneFileNow(kUIFixtures + "/" + file, file, -1);
  // Not fatal: after a failed load the test continues with an empty handle.
  EXPECT_TRUE(loaded.ok()) << loaded.error();
  scene = loaded.value_or(SceneHandle{});
  AttachProbes(world);
  return scene;
}

GameObject* UIFixture::Find(const std::string& path) {
  // Only the first name is looked up in the world; the rest is resolved below it.
  // "Canvas/HUD/Pause" finds "Canvas", then "HUD/Pause" under its transform.
  size_t slash = path.find('/');
  GameObject* root = world.FindObject(path.substr(0, slash), true);
  if (!root || slash == std::string::npos) return root;
  Transform* t = root->transform().Find(path.substr(slash + 1));
  return t ? &t->gameObject() : nullptr;
}

}  // namespace tv::test
