/*
 * Turns a scenario script into a list of step functions and runs them against a World, frame by
 * frame. Loading does all the syntax work: Parse splits lines into words, fills in include
 * bindings, reads included files recursively and has Build make a closure from each remaining
 * line. Step then calls the closures in order, staying on one that is still running. Commands of
 * other modules must be registered before loading, since Build looks them up at that point. A
 * failed step is logged and recorded, and the script goes on.
 */
#include "app/ScriptDriver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/JsonDiff.h"

#include "platform/base/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/WorldHash.h"

namespace tv {

// Walks the text once with two flags: "quoted" while inside double quotes, "has" once the current
// word exists. Quotes only switch the mode, so a"b c"d becomes the single word ab cd.
std::vector<std::string> ScriptDriver::SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string cur;
  bool quoted = false, has = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes a backslash escapes only a quote or another backslash; before anything else
      // it is kept as an ordinary character.
      if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) cur += text[++i];
      else if (c == '"') quoted = false;
      else cur += c;
      continue;
    }
    // Outside quotes a # ends the line even in the middle of a word: a#b gives a.
    if (c == '#') break;
    if (c == '"') {
      quoted = true;
      // Set on the opening quote, so that "" yields an empty word instead of nothing.
      has = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (has) words.push_back(cur);
      cur.clear();
      has = false;
    } else {
      cur += c;
      has = true;
    }
  }
  // The last word has no blank after it to push it. A quote left open ends here too, with the rest
  // of the line in its word.
  if (has) words.push_back(cur);
  return words;
}

// SplitWords has already removed the script's quotes, so 5 and "5" both arrive as 5 and become a
// number. To get the string 5, write "\"5\"": the word is then "5" with its quotes, which parses
// as a JSON string. Parsing is told not to throw, so a word that is not JSON comes back as
// discarded and is used as plain text.
ojson ParseScriptValue(const std::string& word) {
  ojson j = ojson::parse(word, nullptr, false);
  if (j.is_discarded()) return ojson(word);
  return j;
}

bool CompareJson(const ojson& a, const std::string& op, const ojson& b, std::string& why) {
  bool numbers = a.is_number() && b.is_number();
  if (op == "==" || op == "!=") {
    // The tolerance is relative to the expected value b but never below 1e-6: for b = 100 it is
    // 1e-4, for b = 0.5 it is 1e-6. This lets a float such as 0.1f match the double 0.1. Values
    // that are not both numbers must be equal exactly.
    bool eq = numbers ? std::fabs(a.get<double>() - b.get<double>()) <= 1e-6 * std::max(1.0, std::fabs(b.get<double>()))
                      : a == b;
    bool ok = op == "==" ? eq : !eq;
    if (!ok) why = "got " + a.dump() + ", expected " + op + " " + b.dump();
    return ok;
  }
  // Ordering strings, booleans or null counts as a failed comparison with its own reason, not as
  // an error that stops the script.
  if (!numbers) {
    why = "cannot order " + a.dump() + " and " + b.dump();
    return false;
  }
  double x = a.get<double>(), y = b.get<double>();
  // An operator outside the known six ends in false; scripts do not get that far, as
  // CheckExpression tests the operator with IsOp at load time.
  bool ok = op == "<" ? x < y : op == "<=" ? x <= y : op == ">" ? x > y : op == ">=" ? x >= y : false;
  if (!ok) why = "got " + a.dump() + ", expected " + op + " " + b.dump();
  return ok;
}

static bool IsOp(const std::string& s) {
  return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

// Accepts the word only when strtod consumed all of it, so "5s" is refused, and so are "inf" and
// "nan", which strtod itself would take. "out" is written even when the result is false.
static bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

ScriptDriver::ScriptDriver(World& world) : _world(world) {}

// A second registration under the same name replaces the first. The names that Parse and Build
// handle themselves are tested before this map, so a factory registered as "wait" would not be
// reached.
void ScriptDriver::RegisterCommand(const std::string& name, CommandFactory factory) {
  _commands[name] = std::move(factory);
}

// Records the failure without stopping anything: the calling step decides what it returns. One
// entry in the list is enough to make exitCode return 1.
void ScriptDriver::Fail(const ScriptLine& line, const std::string& message) {
  std::string text = "script line " + std::to_string(line.number) + (line.origin.empty() ? "" : " of " + line.origin) +
                     ": " + message + "  [" + line.text + "]";
  LogError(text);
  _failures.push_back(text);
}

// A name with a slash is split at the first one: "Canvas/Menu/PlayButton" looks for an object
// "Canvas" and then for "Menu/PlayButton" below it. True roots are tried in a first pass, so they
// win over a nested object of the same name. Returns null when no path matches.
GameObject* ScriptDriver::FindNamed(const std::string& name) const {
  if (name.find('/') != std::string::npos) {
    size_t slash = name.find('/');
    std::string root = name.substr(0, slash);
    GameObject* found = nullptr;
    // The walk cannot be broken off from inside the callback, so "found" makes it skip the
    // remaining objects and keeps the first match.
    _world.ForEachObject(true, [&](GameObject& g) {
      if (found || g.transform().parent() || g.name != root) return;
      if (Transform* t = g.transform().Find(name.substr(slash + 1))) found = &t->gameObject();
    });
    if (found) return found;
    // Also accept a path that starts below a root ("Menu/PlayButton").
    _world.ForEachObject(true, [&](GameObject& g) {
      if (found || g.name != root) return;
      if (Transform* t = g.transform().Find(name.substr(slash + 1))) found = &t->gameObject();
    });
    return found;
  }
  return _world.FindObject(name, true);
}

// Evaluate indexes the words without checking bounds, so each expression has to pass here first.
// The word counts are exact, with n including the kind itself; a surplus word is therefore an
// error, which is how "until" notices its timeout.
Status ScriptDriver::CheckExpression(const std::vector<std::string>& w, size_t i) {
  if (i >= w.size()) return Failure{"missing expression"};
  const std::string& kind = w[i];
  size_t n = w.size() - i;
  if (kind == "save" && n == 4 && IsOp(w[i + 2])) return {};
  if (kind == "active" && n == 3 && (w[i + 2] == "true" || w[i + 2] == "false")) return {};
  if (kind == "field" && n == 5 && IsOp(w[i + 3]) && w[i + 2].find('.') != std::string::npos) return {};
  if (kind == "scene" && n == 3 && (w[i + 2] == "loaded" || w[i + 2] == "unloaded")) return {};
  if (kind == "log" && n == 2) return {};
  if (kind == "position" && n == 5 && (w[i + 2] == "x" || w[i + 2] == "y" || w[i + 2] == "z") && IsOp(w[i + 3]))
    return {};
  return Failure{"cannot read the expression (save PTR OP VALUE | active NAME true|false | field NAME C.f OP VALUE | "
                 "position NAME x|y|z OP VALUE | scene NAME loaded|unloaded | log \"text\")"};
}

// Needs words that CheckExpression has accepted from the same index. Whenever the result is false,
// "why" holds the reason that the caller puts into its failure line.
bool ScriptDriver::Evaluate(const std::vector<std::string>& w, size_t i, std::string& why) const {
  const std::string& kind = w[i];
  if (kind == "save") {
    if (!_saveSource) {
      why = "there is no save record in this run";
      return false;
    }
    // Fetched anew on each call, so an "until save" step sees the record change from frame to
    // frame.
    auto rec = _saveSource();
    if (!rec) {
      why = "the save record is not available";
      return false;
    }
    // The syntax check does not look at the pointer text, so a malformed one shows up here, when
    // the library throws from the constructor.
    ojson::json_pointer ptr;
    try {
      ptr = ojson::json_pointer(w[i + 1]);
    } catch (const std::exception&) {
      why = "bad JSON pointer " + w[i + 1];
      return false;
    }
    // Has to come before the lookup below: on a non-const JSON object, indexing with a pointer to
    // a missing key would insert a null, and the comparison would run against that.
    if (!rec->contains(ptr)) {
      why = "the save record has no " + w[i + 1];
      return false;
    }
    return CompareJson((*rec)[ptr], w[i + 2], ParseScriptValue(w[i + 3]), why);
  }
  if (kind == "active") {
    GameObject* g = FindNamed(w[i + 1]);
    bool want = w[i + 2] == "true";
    bool is = g && g->activeInHierarchy();
    // An object that does not exist counts as inactive, so "active NAME false" holds for it, while
    // "active NAME true" fails with a reason of its own.
    if (!g && !want) return true;
    if (!g) {
      why = "no object named " + w[i + 1];
      return false;
    }
    if (is != want) why = w[i + 1] + " is " + (is ? "active" : "inactive");
    return is == want;
  }
  if (kind == "position") {
    GameObject* g = FindNamed(w[i + 1]);
    if (!g) {
      why = "no object named " + w[i + 1];
      return false;
    }
    const Vector3 p = g->transform().position();
    const float axis = w[i + 2] == "x" ? p.x : w[i + 2] == "y" ? p.y : p.z;
    return CompareJson(ojson(axis), w[i + 3], ParseScriptValue(w[i + 4]), why);
  }
  if (kind == "field") {
    GameObject* g = FindNamed(w[i + 1]);
    if (!g) {
      why = "no object named " + w[i + 1];
      return false;
    }
    const std::string& fieldRef = w[i + 2];
    size_t dot = fieldRef.find('.');
    // Cuts the reference at the first dot, then the rest at its first slash: "Comp.list/0/x" gives
    // component "Comp", field "list" and JSON pointer "/0/x". Without a slash the pointer stays
    // empty and the whole field is compared.
    std::string comp = fieldRef.substr(0, dot), rest = fieldRef.substr(dot + 1);
    std::string fieldName = rest.substr(0, rest.find('/'));
    std::string pointer = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/'));
    const ComponentType* type = ComponentRegistry::Get().Find(comp);
    const Component* target = nullptr;
    // The loop does not stop at a match, so with several components of this type the last one is
    // tested.
    for (const auto& c : g->components())
      if (c->TypeName() == comp) target = c.get();
    if (!type || !target) {
      why = w[i + 1] + " has no component " + comp;
      return false;
    }
    DumpContext d;
    d.pathOf = [](const GameObject* o) { return PathOf(o); };
    ojson fields = type->dump(*target, d);
    // The enabled flag is added to the dumped fields by hand, so that "Comp.enabled" can be tested
    // like a field.
    fields["enabled"] = target->enabled();
    if (!fields.contains(fieldName)) {
      why = comp + " has no serialised field " + fieldName;
      return false;
    }
    ojson value = fields[fieldName];
    if (!pointer.empty()) {
      try {
        // Unlike operator[], at() throws when the pointer leads nowhere, and the catch turns that
        // into a failed expectation.
        value = value.at(ojson::json_pointer(pointer));
      } catch (const std::exception&) {
        why = comp + "." + fieldName + " has no " + pointer;
        return false;
      }
    }
    return CompareJson(value, w[i + 3], ParseScriptValue(w[i + 4]), why);
  }
  if (kind == "scene") {
    bool want = w[i + 2] == "loaded";
    bool is = _world.sceneManager().GetSceneByName(w[i + 1]).IsLoaded();
    if (is != want) why = "scene " + w[i + 1] + " is " + (is ? "loaded" : "not loaded");
    return is == want;
  }
  if (kind == "log") {
    bool ok = log::AnyLineContains(w[i + 1]);
    if (!ok) why = "no log line contains \"" + w[i + 1] + "\"";
    return ok;
  }
  why = "unknown expression";
  return false;
}

// Binary mode keeps line ends as they are in the text on every platform. The path is used as
// given, so a relative one starts at the working folder and not at the scenario folder.
static bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

static bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return static_cast<bool>(in) || in.eof();
}

std::string ScriptDriver::ScenarioFolder() const { return _folder.empty() ? std::string(".") : _folder; }

// Makes both the scenario folder and the file absolute, with links and ".." resolved, and accepts
// the file only if the folder's parts are a prefix of its own. The file need not exist; reading it
// is left to the caller. The canonical string returned is also what Parse compares to detect
// include loops.
Result<std::string> ScriptDriver::ResolveInScenario(const std::string& from, const std::string& name) const {
  namespace fs = std::filesystem;
  if (name.empty() || fs::path(name).is_absolute())
    return Failure{"'" + name + "' is not a path inside the scenario folder"};
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(ScenarioFolder(), ec), ec);
  const fs::path file = fs::weakly_canonical(fs::absolute(fs::path(from) / name, ec), ec);
  if (ec) return Failure{"'" + name + "' cannot be resolved"};
  // Compared part by part, so "/a/bc" does not pass for a folder "/a/b"
  // (links are resolved first: a link out of the folder stays out).
  auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // The root must be used up completely and the file must have a part left over, so the scenario
  // folder itself is refused as well.
  if (rootEnd != root.end() || fileAt == file.end())
    return Failure{"'" + name + "' lies outside the scenario folder " + root.string()};
  return file.string();
}

// Checks the arguments now and returns a closure for later. Closures capture the line by value
// because they outlive the parse. State that changes between frames sits behind a shared_ptr: the
// captures of a non-mutable lambda are const, and copies of the std::function must share one
// state.
Result<StepFn> ScriptDriver::Build(const ScriptLine& line, const std::string& folder) {
  const auto& w = line.words;
  const std::string& cmd = w[0];
  if (cmd == "wait") {
    double s;
    if (w.size() != 2 || !ParseNumber(w[1], s) || s < 0) return Failure{"wait SECONDS"};
    // A negative value means "not started". The end time is fixed on the first call, so the wait
    // counts from when the step is reached, not from loading.
    auto until = std::make_shared<double>(-1);
    return [s, until](ScriptDriver&) {
      if (*until < 0) *until = Time::time + s;
      // The small margin keeps rounding in the summed frame times from costing one more frame.
      return Time::time + 1e-9 >= *until ? StepStatus::Done : StepStatus::Running;
    };
  }
  if (cmd == "frames") {
    double n;
    if (w.size() != 2 || !ParseNumber(w[1], n) || n < 0 || n != std::floor(n)) return Failure{"frames N"};
    auto left = std::make_shared<long>(static_cast<long>(n));
    // "frames 2" returns Running on two calls and Done on the third, so two frames pass; "frames
    // 0" is done at once.
    return [left](ScriptDriver&) { return (*left)-- <= 0 ? StepStatus::Done : StepStatus::Running; };
  }
  if (cmd == "expect") {
    if (Status checked = CheckExpression(w, 1); !checked) return Failure{checked.error()};
    return [line](ScriptDriver& d) {
      std::string why;
      if (!d.Evaluate(line.words, 1, why)) d.Fail(line, "expectation failed: " + why);
      return StepStatus::Done;
    };
  }
  if (cmd == "until") {
    // The timeout is an optional last number after a complete expression.
    std::vector<std::string> expr = w;
    double timeout = 10;
    // The last word is taken as a timeout only if the expression is not complete with it. "until
    // active Menu true 5" has one word too many, so 5 becomes the timeout; "until log 5" is
    // complete, so it looks for the text 5 and keeps the default of 10 seconds.
    if (!CheckExpression(expr, 1)) {
      double t;
      if (expr.size() > 2 && ParseNumber(expr.back(), t) && t >= 0) {
        timeout = t;
        expr.pop_back();
      }
    }
    if (Status checked = CheckExpression(expr, 1); !checked) return Failure{checked.error()};
    auto deadline = std::make_shared<double>(-1);
    ScriptLine l = line;
    l.words = expr;
    return [l, timeout, deadline](ScriptDriver& d) {
      if (*deadline < 0) *deadline = Time::time + timeout;
      std::string why;
      // Tested before the deadline, so a condition that comes true on the last frame still passes,
      // and a timeout of 0 gives exactly one try.
      if (d.Evaluate(l.words, 1, why)) return StepStatus::Done;
      if (Time::time + 1e-9 >= *deadline) {
        d.Fail(l, "timed out after " + std::to_string(timeout) + " s: " + why);
        return StepStatus::Done;
      }
      return StepStatus::Running;
    };
  }
  if (cmd == "pause" || cmd == "resume") {
    if (w.size() != 1) return Failure{cmd + " takes no arguments"};
    bool paused = cmd == "pause";
    return [paused](ScriptDriver& d) {
      d.world().SetApplicationPaused(paused);
      return StepStatus::Done;
    };
  }
  if (cmd == "dump") {
    if (w.size() != 3 || (w[1] != "save" && w[1] != "scene" && w[1] != "log"))
      return Failure{"dump save|scene|log FILE"};
    return [line](ScriptDriver& d) {
      const auto& w = line.words;
      std::string text;
      if (w[1] == "scene") {
        text = DumpWorld(d.world()).dump(2);
      } else if (w[1] == "log") {
        for (const auto& l : log::RecentLines()) text += l + "\n";
      } else {
        auto rec = d._saveSource ? d._saveSource() : std::nullopt;
        if (!rec) {
          d.Fail(line, "there is no save record to dump");
          return StepStatus::Done;
        }
        text = rec->dump(2);
      }
      if (!WriteFile(w[2], text)) d.Fail(line, "cannot write " + w[2]);
      return StepStatus::Done;
    };
  }
  if (cmd == "trace") {
    if (w.size() != 2) return Failure{"trace FILE"};
    return [line](ScriptDriver& d) {
      // A later trace step replaces the stream, which closes the earlier file. Step has already
      // passed its trace check for this frame, so the first line is written on the next call.
      d._trace = std::make_unique<std::ofstream>(line.words[1], std::ios::binary | std::ios::trunc);
      if (!*d._trace) {
        d.Fail(line, "cannot write " + line.words[1]);
        // Step writes whenever the pointer is set, so a stream that did not open must not stay
        // there.
        d._trace.reset();
      }
      return StepStatus::Done;
    };
  }
  if (cmd == "compare") {
    if (w.size() != 3 || w[1] != "save") return Failure{"compare save FILE"};
    Result<std::string> path = ResolveInScenario(folder, w[2]);
    if (!path) return Failure{"compare save: " + path.error()};
    std::string text;
    if (!ReadWhole(path.value(), text)) return Failure{"compare save: " + w[2] + " cannot be read"};
    // Parsed once at load time, so a missing or broken file rejects the script, and later changes
    // to the file have no effect on the run.
    auto expected = std::make_shared<ojson>(ojson::parse(text, nullptr, false));
    if (expected->is_discarded()) return Failure{"compare save: " + w[2] + " is not valid JSON"};
    return [line, expected](ScriptDriver& d) {
      auto rec = d._saveSource ? d._saveSource() : std::nullopt;
      if (!rec) {
        d.Fail(line, "there is no save record to compare");
        return StepStatus::Done;
      }
      for (const std::string& difference : JsonDifferences(*rec, *expected))
        d.Fail(line, "the save record differs from " + line.words[2] + " at " + difference);
      return StepStatus::Done;
    };
  }
  if (cmd == "quit") {
    return [](ScriptDriver& d) {
      d._finished = true;
      return StepStatus::Done;
    };
  }
  // Modules' factories follow the same contract as the branches above: check the line now, return
  // a closure or the expected form.
  auto it = _commands.find(cmd);
  if (it == _commands.end()) return Failure{"unknown command '" + cmd + "'"};
  return it->second(line);
}

// `word` with each ${NAME} replaced by its bound value (values are not
// read again); a name nothing binds, or a ${ without its }, is an error.
static Result<std::string> Bind(const std::string& word, const std::map<std::string, std::string>& bindings) {
  std::string out;
  size_t from = 0;
  for (size_t at; (at = word.find("${", from)) != std::string::npos;) {
    // For "a${X}b" with X bound to 1, "at" is 1 and "end" is 4, so the name is the one character
    // between them; reading goes on at 5 and the result is "a1b".
    const size_t end = word.find('}', at + 2);
    if (end == std::string::npos) return Failure{"'" + word + "': ${ without its closing }"};
    const std::string name = word.substr(at + 2, end - at - 2);
    auto it = bindings.find(name);
    if (it == bindings.end()) return Failure{"${" + name + "} is not given by the include"};
    out += word.substr(from, at - from);
    out += it->second;
    from = end + 1;
  }
  return out + word.substr(from);
}

static bool IsBindingName(const std::string& name) {
  // The cast matters: passing a negative char to isdigit or isalnum is undefined behaviour.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Appends to "steps" as it goes, so after an error the list holds a part of the script and the
// caller must drop it. "origin" names the text in load errors, "lineOrigin" in run-time failures.
Status ScriptDriver::Parse(const std::string& text, const std::string& origin, const std::string& lineOrigin,
                           const std::string& folder, std::vector<std::string>& chain, const Bindings* bindings,
                           std::vector<Step_>& steps) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    ScriptLine line{number, raw, lineOrigin, SplitWords(raw)};
    if (line.words.empty()) continue;
    const std::string where = origin + ":" + std::to_string(number) + ": ";
    if (bindings) {
      // Binding happens after splitting, so a value with spaces or a # stays inside its word. The
      // words of a nested include line are bound as well, so NAME=${OTHER} passes an outer value
      // on.
      for (std::string& word : line.words) {
        Result<std::string> bound = Bind(word, *bindings);
        if (!bound) return Failure{where + bound.error()};
        word = std::move(bound).value();
      }
      // Failure lines quote the line as it runs.
      for (const auto& [name, value] : *bindings)
        for (size_t at = 0; (at = line.text.find("${" + name + "}", at)) != std::string::npos; at += value.size())
          line.text.replace(at, name.size() + 3, value);
    }
    if (line.words[0] == "include") {
      if (line.words.size() < 2) return Failure{where + "include FILE [NAME=VALUE...]"};
      const std::string& name = line.words[1];
      // Starts from a copy of the names bound here, so nested files inherit them, and a name given
      // again overrides the outer one only within that include.
      Bindings given = bindings ? *bindings : Bindings{};
      for (size_t i = 2; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        const size_t eq = word.find('=');
        // Only the first = separates, so A=b=c binds A to "b=c". An empty value is refused.
        if (eq == std::string::npos || !IsBindingName(word.substr(0, eq)) || eq + 1 == word.size())
          return Failure{where + "include " + name + ": '" + word + "' is not NAME=VALUE"};
        // The words of an included file have been through Bind already; this is for the top
        // script, which has no bindings and keeps its ${...} as written.
        if (word.find("${") != std::string::npos)
          return Failure{where + "include " + name + ": '" + word + "' names a ${...} nothing fills in"};
        given[word.substr(0, eq)] = word.substr(eq + 1);
      }
      Result<std::string> path = ResolveInScenario(folder, name);
      if (!path) return Failure{where + "include " + path.error()};
      // The chain holds only the files open at the moment, each removed again after its parse.
      // Including a file twice in a row is therefore fine; including it from within itself is not.
      if (std::find(chain.begin(), chain.end(), path.value()) != chain.end())
        return Failure{where + "include " + name + ": the file is already being included (a loop)"};
      std::string included;
      if (!ReadWhole(path.value(), included)) return Failure{where + "include " + name + ": cannot be read"};
      namespace fs = std::filesystem;
      std::error_code ec;
      const fs::path root = fs::weakly_canonical(fs::absolute(ScenarioFolder(), ec), ec);
      const std::string relative = fs::path(path.value()).lexically_relative(root).string();
      chain.push_back(path.value());
      Status parsed =
          Parse(included, relative, relative, fs::path(path.value()).parent_path().string(), chain, &given, steps);
      chain.pop_back();
      if (!parsed) return parsed;
      continue;
    }
    Result<StepFn> fn = Build(line, folder);
    if (!fn) return Failure{where + fn.error()};
    steps.push_back({line, std::move(fn).value()});
  }
  return {};
}

Status ScriptDriver::LoadText(const std::string& text, const std::string& origin) {
  // Parsed into a local list and moved over only on success, so a rejected script leaves the steps
  // already loaded as they were.
  std::vector<Step_> steps;
  std::vector<std::string> chain;
  if (Status parsed = Parse(text, origin, "", ScenarioFolder(), chain, nullptr, steps); !parsed) return parsed;
  _steps = std::move(steps);
  _current = 0;
  _finished = false;
  return {};
}

Status ScriptDriver::LoadFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::string text;
  if (!ReadWhole(path, text)) return Failure{path + ": cannot be read"};
  // A folder set beforehand is kept. Otherwise the first file loaded decides it, and this must
  // happen before Parse resolves any include.
  if (_folder.empty()) _folder = fs::path(path).parent_path().string();
  std::error_code ec;
  // Written in the same canonical form that ResolveInScenario returns, so that an include of the
  // top script itself is recognised as a loop.
  std::vector<std::string> chain{fs::weakly_canonical(fs::absolute(path, ec), ec).string()};
  std::vector<Step_> steps;
  // The top script's own includes start from the scenario folder, which is
  // not its folder when it was copied out first.
  if (Status parsed = Parse(text, path, "", ScenarioFolder(), chain, nullptr, steps); !parsed) return parsed;
  _steps = std::move(steps);
  _current = 0;
  _finished = false;
  return {};
}

// Needs an open trace. The world hash is the seed for hashing the save record, so one number
// covers both and a change in either shows.
void ScriptDriver::TraceFrame() {
  std::uint64_t hash = HashWorldState(_world);
  if (_saveSource)
    if (auto record = _saveSource()) hash = HashText(record->dump(), hash);
  // Large enough for the longest line: 20 characters for the frame number, a space, 16 hex digits,
  // the newline and the terminator make 39.
  char text[40];
  std::snprintf(text, sizeof text, "%lld %016llx\n", static_cast<long long>(Time::frameCount),
                static_cast<unsigned long long>(hash));
  *_trace << text << std::flush;
}

void ScriptDriver::Step() {
  // Comes before the steps, so the hash shows the state in which the frame began, not what this
  // frame's steps do to it.
  if (_trace) TraceFrame();
  // A guard against scripts of thousands of instant steps starving a frame is
  // not needed: instant steps are cheap and the script is finite.
  while (!_finished && _current < _steps.size()) {
    Step_& s = _steps[_current];
    // The index stays on a running step, so the same closure is called again next frame. A "quit"
    // sets the finished flag and thereby ends the loop, leaving the steps after it unrun.
    if (s.fn(*this) == StepStatus::Running) return;
    ++_current;
  }
  // Also covers a script without steps, which finishes on the first call and not while loading.
  if (_current >= _steps.size()) _finished = true;
}

}  // namespace tv
