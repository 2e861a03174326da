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
std::string MendOptions(Options& o) {
  std::string mended;
  auto mend = [&](float& value, float low, float high, float fallback, const char* name) {
    float fixed = value;
    if (std::isnan(value)) fixed = fallback;
    else if (value < low) fixed = low;
    else if (value > high) fixed = high;
    if (fixed != value || std::isnan(value)) {
      value = fixed;
      if (!mended.empty()) mended += ", ";
      mended += name;
    }
  };
  mend(o.sensitivity, Options::SENSITIVITY_MIN, Options::SENSITIVITY_MAX, Options::FIRST_START_SENSITIVITY,
       "sensitivity");
  mend(o.soundVolume, 0.0f, 1.0f, Options::FIRST_START_VOLUME, "soundVolume");
  mend(o.musicVolume, 0.0f, 1.0f, Options::FIRST_START_VOLUME, "musicVolume");
  return mended;
}

Options FirstStartOptions() {
  Options o;
  o.sound = true;
  o.music = true;
  o.sensitivity = Options::FIRST_START_SENSITIVITY;
  o.soundVolume = Options::FIRST_START_VOLUME;
  o.musicVolume = Options::FIRST_START_VOLUME;
  return o;
}

// Appends the compact JSON text of the record's values.
class Writer {
 public:
  std::string& Text() { return _out; }

  void Begin(char bracket) {
    _out += bracket;
    _first = true;
  }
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
    _first = true;
  }
  void Next() { Separate(); }

  void Int(std::int64_t value) {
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
  void Float(float value) {
    _out += FormatJson(value).dump();
    _first = false;
  }
  void String(const std::string& value) {
    _out += FormatJson(value).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    _first = false;
  }

  template <typename T>
  void NullableArray(const std::optional<std::vector<T>>& values) {
    if (!values) return Null();
    Array(*values);
  }
  template <typename T>
  void Array(const std::vector<T>& values) {
    Begin('[');
    for (const auto v : values) {
      Next();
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
  bool _first = true;
};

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
      w.Next();
      w.String(key);
      w.Text() += ':';
      w.Begin('[');
      for (const auto& entry : entries) {
        w.Next();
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

// Reads members into fields; the first error stops the read.
class Reader {
 public:
  const std::string& Error() const { return _error; }
  bool Failed() const { return !_error.empty(); }

  bool Fail(const std::string& path, const char* expected) {
    if (_error.empty()) _error = "save record: " + path + ": expected " + expected;
    return false;
  }

  bool Int32(const ReadJson& v, const std::string& path, std::int32_t& out) {
    std::int64_t wide = 0;
    if (!Integer(v, path, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), wide))
      return false;
    out = static_cast<std::int32_t>(wide);
    return true;
  }

  bool Int64(const ReadJson& v, const std::string& path, std::int64_t& out) {
    return Integer(v, path, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), out);
  }

  bool Bool(const ReadJson& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) return Fail(path, "true or false");
    out = v.get<bool>();
    return true;
  }

  bool Float(const ReadJson& v, const std::string& path, float& out) {
    if (!v.is_number()) return Fail(path, "a number");
    out = static_cast<float>(v.get<double>());
    return true;
  }

  template <typename T, typename ReadOne>
  bool NullableArray(const ReadJson& v, const std::string& path, std::optional<std::vector<T>>& out,
                     ReadOne readOne) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_array()) return Fail(path, "an array or null");
    std::vector<T> values;
    values.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      T value{};
      if (!(this->*readOne)(v[i], path + "[" + std::to_string(i) + "]", value)) return false;
      values.push_back(value);
    }
    out = std::move(values);
    return true;
  }

  bool BoolArray(const ReadJson& v, const std::string& path, std::optional<std::vector<bool>>& out) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_array()) return Fail(path, "an array or null");
    std::vector<bool> values;
    for (std::size_t i = 0; i < v.size(); ++i) {
      bool b = false;
      if (!Bool(v[i], path + "[" + std::to_string(i) + "]", b)) return false;
      values.push_back(b);
    }
    out = std::move(values);
    return true;
  }

  bool ReadOptions(const ReadJson& v, Options& o) {
    if (v.is_null()) {
      LogWarning("Save record: options were null; using the first-start options");
      o = FirstStartOptions();
      return true;
    }
    if (!v.is_object()) return Fail("options", "an object");
    return Member(v, "options", "sound", [&](const ReadJson& m, const std::string& p) { return Bool(m, p, o.sound); }) &&
           Member(v, "options", "music", [&](const ReadJson& m, const std::string& p) { return Bool(m, p, o.music); }) &&
           Member(v, "options", "sensitivity",
                  [&](const ReadJson& m, const std::string& p) { return Float(m, p, o.sensitivity); }) &&
           Member(v, "options", "soundVolume",
                  [&](const ReadJson& m, const std::string& p) { return Float(m, p, o.soundVolume); }) &&
           Member(v, "options", "musicVolume",
                  [&](const ReadJson& m, const std::string& p) { return Float(m, p, o.musicVolume); });
  }

  bool ReadTovrinsTier(const ReadJson& v, const std::string& path,
                       std::optional<std::map<std::int32_t, std::int32_t>>& out) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_object()) return Fail(path, "an object or null");
    std::map<std::int32_t, std::int32_t> tiers;
    for (const auto& [key, value] : v.items()) {
      std::int32_t tovrin = 0;
      const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), tovrin);
      if (key.empty() || ec != std::errc{} || end != key.data() + key.size())
        return Fail(path, "member names that are integers");
      if (!Int32(value, path + "." + key, tiers[tovrin])) return false;
    }
    out = std::move(tiers);
    return true;
  }

  bool ReadTierArray(const ReadJson& v, const std::string& path, TierPuzzleArray& out) {
    out = {};
    if (v.is_null()) {
      LogWarning("Save record: ", path, " was null; using four empty entries");
      return true;
    }
    if (!v.is_array()) return Fail(path, "an array or null");
    if (v.size() != out.size())
      LogWarning("Save record: ", path, " held ", v.size(), " entries; keeping four");
    for (std::size_t i = 0; i < v.size() && i < out.size(); ++i) {
      const std::string entryPath = path + "[" + std::to_string(i) + "]";
      const ReadJson& entry = v[i];
      if (entry.is_null()) continue;
      if (!entry.is_object()) return Fail(entryPath, "an object or null");
      PuzzleProgress progress;
      if (!Member(entry, entryPath, "matrix", [&](const ReadJson& m, const std::string& p) {
            return NullableArray(m, p, progress.matrix, &Reader::Int32);
          }))
        return false;
      out[i] = std::move(progress);
    }
    return true;
  }

  bool ReadTierPuzzles(const ReadJson& v, const std::string& path,
                       std::optional<std::map<std::string, TierPuzzleArray>>& out) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_object()) return Fail(path, "an object or null");
    std::map<std::string, TierPuzzleArray> puzzles;
    for (const auto& [key, value] : v.items())
      if (!ReadTierArray(value, path + "." + key, puzzles[key])) return false;
    out = std::move(puzzles);
    return true;
  }

  bool ReadLevel(const ReadJson& v, const std::string& path, LevelProgress& level) {
    auto name = [&](const ReadJson& m, const std::string& p) {
      if (m.is_null()) {
        LogWarning("Save record: ", p, " was null; using an empty name");
        level.name.clear();
        return true;
      }
      if (!m.is_string()) return Fail(p, "a text");
      level.name = m.get<std::string>();
      return true;
    };
    return Member(v, path, "name", name) &&
           Member(v, path, "initialized",
                  [&](const ReadJson& m, const std::string& p) { return Bool(m, p, level.initialized); }) &&
           Member(v, path, "tovrinsTier",
                  [&](const ReadJson& m, const std::string& p) { return ReadTovrinsTier(m, p, level.tovrinsTier); }) &&
           Member(v, path, "tierPuzzles",
                  [&](const ReadJson& m, const std::string& p) { return ReadTierPuzzles(m, p, level.tierPuzzles); }) &&
           Member(v, path, "triggerStates",
                  [&](const ReadJson& m, const std::string& p) { return BoolArray(m, p, level.triggerStates); }) &&
           Member(v, path, "puzzleBoxesStates",
                  [&](const ReadJson& m, const std::string& p) { return BoolArray(m, p, level.puzzleBoxesStates); }) &&
           Member(v, path, "playerCheckpoint",
                  [&](const ReadJson& m, const std::string& p) { return Int32(m, p, level.playerCheckpoint); }) &&
           Member(v, path, "lastTovrinInteraction",
                  [&](const ReadJson& m, const std::string& p) { return Int32(m, p, level.lastTovrinInteraction); });
  }

  bool ReadLevels(const ReadJson& v, std::optional<std::vector<LevelProgress>>& out) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_array()) return Fail("levelsProgress", "an array or null");
    std::vector<LevelProgress> levels;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string path = "levelsProgress[" + std::to_string(i) + "]";
      if (v[i].is_null()) {
        LogWarning("Save record: ", path, " was null; dropped");
        continue;
      }
      if (!v[i].is_object()) return Fail(path, "an object or null");
      LevelProgress level;
      if (!ReadLevel(v[i], path, level)) return false;
      levels.push_back(std::move(level));
    }
    out = std::move(levels);
    return true;
  }

  bool ReadMistakeCounts(const ReadJson& v, std::vector<std::int32_t>& out) {
    if (v.is_null()) {
      LogWarning("Save record: linesMistakeCounts was null; using the default thresholds");
      out = SaveData{}.linesMistakeCounts;
      return true;
    }
    std::optional<std::vector<std::int32_t>> counts;
    if (!NullableArray(v, "linesMistakeCounts", counts, &Reader::Int32)) return false;
    out = std::move(*counts);
    return true;
  }

  // Runs `read` on member `name` of `object` when it is present.
  template <typename Read>
  bool Member(const ReadJson& object, const std::string& path, const char* name, Read&& read) {
    const auto it = object.find(name);
    if (it == object.end()) return true;
    return read(*it, path.empty() ? std::string(name) : path + "." + name);
  }

 private:
  bool Integer(const ReadJson& v, const std::string& path, std::int64_t low, std::int64_t high, std::int64_t& out) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(high)) return Fail(path, "an integer in range");
      out = static_cast<std::int64_t>(u);
      return true;
    }
    if (v.is_number_integer()) {
      out = v.get<std::int64_t>();
      if (out < low || out > high) return Fail(path, "an integer in range");
      return true;
    }
    if (v.is_number_float()) {
      // 3.0 is a whole number; 3.5 and 1e300 are not integers in range.
      // `high` is -low - 1 for both widths, and -low is exact as a double.
      const double d = v.get<double>();
      if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(low) || d >= -static_cast<double>(low))
        return Fail(path, "an integer in range");
      out = static_cast<std::int64_t>(d);
      return true;
    }
    return Fail(path, "an integer");
  }

  std::string _error;
};

}  // namespace

std::string TierPuzzleKey(int tovrin, int tier) { return "p" + std::to_string(tovrin) + "t" + std::to_string(tier); }

std::string WriteSaveData(const SaveData& data) {
  Options options = data.options;
  if (const std::string mended = MendOptions(options); !mended.empty())
    LogWarning("Save record: writing mended option values (", mended, ")");

  Writer w;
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
  return std::move(w.Text());
}

Result<SaveData> ReadSaveData(std::string_view text) {
  ReadJson root;
  try {
    root = ReadJson::parse(text, nullptr, false);
  } catch (const nlohmann::json::exception&) {
    return Failure{"save record: not JSON"};
  }
  if (root.is_discarded()) return Failure{"save record: not JSON"};

  SaveData data;
  if (!root.is_object()) {
    LogWarning("Save record: the text is ", root.type_name(), ", not an object; starting a new record");
    data.options = FirstStartOptions();
    return data;
  }

  Reader r;
  using J = const ReadJson&;
  using P = const std::string&;
  const bool ok =
      r.Member(root, "", "options", [&](J m, P) { return r.ReadOptions(m, data.options); }) &&
      r.Member(root, "", "currentLevel", [&](J m, P p) { return r.Int32(m, p, data.currentLevel); }) &&
      r.Member(root, "", "levelsProgress", [&](J m, P) { return r.ReadLevels(m, data.levelsProgress); }) &&
      r.Member(root, "", "loggedMoveJoystick", [&](J m, P p) { return r.Bool(m, p, data.loggedMoveJoystick); }) &&
      r.Member(root, "", "loggedLookJoystick", [&](J m, P p) { return r.Bool(m, p, data.loggedLookJoystick); }) &&
      r.Member(root, "", "loggedTutorialPuzzleTap",
               [&](J m, P p) { return r.Bool(m, p, data.loggedTutorialPuzzleTap); }) &&
      r.Member(root, "", "currentAdsCounterIndex",
               [&](J m, P p) { return r.Int32(m, p, data.currentAdsCounterIndex); }) &&
      r.Member(root, "", "currentAdsCounter", [&](J m, P p) { return r.Int32(m, p, data.currentAdsCounter); }) &&
      r.Member(root, "", "linesMistakeCounts", [&](J m, P) { return r.ReadMistakeCounts(m, data.linesMistakeCounts); }) &&
      r.Member(root, "", "adsHintCount", [&](J m, P p) { return r.Int32(m, p, data.adsHintCount); }) &&
      r.Member(root, "", "adsHintTimer", [&](J m, P p) { return r.Int32(m, p, data.adsHintTimer); }) &&
      r.Member(root, "", "lastOnlineDataCheck", [&](J m, P p) { return r.Int64(m, p, data.lastOnlineDataCheck); }) &&
      r.Member(root, "", "hintsAvailableTimestamp",
               [&](J m, P p) { return r.Int64(m, p, data.hintsAvailableTimestamp); }) &&
      r.Member(root, "", "hintsAvailable", [&](J m, P p) { return r.Int32(m, p, data.hintsAvailable); }) &&
      r.Member(root, "", "tutorialStep", [&](J m, P p) { return r.Int32(m, p, data.tutorialStep); }) &&
      r.Member(root, "", "firstStart", [&](J m, P p) { return r.Bool(m, p, data.firstStart); });
  if (!ok) return Failure{r.Error()};

  if (const std::string mended = MendOptions(data.options); !mended.empty())
    LogWarning("Save record: option values out of range were mended (", mended, ")");
  const auto thresholds = static_cast<std::int32_t>(data.linesMistakeCounts.size());
  const std::int32_t index = data.currentAdsCounterIndex;
  const std::int32_t clamped = thresholds == 0 ? 0 : std::clamp(index, 0, thresholds - 1);
  if (clamped != index) {
    LogWarning("Save record: currentAdsCounterIndex ", index, " is outside the ", thresholds,
               " thresholds; using ", clamped);
    data.currentAdsCounterIndex = clamped;
  }
  return data;
}

}  // namespace tv
