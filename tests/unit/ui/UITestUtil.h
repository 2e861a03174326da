#pragma once
// Shared pieces of the UI tests: a probe that journals the pointer events it
// is configured to handle, a simple camera source, and a fixture that loads
// scene files from tests/fixtures/scenes/ui through the real loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RegisterUI.h"
#include "platform/ui/UICameraSource.h"
#include "platform/ui/UISystem.h"

namespace tv::test {

inline std::vector<std::string>& UIJournal() {
  static std::vector<std::string> j;
  return j;
}

inline const char* KindName(PointerEventKind k) {
  switch (k) {
    case PointerEventKind::Enter: return "Enter";
    case PointerEventKind::Exit: return "Exit";
    case PointerEventKind::Down: return "Down";
    case PointerEventKind::Up: return "Up";
    case PointerEventKind::Click: return "Click";
    case PointerEventKind::BeginDrag: return "BeginDrag";
    case PointerEventKind::Drag: return "Drag";
    case PointerEventKind::EndDrag: return "EndDrag";
  }
  return "?";
}

// Journal line: "<label>.<Kind>", Down adds "<pressed object>", pointers other
// than 0 add "#id".
inline std::string Line(const std::string& label, const PointerEventData& e) {
  std::string s = label + "." + KindName(e.kind);
  if (e.kind == PointerEventKind::Down) {
    GameObject* p = e.pressedObject.Get();
    s += "<" + (p ? p->name : std::string("null")) + ">";
  }
  if (e.pointerId != 0) s += "#" + std::to_string(e.pointerId);
  return s;
}

// Handles exactly the kinds listed in `kinds` ("enter,exit,down,up,click,
// begindrag,drag,enddrag" or "all"), through an EventTrigger-like filter on
// the interfaces it implements: an unlisted kind is not handled, so events of
// that kind bubble past it.
class UIProbe : public Component {
  TV_COMPONENT(UIProbe)
 public:
  std::string label = "probe";
  std::string kinds = "all";
  std::vector<PointerEventData> received;
  static void Reflect(Reflector<UIProbe>& r) { r.Field("label", &UIProbe::label).Field("kinds", &UIProbe::kinds); }
};

// The probe registers an EventTrigger on its object at Awake with listeners
// for its kinds, which is how code adds handlers at run time.
void AttachProbes(World& world);

class TestCamera : public Component, public UICameraSource {
  TV_COMPONENT(TestCamera)
 public:
  bool on = true;
  float fieldOfView = 60.0f;
  static void Reflect(Reflector<TestCamera>& r) { r.Field("on", &TestCamera::on).Field("fieldOfView", &TestCamera::fieldOfView); }
  bool UICameraEnabled() const override { return on; }
  Matrix4 UIViewProjection() const override {
    const float aspect = float(Input::screenWidth()) / float(Input::screenHeight());
    return Matrix4::Perspective(fieldOfView, aspect, 0.1f, 100.0f) *
           Matrix4::ViewFromPose(transform().position(), transform().rotation());
  }
  ViewportRect UIViewport() const override { return ViewportRect{}; }
};

class UIFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads tests/fixtures/scenes/ui/<file>; fails the test on a load error.
  SceneHandle Load(const std::string& file);
  GameObject* Find(const std::string& path);
  template <typename T> T* Get(const std::string& path) {
    GameObject* g = Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  void Frame() { world.Tick(1.0f / 60.0f); }
  void Touch(std::int64_t id, TouchPhase phase, float x, float y) { Input::InjectTouch(id, phase, Vector2{x, y}); }

  World world;
  std::unique_ptr<UISystem> ui;
  SceneHandle scene;
};

inline const std::string kUIFixtures = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/ui";

}  // namespace tv::test
