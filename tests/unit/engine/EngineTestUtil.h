/*
 * Lets lifecycle tests compare callback order as plain lists of strings. A scene's JSON or a test
 * sets the component's fields, the engine calls its overrides, and these append to one journal
 * that outlives each test, so tests clear it themselves. Registration has to come before a scene
 * naming the component is built.
 */
#pragma once
// A recording component for lifecycle tests: every callback appends
// "<name>.<Callback>" to a shared journal.
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace tv::test {

// A static local in an inline function is one object for the whole program, even when several
// source files include this header.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
  TV_COMPONENT(Recorder)
 public:
  std::string label = "r";
  int order = 0;
  bool disableInAwake = false;
  Ref<GameObject> target;
  int ExecutionOrder() const override { return order; }
  static void Reflect(Reflector<Recorder>& r) {
    r.Field("label", &Recorder::label).Field("order", &Recorder::order).Field("disableInAwake", &Recorder::disableInAwake)
        .Field("target", &Recorder::target).Method("Ping", &Recorder::Ping).Method("Say", &Recorder::Say)
        .Method("Count", &Recorder::Count).Method("Level", &Recorder::Level).Method("Flag", &Recorder::Flag)
        .Method("Touch", &Recorder::Touch);
  }
  void Ping() { Log("Ping"); }
  void Say(std::string s) { Log("Say " + s); }
  void Count(int n) { Log("Count " + std::to_string(n)); }
  void Level(float f) { Log("Level " + std::to_string(f)); }
  void Flag(bool b) { Log(std::string("Flag ") + (b ? "true" : "false")); }
  void Touch(GameObject* g) { Log("Touch " + (g ? g->name : std::string("null"))); }
  // The label is read at the time of the call, so renaming a component affects only later entries.
  void Log(const std::string& what) { Journal().push_back(label + "." + what); }

  int updates = 0;

 protected:
  void Awake() override {
    Log("Awake");
    if (disableInAwake) SetEnabled(false);
  }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  // Counted, not logged, so that running many frames does not flood the journal.
  void Update() override { ++updates; }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
};

inline void RegisterTestComponents() { ComponentRegistry::Get().Register<Recorder>(); }

inline void Frames(World& w, int n, float dt = 1.0f / 60.0f) {
  for (int i = 0; i < n; ++i) w.Tick(dt);
}

}  // namespace tv::test
