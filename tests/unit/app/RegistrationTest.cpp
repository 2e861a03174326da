/*
 * Calls each registration function twice and compares snapshots of the component registry taken
 * after each call. The registry is shared by the whole process, so earlier cases may have filled
 * it already; the test therefore compares the first call with the second and not with an empty
 * registry.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "app/FixtureRegistration.h"
#include "app/Registration.h"
#include "audio/RegisterGameAudio.h"
#include "core/RegisterCore.h"
#include "gui/RegisterGui.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/engine/Reflection.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/ui/RegisterUI.h"
#include "puzzles/RegisterPuzzles.h"
#include "services/RegisterServices.h"
#include "world/RegisterWorld.h"

using namespace tv;

namespace {

// Every registered name with the address of its entry and of its first
// operation: a second call must neither add, drop nor rebuild an entry
// (scenes and scripts hold on to them).
using Entry = std::pair<const ComponentType*, const void*>;
std::map<std::string, Entry> Snapshot() {
  std::map<std::string, Entry> out;
  for (const std::string& name : ComponentRegistry::Get().Names()) {
    const ComponentType* type = ComponentRegistry::Get().Find(name);
    // An empty container has no first element to take the address of, so null stands for "no
    // operations".
    out[name] = {type, type->methods.empty() ? nullptr : &*type->methods.begin()};
  }
  return out;
}

struct RegisterCase {
  const char* name;
  // A plain function without arguments, so the table can hold the registration functions directly.
  void (*call)();
  const char* registers;  // one type the call must have registered
};

class RegisterTwice : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterTwice, SecondCallChangesNothing) {
  GetParam().call();
  const auto first = Snapshot();
  // Without this check a function that registers nothing would pass, since two unchanged snapshots
  // are equal.
  ASSERT_TRUE(first.count(GetParam().registers)) << GetParam().registers;
  GetParam().call();
  // Compares addresses, not contents: an entry rebuilt elsewhere with the same name and operations
  // still fails.
  EXPECT_EQ(Snapshot(), first);
}

// "All" and the single groups may overlap; each case checks one type name that its own call has to
// provide.
INSTANTIATE_TEST_SUITE_P(
    Each, RegisterTwice,
    ::testing::Values(RegisterCase{"Graphics", RegisterGraphicsComponents, "Camera"},
                      RegisterCase{"UI", RegisterUIComponents, "Button"},
                      RegisterCase{"Physics", RegisterPhysicsComponents, "BoxCollider"},
                      RegisterCase{"Audio", RegisterAudioComponents, "AudioSource"},
                      RegisterCase{"Core", RegisterCoreComponents, "GameSettings"},
                      RegisterCase{"GameAudio", RegisterGameAudioComponents, "AudioManager"},
                      RegisterCase{"Services", RegisterServiceComponents, "Analytics"},
                      RegisterCase{"Gui", RegisterGuiComponents, "GameGUI"},
                      RegisterCase{"Puzzles", RegisterPuzzleComponents, "PuzzleManager"},
                      RegisterCase{"World", RegisterWorldComponents, "PlayerController"},
                      RegisterCase{"All", RegisterAllComponents, "Text"},
                      RegisterCase{"Fixtures", RegisterFixtureComponents, "DemoProbe"}),
    [](const ::testing::TestParamInfo<RegisterCase>& info) { return std::string(info.param.name); });

}  // namespace
