/*
 * Plays a door's sounds and swings it open over several frames. Open starts the IE_Open sequence,
 * which first attaches the extra objects, then starts the clip, then turns the door a little each
 * frame. Missing clips or a missing source cost only the sound.
 */
#include "world/Door.h"

#include "audio/AudioGame.h"
#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Scalar.h"

namespace tv {

void Door::Start() { FindParts(); }

void Door::FindParts() {
  _transform = &gameObject();
  if (!_source) _source = GetComponent<AudioSource>();
}

void Door::PlayOwn(AudioItem item) {
  FindParts();
  AudioSource* source = _source.Get();
  if (!source) {
    if (!_reportedSource) {
      _reportedSource = true;
      LogWarning("Door '", gameObject().name, "': no AudioSource on its object for _source; the door is silent");
    }
    return;
  }
  source->SetClip(item.clip);
  source->SetVolume(item.volumeScale);
  source->Play();
}

void Door::Unlock() {
  if (AudioGame* clips = AudioGame::Instance()) PlayOwn(clips->doorUnlock);
}

void Door::Open() { StartSequence(IE_Open()); }

Sequence Door::IE_Open() {
  FindParts();
  for (size_t i = 0; i < rotateObjects.size(); ++i) {
    if (GameObject* attached = rotateObjects[i].Get())
      attached->transform().SetParent(&transform(), true);
    else
      LogWarning("Door '", gameObject().name, "': rotateObjects[", i, "] is empty; skipped");
  }
  if (AudioGame* clips = AudioGame::Instance()) PlayOwn(clips->doorOpen);
  const Quaternion start = transform().localRotation();
  // Multiplying on the right turns about the door's own axis, relative to its pose at the start.
  const Quaternion end = start * Quaternion::AngleAxis(angle, Vector3::Forward());
  float t = 0.0f;
  // At 0.02 s a frame t grows by 0.005, about 200 frames in all. Clamp01 makes the last step land
  // on end even when t overshoots 1.
  do {
    t += Time::deltaTime * OPEN_RATE;
    transform().SetLocalRotation(Quaternion::Slerp(start, end, Clamp01(t)));
    co_await EndOfFrame{};
  } while (t < 1.0f);
}

}  // namespace tv
