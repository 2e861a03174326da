#pragma once
// Set-up shared by the two scene targets: every component registered, the
// game's services on their quiet twins (memory store, no network, no
// analytics), and a scratch file the input is written to, since scene files
// are read from disk.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/Registration.h"
#include "core/GameSettings.h"
#include "platform/base/Config.h"
#include "platform/http/NullHttpClient.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "services/Services.h"

namespace tv::fuzz {

struct SceneFuzzSetup {
  std::filesystem::path dir;
  std::string sceneFile;

  SceneFuzzSetup() {
    Quiet();
    // The environment outranks the configuration file the application loads.
    ::setenv("TOVRIN_ANALYTICS", "off", 1);
    ::setenv("TOVRIN_SETTINGS_SERVER", "", 1);
    dir = std::filesystem::temp_directory_path() / ("tovrin-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("TOVRIN_DATA_DIR", dir.c_str(), 1);
    sceneFile = (dir / "input.scene.json").string();
    Check(Config::Global().LoadFile(Config::DefaultPath()).ok(), "the configuration loads");
    GameSettings::SetStoreFactory([](const std::string&) { return std::make_unique<MemoryPreferencesStore>(); });
    RegisterAllComponents();
  }
  ~SceneFuzzSetup() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Writes the input as the scene file and gives every run a fresh client
  // (the application shuts the last one down when it ends).
  void Prepare(const std::uint8_t* data, std::size_t size) const {
    std::ofstream(sceneFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                     static_cast<std::streamsize>(size));
    Services::SetHttp(std::make_shared<NullHttpClient>());
  }

  static SceneFuzzSetup& Get() {
    static SceneFuzzSetup setup;
    return setup;
  }
};

}  // namespace tv::fuzz
