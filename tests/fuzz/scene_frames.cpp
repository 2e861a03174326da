// A scene file through the whole game, headless: loaded as with
// --scene FILE and played for a few frames with every engine system
// (input, physics, UI, rendering on the null device, audio), then shut
// down. Nothing crashes, whatever the file holds.
#include "SceneFuzzSupport.h"
#include "app/App.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  const fuzz::SceneFuzzSetup& setup = fuzz::SceneFuzzSetup::Get();
  setup.Prepare(data, size);
  CommandLine cl;
  cl.headless = true;
  cl.fixedStep = true;
  cl.frames = 4;
  cl.logLevel = "off";
  cl.scene = setup.sceneFile;
  cl.assetsDir = TOVRIN_SOURCE_DIR "/assets";
  cl.dataDir = setup.dir.string();
  App app(cl);
  (void)app.Run();
  return 0;
}
