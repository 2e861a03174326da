// A scene file as a user, a mod or a broken tool may write it: building it
// never crashes; a file that builds goes live (Awake, OnEnable) and is torn
// down cleanly with its world.
#include "SceneFuzzSupport.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  const fuzz::SceneFuzzSetup& setup = fuzz::SceneFuzzSetup::Get();
  setup.Prepare(data, size);
  World world;
  world.sceneManager().SetAssetsRoot(TOVRIN_SOURCE_DIR "/assets");
  (void)world.sceneManager().LoadSceneFileNow(setup.sceneFile, "input", -1);
  Services::Shutdown();
  return 0;
}
