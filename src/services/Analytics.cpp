/*
 * Turns named progress events into a queue that is drained by at most one event per frame. A table
 * ties each operation name to its event text and its method, and it serves reflection, lookup by
 * name and the method bodies alike. The Log methods hand their event to Queue; Start asks the
 * service whether it is ready, and Update sends only after a positive answer. That answer arrives
 * through shared state, the one thing the readiness callback touches.
 */
#include "services/Analytics.h"

#include <array>

#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "services/Services.h"

namespace tv {
namespace {

// A method without a row here would get an empty event, which Queue drops silently. The array size
// must match the rows: a spare element would hold empty names and a null method pointer, which
// LogByName would call for an empty name.
constexpr std::array<Analytics::NamedOperation, 20> OPERATIONS = {{
    {"LogMainMenu", "main_menu", &Analytics::LogMainMenu},
    {"LogStartGameplay", "gameplay_start", &Analytics::LogStartGameplay},
    {"LogMoveJoystick", "move_joystick", &Analytics::LogMoveJoystick},
    {"LogLookJoystick", "look_joystick", &Analytics::LogLookJoystick},
    {"LogBeforeStairs", "tutorial_before_stairs", &Analytics::LogBeforeStairs},
    {"LogAfterStairs", "tutorial_after_stairs", &Analytics::LogAfterStairs},
    {"LogTutorialPuzzleEnter", "tutorial_puzzle_enter", &Analytics::LogTutorialPuzzleEnter},
    {"LogTutorialPuzzleTap", "tutorial_puzzle_tap", &Analytics::LogTutorialPuzzleTap},
    {"LogTutorialPuzzleLineCompleted", "tutorial_puzzle_line_completed", &Analytics::LogTutorialPuzzleLineCompleted},
    {"LogTutorialPuzzleExit", "tutorial_puzzle_exit", &Analytics::LogTutorialPuzzleExit},
    {"LogFirstLevelLoaded", "first_level_loaded", &Analytics::LogFirstLevelLoaded},
    {"LogFirstLevelButtonsTapped", "first_level_buttons_tapped", &Analytics::LogFirstLevelButtonsTapped},
    {"LogFirstLevelButtonsCompleted", "first_level_buttons_completed", &Analytics::LogFirstLevelButtonsCompleted},
    {"LogFirstLevelLinesCompleted", "first_level_lines_completed", &Analytics::LogFirstLevelLinesCompleted},
    {"LogSecondLevelLinesCompleted", "second_level_lines_completed", &Analytics::LogSecondLevelLinesCompleted},
    {"LogSecondLevelSecondTriggerStepped", "second_level_second_trigger",
     &Analytics::LogSecondLevelSecondTriggerStepped},
    {"LogLinesMistake", "lines_mistake", &Analytics::LogLinesMistake},
    {"LogProgressReset", "progress_reset", &Analytics::LogProgressReset},
    {"LogPauseButton", "pause_pressed", &Analytics::LogPauseButton},
    {"LogFinishedLevel2", "level2_finished", &Analytics::LogFinishedLevel2},
}};

// The event of one table entry, looked up by its operation so each Log…
// body names its operation, never its event text.
std::string_view EventOf(void (Analytics::*log)()) {
  for (const auto& op : OPERATIONS)
    if (op.log == log) return op.event;
  return {};
}

}  // namespace

std::span<const Analytics::NamedOperation> Analytics::NamedOperations() { return OPERATIONS; }

void Analytics::Reflect(Reflector<Analytics>& r) {
  // A string_view does not promise a terminating zero, hence the temporary string; its pointer is
  // good only during this call.
  for (const auto& op : OPERATIONS) r.Method(std::string(op.operation).c_str(), op.log);
  r.Method("LogRateButton", &Analytics::LogRateButton);
  r.Method("LogByName", &Analytics::LogByNameFromData);
}

void Analytics::Start() {
  if (!Config::Global().GetBool("analytics", true)) {
    _optedOut = true;
    // Events may have been queued before this point, while _optedOut was still false; they are
    // dropped too.
    _logQueue.clear();
    LogInfo("Analytics: switched off in the configuration (analytics = off); no events are recorded");
    return;
  }
  if (_checkStarted) return;
  _checkStarted = true;
  std::shared_ptr<ReadinessAnswer> answer = _answer;
  Services::Analytics().CheckReadiness([answer](bool available, const std::string& status) {
    answer->status = status;
    answer->available.store(available, std::memory_order_release);
    // Stored last because Update tests it first: once it reads true there, status and available
    // are visible too. In the reverse order Update could see the initial false and report the
    // service as unavailable.
    answer->initialized.store(true, std::memory_order_release);
  });
}

void Analytics::Update() {
  if (_optedOut || !_answer->initialized.load(std::memory_order_acquire)) return;
  if (!_answer->available.load(std::memory_order_acquire)) {
    if (!_unavailableReported) {
      _unavailableReported = true;
      LogError(UNAVAILABLE_MESSAGE, _answer->status);
    }
    return;
  }
  if (_logQueue.empty()) return;
  // The text is moved out before pop_front destroys its element. Three queued events need three
  // frames.
  const std::string event = std::move(_logQueue.front());
  _logQueue.pop_front();
  Services::Analytics().SendEvent(event);
}

void Analytics::Queue(std::string_view event) {
  if (_optedOut || event.empty()) return;
  _logQueue.emplace_back(event);
}

bool Analytics::LogByName(const std::string& name) {
  for (const auto& op : OPERATIONS) {
    // Names are compared exactly, including case; a match runs the same body as a direct call.
    if (op.operation == name) {
      (this->*op.log)();
      return true;
    }
  }
  LogWarning("Analytics: no operation named '", name, "'; nothing logged");
  return false;
}

// Takes an argument, so it has no table row and LogByName cannot reach it.
void Analytics::LogRateButton(bool inMenu) { Queue(inMenu ? RATE_MENU_EVENT : RATE_GAME_EVENT); }

// Each body passes its own address to EventOf, so an event's text is written only in the table.
#define TV_ANALYTICS_LOG(Operation) \
  void Analytics::Operation() { Queue(EventOf(&Analytics::Operation)); }
TV_ANALYTICS_LOG(LogMainMenu)
TV_ANALYTICS_LOG(LogStartGameplay)
TV_ANALYTICS_LOG(LogMoveJoystick)
TV_ANALYTICS_LOG(LogLookJoystick)
TV_ANALYTICS_LOG(LogBeforeStairs)
TV_ANALYTICS_LOG(LogAfterStairs)
TV_ANALYTICS_LOG(LogTutorialPuzzleEnter)
TV_ANALYTICS_LOG(LogTutorialPuzzleTap)
TV_ANALYTICS_LOG(LogTutorialPuzzleLineCompleted)
TV_ANALYTICS_LOG(LogTutorialPuzzleExit)
TV_ANALYTICS_LOG(LogFirstLevelLoaded)
TV_ANALYTICS_LOG(LogFirstLevelButtonsTapped)
TV_ANALYTICS_LOG(LogFirstLevelButtonsCompleted)
TV_ANALYTICS_LOG(LogFirstLevelLinesCompleted)
TV_ANALYTICS_LOG(LogSecondLevelLinesCompleted)
TV_ANALYTICS_LOG(LogSecondLevelSecondTriggerStepped)
TV_ANALYTICS_LOG(LogLinesMistake)
TV_ANALYTICS_LOG(LogProgressReset)
TV_ANALYTICS_LOG(LogPauseButton)
TV_ANALYTICS_LOG(LogFinishedLevel2)
#undef TV_ANALYTICS_LOG

}  // namespace tv
