#pragma once
// FixturePuzzle: a development puzzle kind that plays the puzzle frame
// without rules of its own, for fixture levels and tests. Registered only in
// the fixture registry, so a shipped scene naming it is refused.
//
// While active, Solve() (its "Solve" button) completes it with the timing of
// a lines puzzle: 1 s, the success flash, 1 s, afterCompletionAction, the
// connected box's PuzzleCompleted(), OnExitClicked(). Fail() (its "Fail"
// button) plays the failure flash. A help reward solves it. TestComplete()
// starts the completion without the active check. SetCompleted() is the
// restore path: completed, without sound, flash or callback.
// `gridMatrix` stands for the grid a lines puzzle would save.
// Main thread only.
#include <cstdint>
#include <vector>

#include "puzzles/PuzzleBase.h"

namespace tv {

class FixturePuzzle : public PuzzleBase {
  TV_COMPONENT(FixturePuzzle)
 public:
  static constexpr float BEFORE_FLASH = 1.0f;
  static constexpr float AFTER_FLASH = 1.0f;

  std::vector<std::int32_t> gridMatrix{1};

  void Solve();
  void Fail();
  void TestComplete();
  void SetCompleted();
  void OnHelpAdShown(bool success) override;

  Sequence IE_Complete();

  static void Reflect(Reflector<FixturePuzzle>& r) {
    r.Inherit<PuzzleBase>()
        .Field("gridMatrix", &FixturePuzzle::gridMatrix)
        .Method("Solve", &FixturePuzzle::Solve)
        .Method("Fail", &FixturePuzzle::Fail)
        .Method("TestComplete", &FixturePuzzle::TestComplete)
        .Method("SetCompleted", &FixturePuzzle::SetCompleted);
  }

 private:
  void Complete();
};

}  // namespace tv
