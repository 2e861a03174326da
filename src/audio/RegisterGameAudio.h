#pragma once
// The audio subsystem's components (AudioManager, AudioMenu, AudioGame,
// EnvironmentAudio), and the engine's AudioSource they use. Called by the
// application at start-up and by tests in their set-up; idempotent.
namespace tv {

void RegisterGameAudioComponents();

}  // namespace tv
