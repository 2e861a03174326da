#pragma once
// The script step that solves a slots puzzle as a player does, by reading
// the code the level shows and turning the wheels with a finger:
//   slots PUZZLE [SECONDS]
// PUZZLE names the object with the PuzzleSlots. The code is read from the
// puzzle's first hint display, digit by digit from the figure standing on
// each mount (as a player reads it), never from the puzzle's own code. Each
// wheel is then dragged one position at a time on its touch strip, 80 px a
// position (SlotNumber.DEGREES_PER_PIXEL x 80 = one 36 degree step): upward
// for digits 2-6, downward through position 10 for 7 and 8. Each drag takes
// SECONDS (default 0.2), then a 0.1 s rest. The step fails with one line,
// dragging nothing, when PUZZLE is no slots puzzle, is not active (entered,
// pan ended), or its display shows no four digits 1-8.
namespace tv {

class ScriptDriver;

struct BotSlots {
  static constexpr float PIXELS_PER_DIGIT = 80.0f;
  static constexpr float DEFAULT_SECONDS = 0.2f;
  static constexpr float REST_SECONDS = 0.1f;
};

void RegisterSlotsCommands(ScriptDriver& driver);

}  // namespace tv
