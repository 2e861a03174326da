/*
 * Gives each storage test an empty directory of its own and collects the log lines written while
 * it runs. SetUp names the directory after the process and the test, clears what an earlier run
 * left there and points the log at _log; TearDown undoes both. In between, tests use the helpers
 * to plant, read and list files by bare name and to count log lines.
 */
#pragma once
// A fresh directory per test under the system temp directory, and log
// capture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace tv::test {

class StoreDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized tests have slashes in their suite and test names, which would otherwise turn
    // into nested directories.
    for (char& c : name)
      if (c == '/') c = '_';
    _dir = std::filesystem::temp_directory_path() / ("tovrin-store-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    log::SetCapture(&_log);
  }
  void TearDown() override {
    // The logger holds a pointer to _log, so capture has to end before the fixture is destroyed.
    log::SetCapture(nullptr);
    std::filesystem::remove_all(_dir);
  }

  std::string Dir() const { return _dir.string(); }
  std::string PathOf(const std::string& name) const { return (_dir / name).string(); }
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(_dir / name, std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(_dir / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(_dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  int LogLinesContaining(std::string_view text) const {
    int n = 0;
    // Adds one per matching line, however often the text occurs in it.
    for (const auto& line : _log) n += line.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path _dir;
  std::vector<std::string> _log;
};

}  // namespace tv::test
