#pragma once
// Analytics: the game's named progress events, sent to the analytics event
// service (Services::Analytics()) by name and without parameters.
//
// Every Log… operation appends its event to a first-in-first-out queue and
// returns at once; Update sends at most one queued event per frame, oldest
// first, once the service has answered its readiness check with "available".
// Events logged before that answer wait in the queue; after an "unavailable"
// answer they are never sent (no retry within a run) and one error line with
// the service's status is logged.
//
// Level data invokes the argument-less operations by their exact names
// (scene bindings call the reflected methods "LogBeforeStairs", …), and
// LogByName(name) does the same from code; a name that matches none queues
// nothing and logs one warning per call.
//
// Opting out: Config "analytics" = off. Then the readiness check is never
// started, nothing is queued or sent, and one info line says so.
//
// Lifecycle: the readiness check starts in Start (the component's first
// activation, so not while it is merely created). Threads: everything on the main thread, except the service's
// readiness answer, which may come from the service's worker thread and only
// stores two atomic flags (and the status text before them); Update reads
// them. The answer's state is shared with the callback, so it stays valid if
// this component is destroyed first; the worker itself is joined by the
// service's Shutdown (Services::Shutdown at exit).
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/engine/Reflection.h"

namespace tv {

class Analytics : public Singleton<Analytics> {
  TV_COMPONENT(Analytics)

 public:
  // The line logged when the service answers that it cannot be used.
  static constexpr const char* UNAVAILABLE_MESSAGE =
      "Analytics: not all dependencies of the analytics service could be resolved; status: ";
  static constexpr const char* RATE_MENU_EVENT = "rate_pressed_menu";
  static constexpr const char* RATE_GAME_EVENT = "rate_pressed_game";

  // One argument-less operation: its name in level data and the event it sends.
  struct NamedOperation {
    std::string_view operation;
    std::string_view event;
    void (Analytics::*log)();
  };
  // Every argument-less Log… operation, in table order.
  static std::span<const NamedOperation> NamedOperations();

  void LogMainMenu();
  void LogStartGameplay();
  void LogMoveJoystick();
  void LogLookJoystick();
  void LogBeforeStairs();
  void LogAfterStairs();
  void LogTutorialPuzzleEnter();
  void LogTutorialPuzzleTap();
  void LogTutorialPuzzleLineCompleted();
  void LogTutorialPuzzleExit();
  void LogFirstLevelLoaded();
  void LogFirstLevelButtonsTapped();
  void LogFirstLevelButtonsCompleted();
  void LogFirstLevelLinesCompleted();
  void LogSecondLevelLinesCompleted();
  void LogSecondLevelSecondTriggerStepped();
  void LogLinesMistake();
  void LogProgressReset();
  // "rate_pressed_menu" when `inMenu`, else "rate_pressed_game".
  void LogRateButton(bool inMenu);
  void LogPauseButton();
  void LogFinishedLevel2();

  // Invokes the argument-less operation named `name`; false (one warning)
  // when there is none.
  bool LogByName(const std::string& name);

  // Observers for tests and the debug overlay.
  bool initialized() const { return _answer->initialized.load(std::memory_order_acquire); }
  bool serviceAvailable() const { return _answer->available.load(std::memory_order_acquire); }
  bool optedOut() const { return _optedOut; }
  std::size_t QueuedCount() const { return _logQueue.size(); }

  static void Reflect(Reflector<Analytics>& r);

 protected:
  void Start() override;
  void Update() override;

 private:
  // Written by the readiness callback (any thread): status first, then the
  // flags with release order; read on the main thread after an acquire load.
  struct ReadinessAnswer {
    std::atomic<bool> initialized{false};
    std::atomic<bool> available{false};
    std::string status;
  };

  void Queue(std::string_view event);
  void LogByNameFromData(const std::string& name) { LogByName(name); }

  std::shared_ptr<ReadinessAnswer> _answer = std::make_shared<ReadinessAnswer>();
  std::deque<std::string> _logQueue;
  bool _optedOut = false;
  bool _checkStarted = false;
  bool _unavailableReported = false;
};

}  // namespace tv
