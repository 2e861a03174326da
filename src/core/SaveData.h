#pragma once
// The save record: everything the game remembers, written whole as JSON
// after every step of progress.
//
// Plain values with their new-record defaults and no behaviour. Nullable
// members (levels, maps, lists, grids) are std::optional: an empty optional
// is written as null and an explicit null reads back as one.
//
// JSON form (WriteSaveData / ReadSaveData):
//   - one compact object, members in declaration order, under the field
//     names; `options` nested with its five members in order;
//   - tovrinsTier: an object keyed by the integers in decimal text, read
//     back as integers; tierPuzzles: an object of four-entry arrays whose
//     entries are null or {"matrix": null | [ints]};
//   - floats as the shortest decimal text that reads back to the same
//     32-bit value, with ".0" when it would be a whole number (1 -> 1.0,
//     0.5 -> 0.5, 0.1f -> 0.1);
//   - reading starts from a new SaveData and overwrites what the text has:
//     absent members keep the defaults, unknown members are ignored, an
//     array replaces the default whole.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace tv {

// A value type: copied, never shared.
struct Options {
  // The values the first start sets, and what a damaged value is mended to.
  static constexpr float FIRST_START_SENSITIVITY = 0.5f;
  static constexpr float FIRST_START_VOLUME = 1.0f;
  // The range of the settings panel's sensitivity slider; the settings
  // scene's slider is authored with the same bounds. A look pad at 0 would
  // not turn, so a started record's sensitivity never goes below the floor.
  static constexpr float SENSITIVITY_MIN = 0.1f;
  static constexpr float SENSITIVITY_MAX = 1.0f;

  bool sound = false;
  bool music = false;
  float sensitivity = 0.0f;
  float soundVolume = 0.0f;  // 0 ... 1
  float musicVolume = 0.0f;  // 0 ... 1

  // What a first start sets: sound and music on, the first-start values.
  static Options FirstStart() {
    Options o;
    o.sound = true;
    o.music = true;
    o.sensitivity = FIRST_START_SENSITIVITY;
    o.soundVolume = FIRST_START_VOLUME;
    o.musicVolume = FIRST_START_VOLUME;
    return o;
  }
};

// The grid of one completed lines puzzle, row-major (cell x, y at
// x + y * width). A non-null matrix marks the puzzle completed.
struct PuzzleProgress {
  std::optional<std::vector<std::int32_t>> matrix;
};

// The lines puzzles of one Tovrin tier: entry i belongs to the tier's i-th
// puzzle and is empty until that puzzle is completed.
using TierPuzzleArray = std::array<std::optional<PuzzleProgress>, 4>;

struct LevelProgress {
  std::string name;
  bool initialized = false;
  std::optional<std::map<std::int32_t, std::int32_t>> tovrinsTier;
  // Keyed by TierPuzzleKey(tovrin, tier).
  std::optional<std::map<std::string, TierPuzzleArray>> tierPuzzles;
  std::optional<std::vector<bool>> triggerStates;
  std::optional<std::vector<bool>> puzzleBoxesStates;
  std::int32_t playerCheckpoint = -1;
  // Index of the checkpoint to restore at; negative means the start.
  std::int32_t lastTovrinInteraction = -1;
};

struct SaveData {
  Options options;
  std::int32_t currentLevel = 0;
  std::optional<std::vector<LevelProgress>> levelsProgress;
  bool loggedMoveJoystick = false;
  bool loggedLookJoystick = false;
  bool loggedTutorialPuzzleTap = false;
  std::int32_t currentAdsCounterIndex = 0;
  std::int32_t currentAdsCounter = 0;
  std::vector<std::int32_t> linesMistakeCounts = {15, 13, 11, 9, 7, 5};
  std::int32_t adsHintCount = 5;
  std::int32_t adsHintTimer = 180;
  std::int64_t lastOnlineDataCheck = 0;  // Unix time, seconds, UTC
  std::int64_t hintsAvailableTimestamp = 0;
  std::int32_t hintsAvailable = 3;
  std::int32_t tutorialStep = 0;
  bool firstStart = true;
};

// "p" + tovrin + "t" + tier, both in decimal: "p1t2".
std::string TierPuzzleKey(int tovrin, int tier);

// The JSON form above. Non-finite option values are written as their mended
// values (see ReadSaveData), so the text is always valid JSON; level names
// that are not valid UTF-8 have the bad bytes replaced by U+FFFD.
std::string WriteSaveData(const SaveData& data);

// What reading left out: members that kept their defaults and entries that
// were dropped because they were of the wrong kind or did not fit.
struct SaveReadReport {
  int lost = 0;
};

// Fails only when the text is not JSON or its root is not an object (null,
// an array, a number...); the caller keeps the text.
// Otherwise reads member by member, one log line per member lost (naming
// its path, what was expected and what was found -- numbers as written,
// never a text's content), counted in `report`:
//   - a member of the wrong kind, or an integer that is not a whole number
//     within its field's range (1e20, 2.5, 3000000000 for a 32-bit field),
//     keeps its new-record default; a damaged option takes its first-start
//     value; options of the wrong kind are the first-start options;
//   - a wrong entry of a list or map is dropped (levels, thresholds, tier
//     keys and values, tier arrays), except where places count: a wrong
//     trigger or box flag reads as false, a wrong puzzle entry as null, and
//     a grid with a wrong cell as no grid (the puzzle not completed).
// Mends, with one log line each and not counted as lost, what would
// otherwise break the game later:
//   - options null: the first-start options;
//   - null entries of levelsProgress: dropped; a null level name: empty;
//   - a tier array that is null or does not hold four entries: padded with
//     nulls or cut to four;
//   - volumes outside 0..1 clamped, sensitivity clamped to the slider's
//     range once the record is started (firstStart false; before that to
//     0..1, as the first start replaces the options); non-finite values
//     clamped, NaN set to the first-start value;
//   - linesMistakeCounts null: the default thresholds;
//     currentAdsCounterIndex outside the thresholds: clamped into them.
Result<SaveData> ReadSaveData(std::string_view text, SaveReadReport* report = nullptr);

}  // namespace tv
