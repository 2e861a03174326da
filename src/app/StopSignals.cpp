/*
 * Swaps in handlers for two signals that just record the signal number in a global, which
 * Received() polls, and restores the old handlers on destruction.
 */
#include "app/StopSignals.h"

namespace tv {
namespace {

volatile std::sig_atomic_t g_received = 0;

void OnStopSignal(int signal) { g_received = signal; }

void Install(int signal, struct sigaction& old) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(signal, &action, &old);
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers go in, so a signal arriving right after Install is not wiped out.
  g_received = 0;
  Install(SIGINT, _oldInt);
  Install(SIGTERM, _oldTerm);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &_oldInt, nullptr);
  sigaction(SIGTERM, &_oldTerm, nullptr);
  g_received = 0;
}

int StopSignals::Received() { return g_received; }

const char* StopSignals::Name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

}  // namespace tv
