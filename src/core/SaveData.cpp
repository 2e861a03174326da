/*
 * Turns the save record into compact JSON text and back. Writing mends a copy of the options, then
 * appends every member through one Writer, with WriteLevel handling each level. Reading parses the
 * text into a DOM and walks it with one Reader, which overwrites a default SaveData member by
 * member and counts what it had to leave out. Checks that depend on two members, such as options
 * against firstStart, run only after all members are read.
 */
#include "core/SaveData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace tv {

namespace {

// Only used to format the values whose text the library gets exactly right:
// strings (escaping; invalid UTF-8 replaced) and 32-bit floats (shortest
// round-trip text, ".0" on whole numbers). The structure is written
// directly: a DOM for a record full of grids costs several times the
// writing itself.
using FormatJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, float>;
// Read with doubles: a huge number in a member the record does not know
// must not make the whole text unreadable.
using ReadJson = nlohmann::json;

// Clamps the option values into their ranges; returns what was mended.
// Before the first start the options are placeholders the first start
// replaces whole (a new record's sensitivity is 0), so only the form's own
// 0..1 range holds them; once started, sensitivity is the value the look pad
// turns with and takes the slider's floor.
std::string MendOptions(Options& o, bool started) {
  // Collects the names of changed options, for example "soundVolume, musicVolume". Empty means
  // nothing changed, which both callers test before logging.
  std::string mended;
  auto mend = [&](float& value, float low, float high, float fallback, const char* name) {
    float fixed = value;
    // NaN compares false with both bounds, so it needs its own test. Infinities need none: they
    // end at the nearer bound.
    if (std::isnan(value)) fixed = fallback;
    else if (value < low) fixed = low;
    else if (value > high) fixed = high;
    if (fixed != value || std::isnan(value)) {
      value = fixed;
      if (!mended.empty()) mended += ", ";
      mended += name;
    }
  };
  // A sensitivity of 0.05 becomes 0.1 in a started record but stays 0.05 before the first start.
  mend(o.sensitivity, started ? Options::SENSITIVITY_MIN : 0.0f, Options::SENSITIVITY_MAX,
       Options::FIRST_START_SENSITIVITY, "sensitivity");
  mend(o.soundVolume, 0.0f, 1.0f, Options::FIRST_START_VOLUME, "soundVolume");
  mend(o.musicVolume, 0.0f, 1.0f, Options::FIRST_START_VOLUME, "musicVolume");
  return mended;
}

// Appends the compact JSON text of the record's values.
class Writer {
 public:
  // Direct access to the output, for reserving space, for the colon after an escaped map key and
  // for moving the finished text out.
  std::string& Text() { return _out; }

  // Writes no comma itself: inside an array the caller calls Next first, and after Name none is
  // due.
  void Begin(char bracket) {
    _out += bracket;
    _first = true;
  }
  // The closed container now counts as an item of its parent, so the next sibling gets a comma
  // even when the container was empty.
  void End(char bracket) {
    _out += bracket;
    _first = false;
  }
  // A member name we chose (plain ASCII, nothing to escape).
  void Name(std::string_view name) {
    Separate();
    _out += '"';
    _out += name;
    _out += "\":";
    // The value follows the colon directly, so no comma is owed; writing that value clears the
    // flag again.
    _first = true;
  }
  // Must precede each array element, and each map key written with String, because the value
  // methods add no commas. For [1,2] the calls are Next, Int(1), Next, Int(2), and only the second
  // Next writes a comma.
  void Next() { Separate(); }

  void Int(std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
    // The buffer is not null-terminated, hence the append up to `end`.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    _out.append(text, end);
    _first = false;
  }
  void Bool(bool value) {
    _out += value ? "true" : "false";
    _first = false;
  }
  void Null() {
    _out += "null";
    _first = false;
  }
  // The library dumps NaN and infinity as null, so the value must be finite; WriteSaveData ensures
  // this by mending the options first.
  void Float(float value) {
    _out += FormatJson(value).dump();
    _first = false;
  }
  void String(const std::string& value) {
    // With the library's default error handler a bad byte would throw instead of being replaced.
    _out += FormatJson(value).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    _first = false;
  }

  template <typename T>
  void NullableArray(const std::optional<std::vector<T>>& values) {
    // A missing list is written as null and an empty one as [], so the two stay distinct when read
    // back.
    if (!values) return Null();
    Array(*values);
  }
  template <typename T>
  void Array(const std::vector<T>& values) {
    Begin('[');
    for (const auto v : values) {
      Next();
      // Without this branch flags would come out as 1 and 0, which FlagList does not accept as
      // booleans.
      if constexpr (std::is_same_v<T, bool>) Bool(v);
      else Int(v);
    }
    End(']');
  }

 private:
  void Separate() {
    if (!_first) _out += ',';
    _first = false;
  }

  std::string _out;
  // True while no comma is due. One flag serves every nesting depth: Begin sets it for the new
  // container, and End clears it because the parent then holds at least one item.
  bool _first = true;
};

// Writes one level as an object. In an array the caller must call Next beforehand.
void WriteLevel(Writer& w, const LevelProgress& level) {
  w.Begin('{');
  w.Name("name");
  w.String(level.name);
  w.Name("initialized");
  w.Bool(level.initialized);
  w.Name("tovrinsTier");
  if (level.tovrinsTier) {
    w.Begin('{');
    for (const auto& [tovrin, tier] : *level.tovrinsTier) {
      // Decimal digits and a minus sign need no escaping, so the key can go through Name.
      w.Name(std::to_string(tovrin));
      w.Int(tier);
    }
    w.End('}');
  } else {
    w.Null();
  }
  w.Name("tierPuzzles");
  if (level.tierPuzzles) {
    w.Begin('{');
    for (const auto& [key, entries] : *level.tierPuzzles) {
      // These keys are free text, kept as they were read, so they need String's escaping. Name
      // would not escape them, which is why the comma and colon are placed by hand.
      w.Next();
      w.String(key);
      w.Text() += ':';
      w.Begin('[');
      for (const auto& entry : entries) {
        w.Next();
        // The null keeps the following entries at their index. It also differs from an entry that
        // exists without a grid, which is written as {"matrix":null}.
        if (!entry) {
          w.Null();
          continue;
        }
        w.Begin('{');
        w.Name("matrix");
        w.NullableArray(entry->matrix);
        w.End('}');
      }
      w.End(']');
    }
    w.End('}');
  } else {
    w.Null();
  }
  w.Name("triggerStates");
  w.NullableArray(level.triggerStates);
  w.Name("puzzleBoxesStates");
  w.NullableArray(level.puzzleBoxesStates);
  w.Name("playerCheckpoint");
  w.Int(level.playerCheckpoint);
  w.Name("lastTovrinInteraction");
  w.Int(level.lastTovrinInteraction);
  w.End('}');
}

// What a damaged member holds, for the log line: numbers as written, texts
// never quoted (the record is kept encrypted; its texts stay out of logs).
std::string Describe(const ReadJson& v) {
  switch (v.type()) {
    case ReadJson::value_t::null: return "null";
    case ReadJson::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case ReadJson::value_t::string: return "a text";
    case ReadJson::value_t::array: return "an array";
    case ReadJson::value_t::object: return "an object";
    // Reached by the signed, unsigned and floating number kinds; parsed JSON text yields no
    // others.
    default: return v.dump();
  }
}

// The value of an integer member when it is a whole number within
// [low, high]; 3.0 counts, 3.5, 1e300 and "3" do not.
std::optional<std::int64_t> WholeNumber(const ReadJson& v, std::int64_t low, std::int64_t high) {
  // The parser stores non-negative integers as unsigned. `low` needs no test here because callers
  // pass the negative minimum of a signed type. For a 32-bit field 3000000000 exceeds 2147483647
  // and is refused.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(high)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  // Negative integers arrive here. Literals too large for 64 bits were already stored as floating
  // point and are judged below.
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < low || i > high) return std::nullopt;
    return i;
  }
  if (v.is_number_float()) {
    // `high` is -low - 1 for both widths, and -low is exact as a double.
    const double d = v.get<double>();
    // The upper test uses -low because the 64-bit `high` rounds up to 2^63 as a double, so
    // comparing with it would let 2^63 through and overflow the cast. For 32 bits, 2147483647.0
    // passes and 2147483648.0 does not.
    if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(low) || d >= -static_cast<double>(low))
      return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// Uses the same limits as Reader::Integer, so the log line states the range that was really
// checked.
template <typename T>
std::string IntegerRange() {
  return "a whole number in " + std::to_string(std::numeric_limits<T>::min()) + "..." +
         std::to_string(std::numeric_limits<T>::max());
}

// Entry and Child build the paths in the log: "levelsProgress", then "levelsProgress[2]", then
// "levelsProgress[2].name". An empty parent path stands for the root and adds no dot.
std::string Entry(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
std::string Child(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// Reads member by member. A member of the wrong kind (or an integer the
// field cannot hold) keeps its default, and a wrong entry of a list or map
// is dropped, each with one log line naming its path; `lost` counts them.
class Reader {
 public:
  // One Reader serves the whole record, so this is the total over all nested levels and lists.
  int lost = 0;

  void Lost(const std::string& path, const ReadJson& found, const std::string& expected, const std::string& action) {
    ++lost;
    LogWarning("Save record: ", path, ": expected ", expected, ", found ", Describe(found), "; ", action);
  }

  template <typename T>
  std::optional<T> Integer(const ReadJson& v) {
    const auto n = WholeNumber(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!n) return std::nullopt;
    // Cannot lose anything, since WholeNumber has already checked the limits of T.
    return static_cast<T>(*n);
  }

  // An integer member: `out` holds the default and keeps it on a misfit.
  template <typename T>
  void IntegerMember(const ReadJson& v, const std::string& path, T& out) {
    if (const auto n = Integer<T>(v)) {
      out = *n;
      return;
    }
    // `out` has not been touched yet, so the message shows the value that stays.
    Lost(path, v, IntegerRange<T>(), "using the default " + std::to_string(out));
  }

  void BoolMember(const ReadJson& v, const std::string& path, bool& out) {
    if (v.is_boolean()) {
      out = v.get<bool>();
      return;
    }
    Lost(path, v, "true or false", std::string("using the default ") + (out ? "true" : "false"));
  }

  // Checks only the kind. A number outside the option's range is stored as it is and left for
  // MendOptions at the end of ReadSaveData.
  void FloatMember(const ReadJson& v, const std::string& path, float& out, float fallback) {
    if (v.is_number()) {
      out = static_cast<float>(v.get<double>());
      return;
    }
    out = fallback;
    Lost(path, v, "a number", "using " + FormatJson(fallback).dump());
  }

  // A list of flags, one per trigger or box: a wrong entry reads as false so
  // the entries after it keep their places.
  void FlagList(const ReadJson& v, const std::string& path, std::optional<std::vector<bool>>& out) {
    // Null is a regular value of this member, so it is neither logged nor counted.
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (!v.is_array()) return Lost(path, v, "an array or null", "using the default null");
    std::vector<bool> flags;
    flags.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i].is_boolean()) {
        flags.push_back(v[i].get<bool>());
      } else {
        Lost(Entry(path, i), v[i], "true or false", "read as false");
        flags.push_back(false);
      }
    }
    out = std::move(flags);
  }

  void ReadOptions(const ReadJson& v, Options& o) {
    if (v.is_null()) {
      LogWarning("Save record: options were null; using the first-start options");
      // Null counts as a repair and leaves `lost` alone, while any other wrong kind below goes
      // through Lost.
      o = Options::FirstStart();
      return;
    }
    if (!v.is_object()) {
      o = Options::FirstStart();
      return Lost("options", v, "an object", "using the first-start options");
    }
    // A damaged option takes its first-start value: the new-record zeros
    // would silence the game.
    const Options first = Options::FirstStart();
    // Member skips absent names, so an option missing from the object keeps its new-record value;
    // only one that is present with the wrong kind takes the first-start value.
    Member(v, "options", "sound", [&](const ReadJson& m, const std::string& p) {
      // Has to come before BoolMember, which on a misfit keeps and logs whatever `out` already
      // holds.
      if (!m.is_boolean()) o.sound = first.sound;
      BoolMember(m, p, o.sound);
    });
    Member(v, "options", "music", [&](const ReadJson& m, const std::string& p) {
      if (!m.is_boolean()) o.music = first.music;
      BoolMember(m, p, o.music);
    });
    Member(v, "options", "sensitivity",
           [&](const ReadJson& m, const std::string& p) { FloatMember(m, p, o.sensitivity, first.sensitivity); });
    Member(v, "options", "soundVolume",
           [&](const ReadJson& m, const std::string& p) { FloatMember(m, p, o.soundVolume, first.soundVolume); });
    Member(v, "options", "musicVolume",
           [&](const ReadJson& m, const std::string& p) { FloatMember(m, p, o.musicVolume, first.musicVolume); });
  }

  void ReadTovrinsTier(const ReadJson& v, const std::string& path,
                       std::optional<std::map<std::int32_t, std::int32_t>>& out) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (!v.is_object()) return Lost(path, v, "an object or null", "using the default null");
    std::map<std::int32_t, std::int32_t> tiers;
    for (const auto& [key, value] : v.items()) {
      const std::string entryPath = Child(path, key);
      std::int32_t tovrin = 0;
      const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), tovrin);
      // The whole name must be consumed: "12" is accepted, while "12a", "+5", " 5" and an empty
      // name are not. "007" and "7" both give 7; the DOM iterates in sorted order, so the value
      // under "7" is the one that remains.
      if (key.empty() || ec != std::errc{} || end != key.data() + key.size()) {
        // Counted by hand because the message names only the parent path, not the odd member name,
        // and has no value to describe.
        ++lost;
        LogWarning("Save record: ", path, ": a member name is not ", IntegerRange<std::int32_t>(), "; dropped");
        continue;
      }
      if (const auto tier = Integer<std::int32_t>(value))
        tiers[tovrin] = *tier;
      else
        Lost(entryPath, value, IntegerRange<std::int32_t>(), "dropped");
    }
    out = std::move(tiers);
  }

  // A grid is one value: a wrong cell makes the whole matrix null (the
  // puzzle reads as not completed) rather than shifting the cells after it.
  void ReadMatrix(const ReadJson& v, const std::string& path, std::optional<std::vector<std::int32_t>>& out) {
    // Clearing first means each early return below leaves no grid.
    out.reset();
    if (v.is_null()) return;
    if (!v.is_array()) return Lost(path, v, "an array or null", "using the default null");
    std::vector<std::int32_t> cells;
    cells.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto cell = Integer<std::int32_t>(v[i]);
      // For [1,"x",3] the log names entry 1 and the cell already collected is discarded with the
      // local vector.
      if (!cell) return Lost(Entry(path, i), v[i], IntegerRange<std::int32_t>(), "the grid is dropped");
      cells.push_back(*cell);
    }
    // An empty array gives a grid that is present but has no cells, and by PuzzleProgress's rule
    // that still marks the puzzle completed.
    out = std::move(cells);
  }

  // Expects null or an array; ReadTierPuzzles has filtered out the other kinds.
  void ReadTierArray(const ReadJson& v, const std::string& path, TierPuzzleArray& out) {
    out = {};
    if (v.is_null()) {
      LogWarning("Save record: ", path, " was null; using four empty entries");
      return;
    }
    if (v.size() != out.size()) LogWarning("Save record: ", path, " held ", v.size(), " entries; keeping four");
    // Stops at the shorter length: with two entries the last two stay empty, with six the final
    // two are ignored.
    for (std::size_t i = 0; i < v.size() && i < out.size(); ++i) {
      const std::string entryPath = Entry(path, i);
      const ReadJson& entry = v[i];
      if (entry.is_null()) continue;
      if (!entry.is_object()) {
        Lost(entryPath, entry, "an object or null", "read as null");
        continue;
      }
      // An object without a matrix still becomes a present entry, just one without a grid.
      PuzzleProgress progress;
      Member(entry, entryPath, "matrix",
             [&](const ReadJson& m, const std::string& p) { ReadMatrix(m, p, progress.matrix); });
      out[i] = std::move(progress);
    }
  }

  void ReadTierPuzzles(const ReadJson& v, const std::string& path,
                       std::optional<std::map<std::string, TierPuzzleArray>>& out) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (!v.is_object()) return Lost(path, v, "an object or null", "using the default null");
    std::map<std::string, TierPuzzleArray> puzzles;
    for (const auto& [key, value] : v.items()) {
      const std::string entryPath = Child(path, key);
      if (!value.is_array() && !value.is_null()) {
        Lost(entryPath, value, "an array or null", "dropped");
        continue;
      }
      // Indexing creates the key and the array is filled in place. A null value therefore keeps
      // its key with four empty entries, whereas a wrong kind was skipped above before any key
      // existed.
      ReadTierArray(value, entryPath, puzzles[key]);
    }
    out = std::move(puzzles);
  }

  // Expects `v` to be an object and `level` to be new, as ReadLevels provides, because members
  // that are absent or damaged simply keep what `level` holds.
  void ReadLevel(const ReadJson& v, const std::string& path, LevelProgress& level) {
    Member(v, path, "name", [&](const ReadJson& m, const std::string& p) {
      if (m.is_string()) {
        level.name = m.get<std::string>();
      } else if (m.is_null()) {
        LogWarning("Save record: ", p, " was null; using an empty name");
      } else {
        Lost(p, m, "a text", "using an empty name");
      }
    });
    Member(v, path, "initialized",
           [&](const ReadJson& m, const std::string& p) { BoolMember(m, p, level.initialized); });
    Member(v, path, "tovrinsTier",
           [&](const ReadJson& m, const std::string& p) { ReadTovrinsTier(m, p, level.tovrinsTier); });
    Member(v, path, "tierPuzzles",
           [&](const ReadJson& m, const std::string& p) { ReadTierPuzzles(m, p, level.tierPuzzles); });
    Member(v, path, "triggerStates",
           [&](const ReadJson& m, const std::string& p) { FlagList(m, p, level.triggerStates); });
    Member(v, path, "puzzleBoxesStates",
           [&](const ReadJson& m, const std::string& p) { FlagList(m, p, level.puzzleBoxesStates); });
    Member(v, path, "playerCheckpoint",
           [&](const ReadJson& m, const std::string& p) { IntegerMember(m, p, level.playerCheckpoint); });
    Member(v, path, "lastTovrinInteraction",
           [&](const ReadJson& m, const std::string& p) { IntegerMember(m, p, level.lastTovrinInteraction); });
  }

  void ReadLevels(const ReadJson& v, std::optional<std::vector<LevelProgress>>& out) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (!v.is_array()) return Lost("levelsProgress", v, "an array or null", "using the default null");
    std::vector<LevelProgress> levels;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // The path uses the index in the text. Dropped entries close up, so from [null, A] level A
      // lands at index 0 while its log lines say levelsProgress[1].
      const std::string path = Entry("levelsProgress", i);
      if (v[i].is_null()) {
        LogWarning("Save record: ", path, " was null; dropped");
        continue;
      }
      if (!v[i].is_object()) {
        Lost(path, v[i], "an object or null", "dropped");
        continue;
      }
      LevelProgress level;
      ReadLevel(v[i], path, level);
      levels.push_back(std::move(level));
    }
    out = std::move(levels);
  }

  void ReadMistakeCounts(const ReadJson& v, std::vector<std::int32_t>& out) {
    if (v.is_null()) {
      LogWarning("Save record: linesMistakeCounts was null; using the default thresholds");
      out = SaveData{}.linesMistakeCounts;
      return;
    }
    if (!v.is_array()) return Lost("linesMistakeCounts", v, "an array", "using the default thresholds");
    std::vector<std::int32_t> counts;
    counts.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Wrong thresholds close up too: [15,"x",11] becomes 15, 11. If none is usable the list ends
      // up empty, which the index check in ReadSaveData allows for.
      if (const auto n = Integer<std::int32_t>(v[i]))
        counts.push_back(*n);
      else
        Lost(Entry("linesMistakeCounts", i), v[i], IntegerRange<std::int32_t>(), "dropped");
    }
    out = std::move(counts);
  }

  // Runs `read` on member `name` of `object` when it is present.
  template <typename Read>
  void Member(const ReadJson& object, const std::string& path, const char* name, Read&& read) {
    // An absent member is not an error: `read` is not called, nothing is counted and the default
    // stands.
    const auto it = object.find(name);
    if (it != object.end()) read(*it, Child(path, name));
  }
};

}  // namespace

// The letter between the numbers keeps keys distinct: tovrin 1 with tier 12 gives "p1t12", tovrin
// 11 with tier 2 gives "p11t2".
std::string TierPuzzleKey(int tovrin, int tier) { return "p" + std::to_string(tovrin) + "t" + std::to_string(tier); }

std::string WriteSaveData(const SaveData& data) {
  // Mending works on a copy, so the caller's record keeps its own values even when the text
  // differs.
  Options options = data.options;
  if (const std::string mended = MendOptions(options, !data.firstStart); !mended.empty())
    LogWarning("Save record: writing mended option values (", mended, ")");

  Writer w;
  // Only a starting size to save early regrowth; longer records still grow the string.
  w.Text().reserve(4096);
  w.Begin('{');
  w.Name("options");
  w.Begin('{');
  w.Name("sound");
  w.Bool(options.sound);
  w.Name("music");
  w.Bool(options.music);
  w.Name("sensitivity");
  w.Float(options.sensitivity);
  w.Name("soundVolume");
  w.Float(options.soundVolume);
  w.Name("musicVolume");
  w.Float(options.musicVolume);
  w.End('}');
  // Names here must match those in ReadSaveData exactly. A member written but not read there would
  // be ignored as unknown, and its field would return to the default on every load.
  w.Name("currentLevel");
  w.Int(data.currentLevel);
  w.Name("levelsProgress");
  if (data.levelsProgress) {
    w.Begin('[');
    for (const auto& level : *data.levelsProgress) {
      w.Next();
      WriteLevel(w, level);
    }
    w.End(']');
  } else {
    w.Null();
  }
  w.Name("loggedMoveJoystick");
  w.Bool(data.loggedMoveJoystick);
  w.Name("loggedLookJoystick");
  w.Bool(data.loggedLookJoystick);
  w.Name("loggedTutorialPuzzleTap");
  w.Bool(data.loggedTutorialPuzzleTap);
  w.Name("currentAdsCounterIndex");
  w.Int(data.currentAdsCounterIndex);
  w.Name("currentAdsCounter");
  w.Int(data.currentAdsCounter);
  w.Name("linesMistakeCounts");
  w.Array(data.linesMistakeCounts);
  w.Name("adsHintCount");
  w.Int(data.adsHintCount);
  w.Name("adsHintTimer");
  w.Int(data.adsHintTimer);
  w.Name("lastOnlineDataCheck");
  w.Int(data.lastOnlineDataCheck);
  w.Name("hintsAvailableTimestamp");
  w.Int(data.hintsAvailableTimestamp);
  w.Name("hintsAvailable");
  w.Int(data.hintsAvailable);
  w.Name("tutorialStep");
  w.Int(data.tutorialStep);
  w.Name("firstStart");
  w.Bool(data.firstStart);
  w.End('}');
  // Text returns a reference to the writer's string, so without the move the whole text would be
  // copied. The writer is not used afterwards.
  return std::move(w.Text());
}

Result<SaveData> ReadSaveData(std::string_view text, SaveReadReport* report) {
  ReadJson root;
  try {
    // With exceptions turned off, malformed text gives a discarded value, which is tested below.
    root = ReadJson::parse(text, nullptr, false);
  } catch (const nlohmann::json::exception&) {
    return Failure{"save record: not JSON"};
  }
  if (root.is_discarded()) return Failure{"save record: not JSON"};
  if (!root.is_object()) return Failure{std::string("save record: the text is ") + root.type_name() + ", not an object"};

  SaveData data;
  Reader r;
  using J = const ReadJson&;
  using P = const std::string&;
  // The order of these calls does not matter, since checks across members wait until all are read.
  // The three nested readers ignore the path because they use their own root names.
  r.Member(root, "", "options", [&](J m, P) { r.ReadOptions(m, data.options); });
  r.Member(root, "", "currentLevel", [&](J m, P p) { r.IntegerMember(m, p, data.currentLevel); });
  r.Member(root, "", "levelsProgress", [&](J m, P) { r.ReadLevels(m, data.levelsProgress); });
  r.Member(root, "", "loggedMoveJoystick", [&](J m, P p) { r.BoolMember(m, p, data.loggedMoveJoystick); });
  r.Member(root, "", "loggedLookJoystick", [&](J m, P p) { r.BoolMember(m, p, data.loggedLookJoystick); });
  r.Member(root, "", "loggedTutorialPuzzleTap", [&](J m, P p) { r.BoolMember(m, p, data.loggedTutorialPuzzleTap); });
  r.Member(root, "", "currentAdsCounterIndex", [&](J m, P p) { r.IntegerMember(m, p, data.currentAdsCounterIndex); });
  r.Member(root, "", "currentAdsCounter", [&](J m, P p) { r.IntegerMember(m, p, data.currentAdsCounter); });
  r.Member(root, "", "linesMistakeCounts", [&](J m, P) { r.ReadMistakeCounts(m, data.linesMistakeCounts); });
  r.Member(root, "", "adsHintCount", [&](J m, P p) { r.IntegerMember(m, p, data.adsHintCount); });
  r.Member(root, "", "adsHintTimer", [&](J m, P p) { r.IntegerMember(m, p, data.adsHintTimer); });
  r.Member(root, "", "lastOnlineDataCheck", [&](J m, P p) { r.IntegerMember(m, p, data.lastOnlineDataCheck); });
  r.Member(root, "", "hintsAvailableTimestamp", [&](J m, P p) { r.IntegerMember(m, p, data.hintsAvailableTimestamp); });
  r.Member(root, "", "hintsAvailable", [&](J m, P p) { r.IntegerMember(m, p, data.hintsAvailable); });
  r.Member(root, "", "tutorialStep", [&](J m, P p) { r.IntegerMember(m, p, data.tutorialStep); });
  r.Member(root, "", "firstStart", [&](J m, P p) { r.BoolMember(m, p, data.firstStart); });
  // Set only once the root is accepted, so after a Failure the caller's report is unchanged.
  if (report) report->lost = r.lost;

  // Needs the final firstStart. If the text lacks it, the default true applies and sensitivity may
  // stay below the slider's floor.
  if (const std::string mended = MendOptions(data.options, !data.firstStart); !mended.empty())
    LogWarning("Save record: option values out of range were mended (", mended, ")");
  const auto thresholds = static_cast<std::int32_t>(data.linesMistakeCounts.size());
  const std::int32_t index = data.currentAdsCounterIndex;
  // With six thresholds, index 9 becomes 5 and -1 becomes 0. The empty list is handled apart
  // because std::clamp is undefined when its upper bound, here -1, lies below the lower one.
  const std::int32_t clamped = thresholds == 0 ? 0 : std::clamp(index, 0, thresholds - 1);
  if (clamped != index) {
    LogWarning("Save record: currentAdsCounterIndex ", index, " is outside the ", thresholds,
               " thresholds; using ", clamped);
    data.currentAdsCounterIndex = clamped;
  }
  return data;
}

}  // namespace tv
