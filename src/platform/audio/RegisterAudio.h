#pragma once
// The audio module's components (AudioSource). Called once by the
// application at start-up and by tests in their set-up; idempotent.
namespace tv {

void RegisterAudioComponents();

}  // namespace tv
