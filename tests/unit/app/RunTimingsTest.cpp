// The --timings summary: frames grouped by the scene loaded last, the frames
// of scene steps left out of them, each load and unload, ratios to the first
// scene's figures.
#include "app/RunTimings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

using namespace tv;
namespace fs = std::filesystem;

namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST(RunTimings, FramesByTheSceneLoadedLastWithoutTheSceneSteps) {
  const fs::path scene = fs::temp_directory_path() / ("tovrin-timings-" + std::to_string(::getpid()) + ".scene.json");
  std::ofstream(scene) << R"({"objects":[{"name":"A"}]})";
  World world;
  SceneManager& scenes = world.sceneManager();
  ASSERT_TRUE(scenes.LoadSceneFileNow(scene.string(), "menu", -1).ok());
  RunTimings timings;
  timings.Start(scenes);
  auto frame = [&](double seconds) {
    world.Tick(0.05f);
    timings.Frame(scenes, seconds);
  };
  for (double s : {0.001, 0.003, 0.002}) frame(s);
  // A level loaded on top: its build frame, its activation frame, then its own frames.
  AsyncOperationPtr load = scenes.LoadSceneFileAsync(scene.string(), "level", -1);
  load->allowSceneActivation = false;
  frame(0.5);
  for (double s : {0.004, 0.004}) frame(s);
  load->allowSceneActivation = true;
  frame(0.5);
  for (double s : {0.006, 0.010, 0.008}) frame(s);
  ASSERT_TRUE(load->IsDone());
  scenes.UnloadSceneAsync(load->scene());
  frame(0.5);
  frame(0.002);  // the menu again: its group
  fs::remove(scene);

  const std::vector<std::string> lines = timings.Summary();
  // Menu frames 1, 3, 2, 4, 4, 2 ms (the upper median of an even count);
  // frames 4, 7 and 10 stepped scenes.
  EXPECT_TRUE(HasLine(lines, "frames in menu: 6, median 3000.0 us = 1.00 x the first scene's, worst 4000.0 us = 1.3 x (frame 5)"))
      << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "frames in level: 3, median 8000.0 us = 2.67 x the first scene's, worst 10000.0 us = 3.3 x (frame 9)"))
      << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "frames that built, activated or unloaded a scene (left out above): 3")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "load of menu: ")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "load of level: ")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "unload of level: ")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "peak resident memory ")) << Joined(lines);
  EXPECT_GT(RunTimings::PeakResidentKiB(), 0);
}

TEST(RunTimings, ARunWithoutFramesStillSumsUp) {
  World world;
  RunTimings timings;
  timings.Start(world.sceneManager());
  const std::vector<std::string> lines = timings.Summary();
  EXPECT_TRUE(HasLine(lines, "(left out above): 0")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "peak resident memory ")) << Joined(lines);
}

}  // namespace
