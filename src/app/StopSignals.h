#pragma once
// SIGINT and SIGTERM as a request to stop, for headless runs (windowed runs
// get them from the window system as a close). While a StopSignals lives,
// the first of either signal only sets a flag the frame loop reads, so the
// run ends the way closing the window ends it (pause, save, exit code); the
// handler is then reset to the default, so a second signal still ends a run
// that does not stop. The previous handlers come back with the destructor.
//
// One instance at a time, main thread.
#include <csignal>

namespace tv {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal received (SIGINT or SIGTERM), or 0.
  static int Received();
  static const char* Name(int signal);

 private:
  struct sigaction _oldInt {};
  struct sigaction _oldTerm {};
};

}  // namespace tv
