/*
 * Renders JSON by trying the one-line form first and opening a container only when that form is
 * too wide. ReadableJson starts Write at column 0; Write measures the text from Inline and
 * otherwise recurses into each member.
 */
#include "platform/base/JsonText.h"

namespace tv {
namespace {

using ojson = nlohmann::ordered_json;

std::string Inline(const ojson& v) {
  if (v.is_object()) {
    if (v.empty()) return "{}";
    std::string s = "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) s += ", ";
      first = false;
      // Dumping the key as a JSON string adds its quotes and escapes.
      s += ojson(it.key()).dump() + ": " + Inline(it.value());
    }
    return s + "}";
  }
  if (v.is_array()) {
    if (v.empty()) return "[]";
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Inline(v[i]);
    return s + "]";
  }
  return v.dump();
}

void Write(const ojson& v, int indent, int used, int width, std::string& out) {
  std::string one = Inline(v);
  // Scalars and empty containers go out whole even past `width`, as they have nothing to split.
  if (!(v.is_object() || v.is_array()) || v.empty() || used + static_cast<int>(one.size()) <= width) {
    out += one;
    return;
  }
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  out += v.is_object() ? "{\n" : "[\n";
  size_t i = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++i) {
    out += pad;
    int at = indent + 2;
    if (v.is_object()) {
      std::string key = ojson(it.key()).dump() + ": ";
      out += key;
      // The key uses up columns: at indent 0, `"a": ` puts the value at 2 + 5 = 7.
      at += static_cast<int>(key.size());
    }
    Write(it.value(), indent + 2, at, width, out);
    out += i + 1 < v.size() ? ",\n" : "\n";
  }
  out += std::string(static_cast<size_t>(indent), ' ') + (v.is_object() ? "}" : "]");
}

}  // namespace

std::string ReadableJson(const ojson& value, int width) {
  std::string out;
  Write(value, 0, 0, width, out);
  return out + "\n";
}

}  // namespace tv
