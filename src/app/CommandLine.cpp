/*
 * Reads the argument list into a CommandLine in one pass from left to right, then checks and
 * derives the settings that depend on several options together. The first bad argument ends the
 * pass with an empty result and one line in `error`, so the caller never gets half-filled
 * settings. An option given twice keeps its last value. The pass starts at index 0, so the
 * program's own name must not be in the list.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace tv {

const char* CommandLineUsage() {
  return "usage: tovrin [--headless] [--script FILE] [--script-dir DIR] [--frames N] [--dt SECONDS]\n"
         "              [--data-dir DIR] [--config FILE] [--log-level debug|info|warning|error]\n"
         "              [--screenshot DIR] [--scene NAME|FILE] [--assets DIR] [--size WxH]\n"
         "              [--timings] [--seed N] [--fixtures] [--build-list FILE] [--shots-only]\n";
}

// Succeeds only when the number uses up the whole string, so "12x", an empty string and a value
// too large for T are refused. A minus sign fails for an unsigned T such as the seed's.
template <typename T> static bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like: "--script --headless" makes "--headless" the
    // script's name. Moving i on keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") cl.headless = true;
    else if (a == "--timings") cl.timings = true;
    else if (a == "--shots-only") cl.shotsOnly = true;
    else if (a == "--fixtures") cl.fixtures = true;
    else if (a == "--help" || a == "-h") cl.help = true;
    else if (a == "--script") { if (!value(cl.script)) return std::nullopt; }
    else if (a == "--script-dir") { if (!value(cl.scriptDir)) return std::nullopt; }
    else if (a == "--data-dir") { if (!value(cl.dataDir)) return std::nullopt; }
    else if (a == "--config") { if (!value(cl.configFile)) return std::nullopt; }
    else if (a == "--log-level") { if (!value(cl.logLevel)) return std::nullopt; }
    else if (a == "--screenshot") { if (!value(cl.screenshotDir)) return std::nullopt; }
    else if (a == "--scene") { if (!value(cl.scene)) return std::nullopt; }
    else if (a == "--assets") { if (!value(cl.assetsDir)) return std::nullopt; }
    else if (a == "--build-list") { if (!value(cl.buildList)) return std::nullopt; }
    else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, cl.frames) || cl.frames < 0) {
        error = "--frames needs a whole number >= 0";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, cl.seed)) {
        error = "--seed needs a whole number";
        return std::nullopt;
      }
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      // Written as !(dt > 0) so that NaN, which from_chars can parse, is refused as well.
      if (!ParseNumber(v, cl.dt) || !(cl.dt > 0.0f) || cl.dt > 1.0f) {
        error = "--dt needs a number of seconds in (0, 1]";
        return std::nullopt;
      }
      cl.fixedStep = true;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      // "720x1280" splits at the first x into 720 and 1280. Each side must lie in 64 to 16384.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), cl.width) ||
          !ParseNumber(v.substr(x + 1), cl.height) || cl.width < 64 || cl.height < 64 || cl.width > 16384 ||
          cl.height > 16384) {
        error = "--size needs WIDTHxHEIGHT, e.g. 720x1280";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Checked after the loop so that the three options may come in any order.
  if (cl.shotsOnly && (cl.script.empty() || cl.screenshotDir.empty())) {
    error = "--shots-only needs --script and --screenshot DIR (it draws only the frames screenshots are taken from)";
    return std::nullopt;
  }
  if (cl.headless || cl.shotsOnly) cl.fixedStep = true;
  return cl;
}

}  // namespace tv
