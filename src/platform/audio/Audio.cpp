/*
 * Owns the single audio device of the process and a counter that tells users when it was replaced.
 * Device() fills an empty slot on demand, while Installed() only looks. Each path that changes the
 * slot also raises the counter, which is how holders of source ids learn that those ids have
 * lapsed.
 */
#include "platform/audio/Audio.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace tv {

namespace {

struct AudioState {
  std::unique_ptr<AudioDevice> device;
  // Starts at 1 so that the 0 held by a fresh AudioSource matches no device.
  std::uint64_t generation = 1;
};

AudioState& State() {
  static AudioState state;
  return state;
}

std::unique_ptr<AudioDevice> GameTimeNullDevice() {
  return AudioDevice::CreateNull([] { return Time::time; });
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

AudioDevice& Audio::Device() {
  AudioState& s = State();
  if (!s.device) {
    s.device = GameTimeNullDevice();
    // Making the fallback counts as a change too, so read Generation() after Device(), not before.
    ++s.generation;
  }
  return *s.device;
}

AudioDevice* Audio::Installed() { return State().device.get(); }

void Audio::Install(std::unique_ptr<AudioDevice> device) {
  AudioState& s = State();
  s.device = device ? std::move(device) : GameTimeNullDevice();
  ++s.generation;
}

void Audio::Shutdown() {
  AudioState& s = State();
  s.device.reset();
  ++s.generation;
}

std::uint64_t Audio::Generation() { return State().generation; }

void Audio::SetGeneratedRoot(std::string directory) { SetGeneratedAssetsRoot(std::move(directory)); }

const std::string& Audio::GeneratedRoot() { return GeneratedAssetsRoot(); }

std::string Audio::ResolveGenerated(const std::string& fullPath) {
  const std::string& generated = GeneratedAssetsRoot();
  if (generated.empty()) return fullPath;
  const std::string prefix = GENERATED_PREFIX;
  std::string below = fullPath;
  const std::string root = World::HasCurrent() ? World::Current().sceneManager().assetsRoot() : std::string("assets");
  // The added slash keeps a sibling such as "assets2/x.wav" from matching the root "assets".
  if (!root.empty() && StartsWith(fullPath, root + "/")) below = fullPath.substr(root.size() + 1);
  if (!StartsWith(below, prefix)) return fullPath;
  // If the prefix is "generated/" and the generated root is "out", "assets/generated/sounds/x.wav"
  // becomes "out/sounds/x.wav".
  return generated + "/" + below.substr(prefix.size());
}

}  // namespace tv
