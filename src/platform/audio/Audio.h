#pragma once
// Audio: the process-wide audio device that every AudioSource plays on, and
// where generated sound files are found.
//
// The application installs its device at start-up (SDL2_mixer output in
// windowed runs, the null device headless) and shuts it down before its world
// goes. Until a device is installed, Device() makes a null device whose clock
// is the game time (Time::time), so tests hear "nothing" but can read what was
// played from NullAudioDevice::Installed()->Events().
//
// Installing or shutting down a device invalidates every source id made on
// the one before; AudioSource notices through Generation() and makes a new
// source on the new device at its next use (see AudioSource.h).
//
// Generated assets: a scene path "generated/sounds/x.wav" names a file the
// build writes (tools/asset-gen); the folder it is found in is the engine's
// generated assets root (platform/engine/AssetPath.h), which
// SetGeneratedRoot() sets. ResolveGenerated() maps full paths into it.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/AssetPath.h"

namespace tv {

class Audio {
 public:
  // The path prefix, below the assets root, of files the build generates.
  static constexpr const char* GENERATED_PREFIX = GENERATED_ASSETS_PREFIX;

  // The installed device; never fails (a null device is made when none is).
  static AudioDevice& Device();
  // The installed device or null; never makes one (teardown paths).
  static AudioDevice* Installed();
  // Replaces the installed device (the old one is destroyed with its
  // sources). A null pointer installs a fresh null device on the game clock.
  static void Install(std::unique_ptr<AudioDevice> device);
  // Destroys the installed device; the next Device() makes a fresh null one.
  static void Shutdown();
  // Changes whenever a device is installed or shut down.
  static std::uint64_t Generation();

  // The engine's generated assets root (SetGeneratedAssetsRoot); empty (the
  // default) leaves "generated/..." paths under the assets root.
  static void SetGeneratedRoot(std::string directory);
  static const std::string& GeneratedRoot();
  // `fullPath` as resolved against the assets root (or a bare relative
  // path): when its part below the assets root starts with GENERATED_PREFIX
  // and a generated root is set, the same file below the generated root;
  // otherwise `fullPath` unchanged.
  static std::string ResolveGenerated(const std::string& fullPath);
};

}  // namespace tv
