#pragma once
// OnTriggerAnalyticsLogEvent: a volume that sends one analytics event. The
// first time the player (tag "Player") enters it, `_isTriggered` is set and
// the Analytics operation named `_eventName` ("LogBeforeStairs", ...) is
// invoked on the single Analytics instance; later entries do nothing. A
// name that matches no operation is reported once when the volume is
// created, and entering then sends and logs nothing. Main thread only.
#include <string>

#include "platform/engine/Reflection.h"

namespace tv {

class OnTriggerAnalyticsLogEvent : public Component {
  TV_COMPONENT(OnTriggerAnalyticsLogEvent)
 public:
  static constexpr const char* PLAYER_TAG = "Player";

  std::string _eventName;
  bool _isTriggered = false;

  // `name` is one of Analytics' argument-less operations.
  static bool NamesOperation(const std::string& name);

  static void Reflect(Reflector<OnTriggerAnalyticsLogEvent>& r) {
    r.Field("_eventName", &OnTriggerAnalyticsLogEvent::_eventName)
        .Field("_isTriggered", &OnTriggerAnalyticsLogEvent::_isTriggered);
  }

 protected:
  void Awake() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  bool _known = false;
};

}  // namespace tv
