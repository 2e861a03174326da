// The two hint kinds' runs.
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "world/Level0LookHint.h"
#include "world/Level0PeekHint.h"

namespace tv {

// The coroutine is built here and handed over together with the callback; it reports its end
// through InvokeCompleted.
void Level0LookHint::ShowHint(std::function<void()> onCompleted) { StartShowing(std::move(onCompleted), IE_ShowHint()); }

Sequence Level0LookHint::IE_ShowHint() {
  // The level can unload while the coroutine is suspended, so the component is held as a handle
  // and looked up again before its members are used.
  const Ref<Level0LookHint> self = this;
  // Read before the first wait: a different epoch afterwards means the look was cut short, and the
  // completion callback is then not run.
  const std::uint64_t epoch = CameraEpoch();
  GameGUI* gui = GameGUI::Instance();
  if (!gui) {
    // A missing GUI or target skips only the camera move; the completion below still runs, so
    // whatever waits for this hint goes on.
    LogWarning(Describe(), ": no GameGUI; the look is skipped");
  } else if (!_hintTarget.Get()) {
    LogWarning(Describe(), ": no _hintTarget; the look is skipped");
  } else {
    co_await gui->IE_LookAtTarget(_hintTarget.Get(), _lookDuration, _lookTransitionDuration, _delay);
  }
  Level0LookHint* hint = self.Get();
  if (!hint || CameraEpoch() != epoch) co_return;
  hint->InvokeCompleted();
}

void Level0PeekHint::ShowHint(std::function<void()> onCompleted) { StartShowing(std::move(onCompleted), IE_ShowHint()); }

Sequence Level0PeekHint::IE_ShowHint() {
  const Ref<Level0PeekHint> self = this;
  const std::uint64_t epoch = CameraEpoch();
  if (GameGUI* gui = GameGUI::Instance()) gui->FadeHint(0, true);
  co_await Seconds(OVERLAY_SECONDS);
  // Cut short on the way to the menu: the overlay was hidden there, and must stay so.
  if (!self.Get() || CameraEpoch() != epoch) co_return;
  // Fetched again, since the instance seen before the wait may be gone by now.
  GameGUI* gui = GameGUI::Instance();
  if (!gui) {
    LogWarning(Describe(), ": no GameGUI; the peek is skipped");
  } else {
    // Comes before the target check, so the overlay is taken down even when there is nothing to
    // peek at.
    gui->FadeHint(0, false);
    if (!_hintTarget.Get())
      LogWarning(Describe(), ": no _hintTarget; the peek is skipped");
    else
      co_await gui->IE_PeekAtTarget(_hintTarget.Get(), _lookDuration, _delay, true);
  }
  Level0PeekHint* hint = self.Get();
  if (!hint || CameraEpoch() != epoch) co_return;
  hint->InvokeCompleted();
}

}  // namespace tv
