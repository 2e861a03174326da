#pragma once
// Door: a lockable door that swings about its own local z axis. Unlock()
// only plays doorUnlock; Open() (IE_Open) takes `rotateObjects` along (re-
// parented under the door, keeping their world poses), plays doorOpen and
// turns the door `angle` degrees in four seconds (t += deltaTime / 4).
//
// Both clips play on the AudioSource of the door's own object at the clip's
// volume scale, not through AudioManager, so they are heard whatever the
// sound option. The source is found when the door first becomes active (or
// at the first clip, if that comes sooner). Without a source the door is
// silent (one line) and still swings; empty rotateObjects entries are
// skipped with a line. Main thread only; the sequence belongs to the door.
#include <vector>

#include "audio/AudioItem.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"

namespace tv {

class Door : public Component {
  TV_COMPONENT(Door)
 public:
  static constexpr float OPEN_RATE = 0.25f;  // of the swing per second

  float angle = 45.0f;  // degrees about the local z axis
  std::vector<Ref<GameObject>> rotateObjects;
  Ref<AudioSource> _source;   // found at first activation
  Ref<GameObject> _transform;  // the door itself

  void Unlock();
  void Open();
  Sequence IE_Open();

  static void Reflect(Reflector<Door>& r) {
    r.Field("angle", &Door::angle)
        .Field("rotateObjects", &Door::rotateObjects)
        .Method("Unlock", &Door::Unlock)
        .Method("Open", &Door::Open);
  }

 protected:
  void Start() override;

 private:
  void PlayOwn(AudioItem item);
  void FindParts();
  bool _reportedSource = false;
};

}  // namespace tv
