/*
 * Tests Analytics from a logged call to the event the service receives, with a fake service whose
 * readiness answer the test gives by hand. Logging puts an event in a queue, the first frame
 * starts the readiness check, and once the service is available each frame sends one event in the
 * order logged. An unavailable service leaves the queue standing, while opting out keeps it empty.
 * The named operations are run from a table, both by name and through the methods registered for
 * scene data. The last tests include one that uses the default service and reads back its file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "platform/engine/Reflection.h"
#include "services/Analytics.h"

namespace tv {
namespace {

using testing::CountLines;
using Names = std::vector<std::string>;

class AnalyticsTest : public testing::ServicesFixture {
 protected:
  // The component after its first frame, so its readiness check is running.
  Analytics& AddAnalytics() {
    Analytics& a = world->CreateObject("Analytics").AddComponent<Analytics>();
    Frames(1);
    return a;
  }
};

TEST_F(AnalyticsTest, ReadinessCheckStartsAtFirstActivationNotAtCreation) {
  Analytics& a = world->CreateObject("Analytics").AddComponent<Analytics>();
  a.LogMainMenu();
  // Adding the component and logging must not start the check; only a frame does.
  EXPECT_EQ(analytics->checks, 0);
  Frames(2);
  EXPECT_EQ(analytics->checks, 1);
  analytics->Answer(true, "available");
  Frames(1);
  EXPECT_EQ(analytics->sent, Names{"main_menu"}) << "an event logged before the check is kept";
}

TEST_F(AnalyticsTest, EventsLoggedBeforeReadinessLeaveInOrderOnePerFrame) {
  Analytics& a = AddAnalytics();
  ASSERT_EQ(analytics->checks, 1);
  a.LogMainMenu();
  a.LogStartGameplay();
  a.LogPauseButton();
  Frames(3);
  EXPECT_TRUE(analytics->sent.empty()) << "nothing may go out before the service answers";
  EXPECT_EQ(a.QueuedCount(), 3u);

  analytics->Answer(true, "available");
  // The answer is taken up and the first event sent within the same frame. The last entry repeats
  // the one before it, because a frame with an empty queue must send nothing again.
  const std::vector<Names> afterFrame = {
      {"main_menu"},
      {"main_menu", "gameplay_start"},
      {"main_menu", "gameplay_start", "pause_pressed"},
      {"main_menu", "gameplay_start", "pause_pressed"},
  };
  for (std::size_t frame = 0; frame < afterFrame.size(); ++frame) {
    Frames(1);
    EXPECT_EQ(analytics->sent, afterFrame[frame]) << "after frame " << frame + 1;
  }
  EXPECT_EQ(a.QueuedCount(), 0u);
}

TEST_F(AnalyticsTest, ThreeEventsInOneFrameOnceReadyTakeThreeFrames) {
  Analytics& a = AddAnalytics();
  analytics->Answer(true, "available");
  // This frame takes up the answer while the queue is still empty, so the next three frames
  // account for the three events alone.
  Frames(1);
  // The same event logged twice must go out twice; the queue doesn't merge duplicates.
  a.LogFirstLevelLinesCompleted();
  a.LogFirstLevelLinesCompleted();
  a.LogFirstLevelButtonsTapped();
  std::vector<std::size_t> queued;
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    queued.push_back(a.QueuedCount());
  }
  EXPECT_EQ(queued, (std::vector<std::size_t>{2, 1, 0}));
  EXPECT_EQ(analytics->sent,
            (Names{"first_level_lines_completed", "first_level_lines_completed", "first_level_buttons_tapped"}));
}

TEST_F(AnalyticsTest, UnavailableServiceSendsNothingAndSaysSoOnce) {
  Analytics& a = AddAnalytics();
  a.LogMainMenu();
  analytics->Answer(false, "dependency check failed: missing module");
  Frames(5);
  a.LogProgressReset();
  Frames(5);
  EXPECT_TRUE(analytics->sent.empty());
  // Both events stay queued, the one logged before the refusal and the one logged after it.
  EXPECT_EQ(a.QueuedCount(), 2u);
  // Initialized means that the check has been answered, not that the service can be used;
  // serviceAvailable tells the two apart.
  EXPECT_TRUE(a.initialized());
  EXPECT_FALSE(a.serviceAvailable());
  EXPECT_EQ(CountLines(lines, "not all dependencies of the analytics service could be resolved"), 1u);
  EXPECT_EQ(CountLines(lines, "dependency check failed: missing module"), 1u);
}

TEST_F(AnalyticsTest, OptedOutInConfigurationQueuesAndSendsNothing) {
  // Set before the component's first frame, since the switch is read at first activation.
  Config::Global().Set("analytics", "off");
  Analytics& a = world->CreateObject("Analytics").AddComponent<Analytics>();
  a.LogStartGameplay();  // before its first activation reads the switch
  Frames(1);
  a.LogMainMenu();
  a.LogRateButton(true);
  // A known name still returns true when opted out, although its event is dropped.
  EXPECT_TRUE(a.LogByName("LogAfterStairs"));
  Frames(3);
  EXPECT_TRUE(a.optedOut());
  EXPECT_EQ(analytics->checks, 0) << "no readiness check when switched off";
  EXPECT_EQ(a.QueuedCount(), 0u);
  EXPECT_TRUE(analytics->sent.empty());
  EXPECT_EQ(CountLines(lines, "switched off in the configuration"), 1u);
  // No check ran, so the message for an unavailable service must not appear either.
  EXPECT_EQ(CountLines(lines, "could be resolved"), 0u);
}

// Operation names as level data writes them, and the events they must send.
struct NamedCase {
  const char* operation;
  const char* event;
};
void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.operation; }

const NamedCase NAMED_CASES[] = {
    {"LogMainMenu", "main_menu"},
    {"LogStartGameplay", "gameplay_start"},
    {"LogMoveJoystick", "move_joystick"},
    {"LogLookJoystick", "look_joystick"},
    {"LogBeforeStairs", "tutorial_before_stairs"},
    {"LogAfterStairs", "tutorial_after_stairs"},
    {"LogTutorialPuzzleEnter", "tutorial_puzzle_enter"},
    {"LogTutorialPuzzleTap", "tutorial_puzzle_tap"},
    {"LogTutorialPuzzleLineCompleted", "tutorial_puzzle_line_completed"},
    {"LogTutorialPuzzleExit", "tutorial_puzzle_exit"},
    {"LogFirstLevelLoaded", "first_level_loaded"},
    {"LogFirstLevelButtonsTapped", "first_level_buttons_tapped"},
    {"LogFirstLevelButtonsCompleted", "first_level_buttons_completed"},
    {"LogFirstLevelLinesCompleted", "first_level_lines_completed"},
    {"LogSecondLevelLinesCompleted", "second_level_lines_completed"},
    {"LogSecondLevelSecondTriggerStepped", "second_level_second_trigger"},
    {"LogLinesMistake", "lines_mistake"},
    {"LogProgressReset", "progress_reset"},
    {"LogPauseButton", "pause_pressed"},
    {"LogFinishedLevel2", "level2_finished"},
};

class AnalyticsByName : public AnalyticsTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(AnalyticsByName, LogByNameSendsTheEvent) {
  Analytics& a = AddAnalytics();
  analytics->Answer(true, "available");
  EXPECT_TRUE(a.LogByName(GetParam().operation));
  Frames(1);
  EXPECT_EQ(analytics->sent, Names{GetParam().event});
}

// Takes the route of a scene binding: the method is looked up in the component registry and called
// directly, without LogByName. An operation can therefore pass the test above and still fail here
// if it isn't registered as a method.
TEST_P(AnalyticsByName, SceneBindingOfTheMethodSendsTheEvent) {
  Analytics& a = AddAnalytics();
  analytics->Answer(true, "available");
  const ComponentType* type = ComponentRegistry::Get().Find("Analytics");
  ASSERT_NE(type, nullptr);
  const auto method = type->methods.find(GetParam().operation);
  ASSERT_NE(method, type->methods.end()) << GetParam().operation << " is not callable from scene data";
  // The call below passes an empty BoundArg, which fits only a method registered without an
  // argument.
  EXPECT_EQ(method->second.arg, ArgKind::None);
  method->second.call(a, BoundArg{});
  Frames(1);
  EXPECT_EQ(analytics->sent, Names{GetParam().event});
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, AnalyticsByName, ::testing::ValuesIn(NAMED_CASES),
                         [](const auto& info) { return std::string(info.param.operation); });

TEST_F(AnalyticsTest, EveryNamedOperationIsCovered) {
  // Only the counts are compared. Since the rows are distinct and each is run by name above, a new
  // operation without a row makes this fail.
  EXPECT_EQ(Analytics::NamedOperations().size(), std::size(NAMED_CASES));
}

TEST_F(AnalyticsTest, UnknownNamesQueueNothingAndWarnOncePerCall) {
  Analytics& a = AddAnalytics();
  // Names must match exactly, so wrong case, an empty name and a trailing space are refused.
  // LogRateButton exists as a method but needs a flag, so it isn't a named operation.
  const char* unknown[] = {"LogNothing", "logafterstairs", "", "LogRateButton", "LogAfterStairs "};
  for (const char* name : unknown) {
    lines.clear();
    EXPECT_FALSE(a.LogByName(name)) << "'" << name << "'";
    EXPECT_EQ(a.QueuedCount(), 0u) << "'" << name << "'";
    EXPECT_EQ(CountLines(lines, "no operation named"), 1u) << "'" << name << "'";
  }
}

TEST_F(AnalyticsTest, LogByNameIsCallableFromSceneDataWithAString) {
  Analytics& a = AddAnalytics();
  const ComponentType* type = ComponentRegistry::Get().Find("Analytics");
  ASSERT_NE(type, nullptr);
  const auto method = type->methods.find("LogByName");
  ASSERT_NE(method, type->methods.end());
  ASSERT_EQ(method->second.arg, ArgKind::String);
  BoundArg arg;
  arg.kind = ArgKind::String;
  arg.s = "LogAfterStairs";
  method->second.call(a, arg);
  arg.s = "NoSuchOperation";
  method->second.call(a, arg);
  analytics->Answer(true, "available");
  // Three frames are more than the one valid event needs, so an event queued for the unknown name
  // would show up as well.
  Frames(3);
  EXPECT_EQ(analytics->sent, Names{"tutorial_after_stairs"});
}

TEST_F(AnalyticsTest, RateButtonEventTellsMenuFromPlay) {
  Analytics& a = AddAnalytics();
  analytics->Answer(true, "available");
  a.LogRateButton(true);
  a.LogRateButton(false);
  // Two frames, because each sends one event.
  Frames(2);
  EXPECT_EQ(analytics->sent, (Names{"rate_pressed_menu", "rate_pressed_game"}));
}

// The default service: the local sink in the data directory, its readiness
// worker joined by Services::Shutdown.
TEST_F(AnalyticsTest, DefaultServiceWritesEventsIntoTheDataDirectory) {
  const std::filesystem::path dir =
      std::filesystem::path(TOVRIN_BINARY_DIR) / "gameservices_analytics" /
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Cleared first, so that lines left by an earlier run can't be taken for events of this one.
  std::filesystem::remove_all(dir);
  // The directory and the default service are put in place before the component's first frame
  // starts the readiness check.
  Config::Global().Set("data_dir", dir.string());
  Services::SetAnalytics(nullptr);

  Analytics& a = AddAnalytics();
  a.LogMainMenu();
  a.LogFinishedLevel2();
  // The local service answers from its worker; wait for it frame by frame.
  for (int i = 0; i < 2000 && !a.initialized(); ++i) {
    // The real pause gives the worker thread time, and the frame lets the component take up its
    // answer. The loop gives up after 2000 rounds, at least two seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  ASSERT_TRUE(a.initialized());
  // One frame for each of the two events; if the loop's last frame already sent the first, the
  // spare one sends nothing.
  Frames(2);
  // The file is read only after shutdown, when the worker has been joined.
  Services::Shutdown();

  std::ifstream in(dir / "analytics.jsonl");
  ASSERT_TRUE(in.good());
  std::vector<std::string> events;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("\"event\":\"");
    ASSERT_NE(at, std::string::npos) << line;
    // The search text is 9 characters long, so the value starts at at + 9 and runs to the next
    // quote. With at 0 and main_menu the closing quote is at 18, and 18 - 0 - 9 gives its 9
    // letters.
    events.push_back(line.substr(at + 9, line.find('"', at + 9) - at - 9));
  }
  EXPECT_EQ(events, (Names{"main_menu", "level2_finished"}));
}

}  // namespace
}  // namespace tv
