/*
 * Builds an App from the command line and returns its run result as the exit code; a bad command
 * line exits with 2, help with 0.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/base/Memory.h"

int main(int argc, char** argv) {
  tv::KeepLargeBlocksMapped();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = tv::ParseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "tovrin: %s\n%s", error.c_str(), tv::CommandLineUsage());
    return 2;
  }
  if (cl->help) {
    std::fputs(tv::CommandLineUsage(), stdout);
    return 0;
  }
  tv::App app(*cl);
  return app.Run();
}
