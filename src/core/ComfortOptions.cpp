/*
 * Converts the comfort options to one compact JSON object and back. ReadComfort parses the text
 * and passes the members to a Reader, which overwrites a field only with a usable value and notes
 * each value it refused or clamped; the notes end up in the caller's report. Both directions spell
 * the member names out, so a new or renamed member has to be changed in both.
 */
#include "core/ComfortOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tv {
namespace {

using json = nlohmann::ordered_json;

// Shortest text that reads back to the same float (1.5 -> 1.5, 60 -> 60).
json FloatJson(float v) {
  // Whole values become JSON integers, so 60 is not written as 60.0; the bound of 1e9 keeps the
  // cast in range.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9f) return static_cast<std::int64_t>(v);
  // For 1.1 one digit prints "1", which is another float, and two digits print "1.1" and end the
  // loop. Nine significant digits are enough to identify a finite float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::ostringstream s;
    s.precision(digits);
    s << v;
    if (std::stof(s.str()) == v) return json::parse(s.str(), nullptr, false);
  }
  return static_cast<double>(v);
}

class Reader {
 public:
  explicit Reader(const json& root) : _root(root) {}

  void Bool(const char* name, bool& out) {
    auto it = _root.find(name);
    // A missing member is normal: the field keeps its value and no note is made.
    if (it == _root.end()) return;
    if (it->is_boolean())
      out = it->get<bool>();
    else
      Mend(std::string(name) + " is no true or false");
  }

  // A number in [lo, hi]; outside it is clamped, NaN / infinity / not a number keeps `out`.
  void Number(const char* name, float lo, float hi, float& out) {
    auto it = _root.find(name);
    if (it == _root.end()) return;
    if (!it->is_number()) {
      Mend(std::string(name) + " is no number");
      return;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v)) {
      Mend(std::string(name) + " is not finite");
      return;
    }
    // Clamped and compared as double: comparing after the cast to float would report 1.1 as
    // clamped, because the float nearest to it differs. A field of view of 120 becomes 90 and is
    // noted.
    const double clamped = std::clamp(v, static_cast<double>(lo), static_cast<double>(hi));
    out = static_cast<float>(clamped);
    if (clamped != v) Mend(std::string(name) + " " + it->dump() + " clamped to " + FloatJson(out).dump());
  }

  const std::string& mended() const { return _mended; }

 private:
  void Mend(const std::string& what) { _mended += (_mended.empty() ? "" : "; ") + what; }
  // Only a reference, so the parsed JSON must outlive the Reader.
  const json& _root;
  std::string _mended;
};

}  // namespace

std::string WriteComfort(const ComfortOptions& o) {
  json j = json::object();
  j["leftHanded"] = o.leftHanded;
  j["invertLook"] = o.invertLook;
  j["fieldOfView"] = o.fieldOfView ? FloatJson(*o.fieldOfView) : json(nullptr);
  j["reduceMotion"] = o.reduceMotion;
  j["textScale"] = FloatJson(o.textScale);
  j["symbolsOnLines"] = o.symbolsOnLines;
  j["forgivingDrawing"] = o.forgivingDrawing;
  return j.dump();
}

Result<ComfortOptions> ReadComfort(std::string_view text, ComfortReadReport* report) {
  // The last argument turns exceptions off; bad text gives a discarded value instead.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return Failure{"not JSON"};
  if (!root.is_object()) return Failure{"not a JSON object"};
  ComfortOptions o;
  Reader r(root);
  r.Bool("leftHanded", o.leftHanded);
  r.Bool("invertLook", o.invertLook);
  if (auto it = root.find("fieldOfView"); it != root.end() && !it->is_null()) {
    // Read into a local first, because the field is optional and must stay empty when the value is
    // refused.
    float fov = 0.0f;
    bool kept = false;
    if (it->is_number() && std::isfinite(it->get<double>())) {
      r.Number("fieldOfView", ComfortOptions::MIN_FIELD_OF_VIEW, ComfortOptions::MAX_FIELD_OF_VIEW, fov);
      kept = true;
    } else {
      // Number returns before clamping for such a value, so the 0, 0 range has no effect.
      r.Number("fieldOfView", 0, 0, fov);  // reports the member; the scene's value stays
    }
    if (kept) o.fieldOfView = fov;
  }
  r.Bool("reduceMotion", o.reduceMotion);
  r.Number("textScale", ComfortOptions::MIN_TEXT_SCALE, ComfortOptions::MAX_TEXT_SCALE, o.textScale);
  r.Bool("symbolsOnLines", o.symbolsOnLines);
  r.Bool("forgivingDrawing", o.forgivingDrawing);
  if (report) report->mended = r.mended();
  return o;
}

}  // namespace tv
