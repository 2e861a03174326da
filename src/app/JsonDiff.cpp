/*
 * Compares two JSON values by walking them side by side, building the path of each place on the
 * way down. Objects are matched by member name and arrays by index. Walker counts every difference
 * but stores lines only up to its limit, which lets JsonDifferences say how many were left out.
 */
#include "app/JsonDiff.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {

std::string Short(const ojson& v) {
  std::string text = v.dump();
  constexpr size_t kMax = 120;
  // Keeps 117 characters and adds three dots, so a shortened value is 120 long.
  if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
  return text;
}

std::string Member(const std::string& at, const std::string& key) {
  // JSON pointer escaping: "~" and "/" inside a member name.
  std::string escaped;
  // Each character is replaced on its own, so the "~" of a new "~1" is not escaped again: "a/b~c"
  // becomes "a~1b~0c".
  for (char c : key) escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return at + "/" + escaped;
}

std::string Names(const ojson& object) {
  std::string text = "[";
  for (auto it = object.begin(); it != object.end(); ++it) text += (text.size() > 1 ? "," : "") + it.key();
  return text + "]";
}

// Two integers must match exactly. Otherwise the tolerance is a millionth of the expected value,
// and never less than 0.000001: an expected 200 allows about 0.0002 either way.
bool SameNumber(const ojson& a, const ojson& b) {
  if (a.is_number_integer() && b.is_number_integer()) {
    // Whole numbers compare exactly (64-bit times differ in the last digits).
    auto value = [](const ojson& n, bool& negative) {
      // The unsigned test comes first because a value above the signed range would look negative
      // when read as long long.
      negative = !n.is_number_unsigned() && n.get<long long>() < 0;
      // Maps -1 to 0 and -5 to 4. Adding 1 before negating keeps the smallest 64-bit value from
      // overflowing. Since 4 also gives 4, the caller compares the signs as well.
      return negative ? static_cast<unsigned long long>(-(n.get<long long>() + 1)) : n.get<unsigned long long>();
    };
    bool negA = false, negB = false;
    const unsigned long long x = value(a, negA), y = value(b, negB);
    return negA == negB && x == y;
  }
  const double x = a.get<double>(), y = b.get<double>();
  return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(y));
}

struct Walker {
  std::vector<std::string>& out;
  size_t total = 0;
  size_t limit;

  void Add(std::string line) {
    ++total;
    if (out.size() < limit) out.push_back(std::move(line));
  }

  void Walk(const ojson& got, const ojson& want, const std::string& at) {
    const std::string where = at.empty() ? "/" : at;
    // Must come before the type check, since 1 and 1.0 have different JSON types and would be
    // reported as a difference there.
    if (got.is_number() && want.is_number()) {
      if (!SameNumber(got, want)) Add(where + ": got " + Short(got) + ", expected " + Short(want));
      return;
    }
    if (got.type() != want.type()) {
      Add(where + ": got " + Short(got) + ", expected " + Short(want));
      return;
    }
    if (want.is_object()) {
      for (auto it = want.begin(); it != want.end(); ++it)
        if (!got.contains(it.key())) Add(Member(at, it.key()) + ": missing, expected " + Short(it.value()));
      for (auto it = got.begin(); it != got.end(); ++it)
        if (!want.contains(it.key())) Add(Member(at, it.key()) + ": not expected, got " + Short(it.value()));
      // The order is compared only when both sides have the same names. Otherwise the missing and
      // unexpected members are already reported, and an order line would only repeat them.
      bool sameSet = got.size() == want.size();
      for (auto it = want.begin(); sameSet && it != want.end(); ++it) sameSet = got.contains(it.key());
      if (sameSet && Names(got) != Names(want))
        Add(where + ": members in the order " + Names(got) + ", expected " + Names(want));
      for (auto it = want.begin(); it != want.end(); ++it)
        if (got.contains(it.key())) Walk(got[it.key()], it.value(), Member(at, it.key()));
      return;
    }
    if (want.is_array()) {
      // A difference in length gets one line, then the shared indexes are still compared: 3
      // against 5 elements walks 0 to 2. An element inserted at the front therefore shifts all
      // later pairs.
      if (got.size() != want.size())
        Add(where + ": " + std::to_string(got.size()) + " elements, expected " + std::to_string(want.size()));
      const size_t common = std::min(got.size(), want.size());
      for (size_t i = 0; i < common; ++i) Walk(got[i], want[i], at + "/" + std::to_string(i));
      return;
    }
    if (got != want) Add(where + ": got " + Short(got) + ", expected " + Short(want));
  }
};

}  // namespace

std::vector<std::string> JsonDifferences(const ojson& got, const ojson& expected, size_t limit) {
  std::vector<std::string> lines;
  // A limit of 0 is raised to 1, so unequal values always give at least one concrete line.
  Walker w{lines, 0, limit == 0 ? 1 : limit};
  w.Walk(got, expected, "");
  // With a limit of 20 and 25 differences, 20 lines are kept and "... and 5 more differences"
  // follows them.
  if (w.total > lines.size())
    lines.push_back("... and " + std::to_string(w.total - lines.size()) + " more differences");
  return lines;
}

}  // namespace tv
