/*
 * Checks the event name against the table of Analytics operations once at creation, and lets the
 * first player entry use that stored answer to decide whether to send.
 */
#include "world/OnTriggerAnalyticsLogEvent.h"

#include "platform/base/Log.h"
#include "services/Analytics.h"

namespace tv {

bool OnTriggerAnalyticsLogEvent::NamesOperation(const std::string& name) {
  for (const Analytics::NamedOperation& op : Analytics::NamedOperations())
    if (op.operation == name) return true;
  return false;
}

void OnTriggerAnalyticsLogEvent::Awake() {
  _known = NamesOperation(_eventName);
  if (!_known)
    LogWarning("OnTriggerAnalyticsLogEvent '", gameObject().name, "': _eventName '", _eventName,
               "' names no Analytics operation; entering it sends nothing");
}

void OnTriggerAnalyticsLogEvent::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag(PLAYER_TAG) || _isTriggered) return;
  // Set before the name and the Analytics instance are checked, so an entry that sends nothing
  // still uses up the volume.
  _isTriggered = true;
  if (!_known) return;
  if (Analytics* analytics = Analytics::Instance()) analytics->LogByName(_eventName);
}

}  // namespace tv
