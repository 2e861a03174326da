#pragma once
// The headless script driver: runs a scenario script against the real game.
//
// One step a line, '#' starts a comment (outside double quotes), names are
// object paths ("Canvas/Menu/PlayButton") or unique object names.
//   wait SECONDS | frames N | until EXPR [TIMEOUT] | pause | resume
//   expect EXPR | dump save|scene|log FILE | trace FILE | quit
//   include FILE [NAME=VALUE...] | compare save FILE
//   include: the steps of FILE in place of the line, read when the script
//         is loaded. FILE is relative to the folder of the included file
//         that names it (the scenario folder for the top script's own
//         lines) and must lie inside the scenario folder; a
//         missing file, one outside the folder or one that includes itself
//         again rejects the script with one line. Each ${NAME} in a word of
//         FILE (and of the files it includes, unless they give NAME again)
//         reads VALUE; a ${NAME} no include gives rejects the script (the
//         top script's own ${...} are left for its runner to fill in).
//   compare save: the live save record, whole, against the JSON file FILE
//         (same rules as include; read when the script is loaded): one
//         failure line per difference, named by its JSON pointer
//   trace: from then on, one line a frame to FILE: the frame number and a
//         hash of the world state (objects, transforms, the save record)
//   EXPR: save /json/pointer OP VALUE | active NAME true|false
//         | field NAME Component.field[/pointer] OP VALUE | scene NAME loaded|unloaded
//         | position NAME x|y|z OP VALUE (world position)
//         | log "text"          OP: == != < <= > >=
// Other commands (tap, drag, touch, move, look, key, teleport, screenshot,
// walk, enter) are registered by the modules that provide them, with
// RegisterCommand.
//
// Steps run at the start of each frame, before input is processed: steps
// that finish at once (expect, dump, tap presses...) run back to back in the
// same frame; waits take frames. A failed expectation is recorded with its
// line number and the script goes on. The exit code is 0 when every
// expectation held, 1 otherwise; a script that cannot be parsed is rejected
// before the first frame with a line naming the file and line.
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"

namespace tv {

struct ScriptLine {
  int number = 0;
  std::string text;
  // The included file the line comes from, relative to the scenario folder;
  // empty for the top script.
  std::string origin;
  std::vector<std::string> words;  // split on spaces; "quoted words" kept whole, quotes removed
};

enum class StepStatus { Done, Running };

class ScriptDriver;
// A step's behaviour: called once per frame until it returns Done. It may
// report a failure with driver.Fail(line, message) and still return Done.
using StepFn = std::function<StepStatus(ScriptDriver&)>;
// Builds a step from its line, or fails with the expected form.
using CommandFactory = std::function<Result<StepFn>(const ScriptLine& line)>;

class ScriptDriver {
 public:
  explicit ScriptDriver(World& world);

  void RegisterCommand(const std::string& name, CommandFactory factory);
  // The live save record for `expect save ...` / `dump save`.
  void SetSaveSource(std::function<std::optional<ojson>()> source) { _saveSource = std::move(source); }

  // The folder that `include` and `compare` files are read from and must
  // stay inside; by default the folder of the file given to LoadFile (set
  // it when the script was copied elsewhere first), else the working folder.
  void SetScenarioFolder(std::string folder) { _folder = std::move(folder); }

  // A failure names the origin and the line; nothing of a bad script is kept.
  Status LoadFile(const std::string& path);
  Status LoadText(const std::string& text, const std::string& origin);

  // Runs steps for this frame; call once per frame before the world ticks.
  void Step();
  bool finished() const { return _finished; }
  int exitCode() const { return _failures.empty() ? 0 : 1; }
  const std::vector<std::string>& failures() const { return _failures; }

  void Fail(const ScriptLine& line, const std::string& message);
  World& world() { return _world; }
  // Resolves a name: an object path from a root (inactive objects too), or
  // the first object with that name.
  GameObject* FindNamed(const std::string& name) const;
  // Evaluates an expectation; fills `why` when it does not hold.
  bool Evaluate(const std::vector<std::string>& words, size_t first, std::string& why) const;
  // A file named by a step, relative to `from` (a folder inside the scenario
  // folder), refused when it lies outside the scenario folder.
  Result<std::string> ResolveInScenario(const std::string& from, const std::string& name) const;
  // Checks an expectation's syntax without evaluating it.
  static Status CheckExpression(const std::vector<std::string>& words, size_t first);

  static std::vector<std::string> SplitWords(const std::string& text);

 private:
  struct Step_ {
    ScriptLine line;
    StepFn fn;
  };
  using Bindings = std::map<std::string, std::string>;
  // Reads `text` into `steps`, expanding includes; `folder` is where its
  // relative names start, `chain` the files being read (to refuse a loop),
  // `bindings` the names its include gives (null: the top script).
  Status Parse(const std::string& text, const std::string& origin, const std::string& lineOrigin,
               const std::string& folder, std::vector<std::string>& chain, const Bindings* bindings,
               std::vector<Step_>& steps);
  Result<StepFn> Build(const ScriptLine& line, const std::string& folder);
  std::string ScenarioFolder() const;
  void TraceFrame();
  std::optional<ojson> Value(const std::vector<std::string>& words, size_t first, size_t& next,
                             std::string& why) const;

  World& _world;
  std::map<std::string, CommandFactory> _commands;
  std::function<std::optional<ojson>()> _saveSource;
  std::string _folder;
  std::vector<Step_> _steps;
  std::unique_ptr<std::ofstream> _trace;
  size_t _current = 0;
  bool _finished = false;
  std::vector<std::string> _failures;
};

// Compares two JSON values with OP ("==", "!=", "<", "<=", ">", ">=").
// Numbers compare by value (1 == 1.0); ordering needs numbers on both sides.
bool CompareJson(const ojson& a, const std::string& op, const ojson& b, std::string& why);
// A script VALUE: JSON when it parses as JSON, otherwise the bare word as a string.
ojson ParseScriptValue(const std::string& word);

}  // namespace tv
