#pragma once
// Shared set-up for the component-level physics tests: a World with its
// PhysicsSystem, registered component types, clean input state, and a
// component that journals the trigger callbacks it receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/input/Input.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/ui/RegisterUI.h"

namespace tv::test {

inline std::vector<std::string>& TriggerJournal() {
  static std::vector<std::string> journal;
  return journal;
}

// Appends "<object>.enter <other>" / "<object>.exit <other>".
class TriggerRecorder : public Component {
 protected:
  void OnTriggerEnter(GameObject& other) override { TriggerJournal().push_back(gameObject().name + ".enter " + other.name); }
  void OnTriggerExit(GameObject& other) override { TriggerJournal().push_back(gameObject().name + ".exit " + other.name); }
};

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : ", ") + l;
  return out;
}

constexpr float DT = 1.0f / 60.0f;

struct PhysicsHarness {
  PhysicsHarness() {
    RegisterGraphicsComponents();
    RegisterUIComponents();
    RegisterPhysicsComponents();
    Input::Reset();
    TriggerJournal().clear();
  }
  ~PhysicsHarness() { Input::Reset(); }

  // Drains the journal.
  std::string Events() {
    std::string out = Joined(TriggerJournal());
    TriggerJournal().clear();
    return out;
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(DT);
  }

  // A player: a controller without gravity (unless asked) and a camera child.
  FirstPersonController& MakePlayer(Vector3 feet, float gravity = 0.0f, const char* name = "P") {
    GameObject& go = world.CreateObject(name);
    go.tag = "Player";
    go.transform().SetPosition(feet);
    go.SetActive(false);
    auto& c = go.AddComponent<FirstPersonController>();
    c.gravity = gravity;
    go.SetActive(true);
    return c;
  }

  World world;
  std::unique_ptr<PhysicsSystem> physics = PhysicsSystem::Install(world);
};

class PhysicsComponentTest : public ::testing::Test, public PhysicsHarness {};

}  // namespace tv::test
