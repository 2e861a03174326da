// lines-grid: proves that lines grids have exactly one solution under the
// game's rule, solves them, and generates new ones. See README.md.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"
#include "puzzles/solver/LinesGenerator.h"
#include "puzzles/solver/LinesGridText.h"
#include "puzzles/solver/LinesLevelCheck.h"
#include "puzzles/solver/LinesSolver.h"

namespace {

using namespace tv::lines;

// A grid that fails its check, has no solution to draw or cannot be generated ends in 1. Bad
// arguments and unreadable input end in 2, which takes precedence when both happen in one run.
constexpr int EXIT_CHECK_FAILED = 1;
constexpr int EXIT_USAGE = 2;

const char* USAGE =
    "usage:\n"
    "  lines-grid check PATH...   count solutions (0, 1, \"2 or more\") of every grid and draw one;\n"
    "                             fails unless each has exactly one\n"
    "  lines-grid solve [--limit L] PATH...\n"
    "                             draw a solution of every grid, counting solutions up to L (2)\n"
    "  lines-grid generate --width W --pairs K --count N --seed S [--candidates C]\n"
    "                      [--max-attempts A] [--json]\n"
    "                             N grids with exactly one solution, deterministic from S\n"
    "PATH is a text grid file or '-' for standard input. Scenes are checked by\n"
    "level-bake content-check.\n";

struct Input {
  LevelGrid level;
};

// A count that reaches a limit of 2 or more is only a lower bound and is worded so: 2 with limit 2
// gives "2 or more", while 1 gives "1". With limit 1 the bare number is printed.
std::string CountText(std::uint64_t solutions, std::uint64_t limit) {
  if (solutions >= limit && limit >= 2) return std::to_string(limit) + " or more";
  return std::to_string(solutions);
}

bool IsScenePath(const std::filesystem::path& path) {
  // The error_code overload keeps is_directory from throwing. A path that doesn't exist gives
  // false here, so unless it ends in .json it goes on to the open in ReadInputs, which reports it.
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) || path.extension() == ".json";
}

// Every grid named on the command line; false when any input could not be read.
bool ReadInputs(const std::vector<std::string>& paths, std::vector<Input>& inputs) {
  // Once false it stays false, but the loop carries on, so a single run reports each bad input and
  // the callers still process the grids that could be read.
  bool ok = true;
  for (const std::string& name : paths) {
    if (name != "-" && IsScenePath(name)) {
      // A scene's puzzles are components: the content check reads them
      // through the registry and applies the same grid rule.
      tv::LogError("lines-grid: ", name, " is not a grid text; check scenes with level-bake content-check");
      ok = false;
      continue;
    }
    std::string text;
    if (name == "-") {
      std::ostringstream s;
      s << std::cin.rdbuf();
      text = s.str();
    } else {
      std::ifstream in(name, std::ios::binary);
      if (!in) {
        tv::LogError("lines-grid: cannot read ", name);
        ok = false;
        continue;
      }
      std::ostringstream s;
      // Streaming an empty file sets failbit on s, yet str() still returns an empty string, so the
      // parser decides what an empty input means.
      s << in.rdbuf();
      text = s.str();
    }
    std::vector<TextGrid> grids;
    std::string error;
    // An error doesn't skip the loop below: grids that are in the vector despite it are still
    // added, while ok records the failure for the exit code.
    if (!ParseGridText(text, grids, error)) {
      tv::LogError("lines-grid: ", name, ": ", error);
      ok = false;
    }
    for (TextGrid& g : grids) {
      inputs.push_back({LevelGrid{name, "line " + std::to_string(g.line), std::move(g.grid), std::nullopt}});
    }
  }
  return ok;
}

std::string Describe(const LevelGrid& level) {
  int lines = 0;
  std::vector<std::int32_t> seen;
  for (std::int32_t v : level.grid.cells) {
    if (v != 0 && std::find(seen.begin(), seen.end(), v) == seen.end()) {
      seen.push_back(v);
      ++lines;
    }
  }
  return level.source + ": " + level.pointer + ": " + std::to_string(level.grid.width) + "x" +
         std::to_string(level.grid.height) + ", " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

int RunCheck(const std::vector<std::string>& paths) {
  std::vector<Input> inputs;
  const bool readOk = ReadInputs(paths, inputs);
  LinesSolver solver;
  int failures = 0;
  for (const Input& input : inputs) {
    const LevelGridVerdict verdict = CheckLevelGrid(solver, input.level);
    const Analysis& a = verdict.analysis;
    std::cout << Describe(input.level) << ": solutions: " << CountText(a.solutions, UNIQUENESS_LIMIT) << "\n";
    // A solution is drawn whenever the analysis holds one, even if the grid then fails for having
    // more than one.
    if (a.solution) std::cout << DrawSolution(input.level.grid, *a.solution);
    // Text grids carry no stored solution, so only the count matters for them.
    const bool ok = a.solutions == 1;
    if (!ok) {
      ++failures;
      std::cout << "  FAIL: " << verdict.message << "\n";
    }
    std::cout << "\n";
  }
  std::cout << inputs.size() << " grid" << (inputs.size() == 1 ? "" : "s") << " checked, " << failures
            << " failed\n";
  // Tested after all readable grids have been checked and printed, so unreadable input changes the
  // exit code but hides no results.
  if (!readOk) return EXIT_USAGE;
  return failures == 0 ? 0 : EXIT_CHECK_FAILED;
}

// Unlike RunCheck, this accepts a grid with several solutions; only a grid without a solution to
// draw counts against the exit code. The limit affects the count that is reported, not what
// passes.
int RunSolve(const std::vector<std::string>& paths, std::uint64_t limit) {
  std::vector<Input> inputs;
  const bool readOk = ReadInputs(paths, inputs);
  LinesSolver solver;
  int unsolved = 0;
  for (const Input& input : inputs) {
    const Analysis a = solver.Analyse(input.level.grid, limit, true);
    std::cout << Describe(input.level) << ": solutions: " << CountText(a.solutions, limit) << "\n";
    if (a.solution) {
      std::cout << DrawSolution(input.level.grid, *a.solution);
    } else {
      ++unsolved;
      std::cout << "  no solution (" << ProblemName(a.finding.problem) << "): " << a.finding.reason << "\n";
    }
    std::cout << "\n";
  }
  if (!readOk) return EXIT_USAGE;
  return unsolved == 0 ? 0 : EXIT_CHECK_FAILED;
}

// The whole text must be a number. from_chars takes a leading minus but no plus sign or spaces,
// and fails on empty text or overflow. For "12x" it stops at the x, so the pointer test returns
// false although out is already 12; callers must not use out after a failure.
bool ParseNumber(std::string_view text, std::int64_t& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

nlohmann::json ToJson(const GeneratedGrid& g) {
  // The line count comes from the solution's paths, so it describes the grid itself and not the
  // requested options.
  return {{"gridWidth", g.puzzle.width},
          {"numOfLines", g.solution.paths.size()},
          {"gridMatrix", g.puzzle.cells},
          {"gridMatrixCompleted", g.solution.cells}};
}

// One grid per line, so that a grid can be pasted into a scene as it stands.
void PrintJson(const nlohmann::json& grids) {
  std::cout << "[";
  // dump() without an indent keeps each grid on one line. With no grids the loop writes nothing
  // and the output is still a valid empty array.
  for (std::size_t i = 0; i < grids.size(); ++i) std::cout << (i == 0 ? "\n  " : ",\n  ") << grids[i].dump();
  std::cout << "\n]\n";
}

int RunGenerate(const std::vector<std::string>& args) {
  GeneratorOptions options;
  std::int64_t count = 1;
  bool json = false;
  bool haveWidth = false;
  bool havePairs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json") {
      json = true;
      continue;
    }
    std::int64_t value = 0;
    // The value is checked before the option's name, so an unknown option without a number gets
    // this message. The upper bound fits a 32-bit int, which keeps the casts below from losing
    // digits; it limits the seed too.
    if (i + 1 >= args.size() || !ParseNumber(args[i + 1], value) || value < 0 || value > 1000000000) {
      tv::LogError("lines-grid: ", a, " needs a number from 0 to 1000000000");
      return EXIT_USAGE;
    }
    // Steps over the value just parsed, so the loop doesn't take it for an option.
    ++i;
    if (a == "--width") {
      options.width = static_cast<int>(value);
      haveWidth = true;
    } else if (a == "--pairs") {
      options.pairs = static_cast<int>(value);
      havePairs = true;
    } else if (a == "--count") {
      count = value;
    } else if (a == "--seed") {
      options.seed = static_cast<std::uint64_t>(value);
    } else if (a == "--candidates") {
      options.candidates = static_cast<int>(value);
    } else if (a == "--max-attempts") {
      options.maxAttempts = static_cast<int>(value);
    } else {
      tv::LogError("lines-grid: unknown option ", a);
      return EXIT_USAGE;
    }
  }
  // Width and pairs must be given explicitly, while the count falls back to 1 and the other
  // options to the GeneratorOptions defaults.
  if (!haveWidth || !havePairs) {
    tv::LogError("lines-grid: generate needs --width and --pairs");
    return EXIT_USAGE;
  }
  // One generator serves the whole run. Building it inside the loop would start again from the
  // same seed and repeat the first grid.
  LinesGenerator generator(options);
  if (!generator.OptionsError().empty()) {
    tv::LogError("lines-grid: ", generator.OptionsError());
    return EXIT_USAGE;
  }
  nlohmann::json out = nlohmann::json::array();
  for (std::int64_t i = 1; i <= count; ++i) {
    const std::optional<GeneratedGrid> g = generator.Next();
    if (!g) {
      tv::LogError("lines-grid: no grid found in ", options.maxAttempts, " attempts (grid ", i,
                   "); try fewer pairs, more attempts or fewer candidates");
      // JSON is printed only at the end, so the grids found so far are written here to leave a
      // complete array. In text mode they are already out.
      if (json) PrintJson(out);
      return EXIT_CHECK_FAILED;
    }
    if (json) {
      out.push_back(ToJson(*g));
      continue;
    }
    std::cout << "# width " << options.width << ", " << options.pairs << " pairs, seed " << options.seed
              << ": grid " << i << " of " << count << ", score " << g->score << "\n";
    std::cout << DrawGrid(g->puzzle);
    // The drawing is split so that each of its lines gets a '#' prefix. With the header prefixed
    // as well, the puzzle is the only text in a record without one.
    std::istringstream drawing(DrawSolution(g->puzzle, g->solution));
    for (std::string line; std::getline(drawing, line);) std::cout << "#   " << line << "\n";
    std::cout << "\n";
  }
  if (json) PrintJson(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << USAGE;
    return args.empty() ? EXIT_USAGE : 0;
  }
  // A copy, not a reference, because the erase below shifts the elements of args.
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "generate") return RunGenerate(args);
  if (command == "check" || command == "solve") {
    std::uint64_t limit = UNIQUENESS_LIMIT;
    // The option is recognised only directly after "solve"; anywhere else it would be read as a
    // path. The minimum of 1 also makes the cast to unsigned harmless. "check" keeps
    // UNIQUENESS_LIMIT.
    if (command == "solve" && args.size() >= 2 && args[0] == "--limit") {
      std::int64_t value = 0;
      if (!ParseNumber(args[1], value) || value < 1) {
        tv::LogError("lines-grid: --limit needs a number of at least 1");
        return EXIT_USAGE;
      }
      limit = static_cast<std::uint64_t>(value);
      args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
      tv::LogError("lines-grid: ", command, " needs at least one PATH");
      return EXIT_USAGE;
    }
    return command == "check" ? RunCheck(args) : RunSolve(args, limit);
  }
  tv::LogError("lines-grid: unknown command ", command);
  std::cerr << USAGE;
  return EXIT_USAGE;
}
