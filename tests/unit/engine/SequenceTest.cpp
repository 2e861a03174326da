/*
 * Checks when coroutine sequences run, wait and stop, then how events treat changes made during a
 * call, and how frame time is clamped. Host's sequences append to its trace, and the tests tick a
 * World and compare that trace with the expected order. StartSequence runs the body up to its
 * first wait, and later steps happen inside World::Tick. Expected frame numbers count from the
 * fresh World that each test creates.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineTestUtil.h"
#include "platform/engine/Events.h"
#include "platform/engine/Time.h"

using namespace tv;
using tv::test::Journal;

namespace {

// Each sequence isolates one kind of wait or ending. The trace lives in the component, so it can
// be read only while the host exists.
class Host : public Component {
  TV_COMPONENT(Host)
 public:
  static void Reflect(Reflector<Host>&) {}
  std::vector<std::string> trace;
  bool flag = false;

  Sequence IE_Frames(int n) {
    trace.push_back("begin");
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      trace.push_back("frame " + std::to_string(Time::frameCount));
    }
    trace.push_back("end");
  }
  Sequence IE_Wait(double s) {
    co_await Seconds(s);
    trace.push_back("woke at frame " + std::to_string(Time::frameCount));
  }
  Sequence IE_Inner() {
    trace.push_back("inner begin");
    co_await NextFrame{};
    trace.push_back("inner end");
  }
  Sequence IE_Outer() {
    trace.push_back("outer begin");
    co_await IE_Inner();
    trace.push_back("outer after inner");
    co_await NextFrame{};
    trace.push_back("outer end");
  }
  Sequence IE_Until() {
    // A local of the coroutine is kept in its frame, so the predicate survives while the sequence
    // is suspended.
    auto pred = [this] { return flag; };
    co_await Until(pred);
    trace.push_back("until passed");
  }
  Sequence IE_EndOfFrame() {
    co_await EndOfFrame{};
    trace.push_back("eof " + std::to_string(Time::frameCount));
  }
  Sequence IE_Throw() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
  Sequence IE_StopSelf() {
    co_await NextFrame{};
    // The stop takes effect at the next wait, so the running step is not cut off halfway.
    StopAllSequences();
    trace.push_back("after self stop");  // runs on to the next wait, then stops
    co_await NextFrame{};
    trace.push_back("never");
  }
};

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override { host = &world.CreateObject("host").AddComponent<Host>(); }
  World world;
  Host* host = nullptr;
};

TEST_F(Sequences, RunsAtOnceUpToFirstWait) {
  // "begin" is written during this call. The loop resumes in frames 1 and 2 and "end" follows in
  // frame 2 with no wait between, so the third tick adds nothing.
  host->StartSequence(host->IE_Frames(2));
  EXPECT_EQ(host->trace, (std::vector<std::string>{"begin"}));
  test::Frames(world, 3);
  EXPECT_EQ(host->trace, (std::vector<std::string>{"begin", "frame 1", "frame 2", "end"}));
}

TEST_F(Sequences, SecondsResumesAtFirstFrameAtOrPastTheTime) {
  // Moves the clock off zero to show that the wait counts from its start: 0.1 + 0.25 = 0.35, first
  // passed at 0.4 in frame 4. Counted from zero it would wake in frame 3.
  world.Tick(0.1f);  // time 0.1
  host->StartSequence(host->IE_Wait(0.25));
  test::Frames(world, 3, 0.1f);  // 0.2, 0.3, 0.4: not yet at 0.35 until 0.4
  EXPECT_EQ(host->trace, (std::vector<std::string>{"woke at frame 4"}));
}

TEST_F(Sequences, SecondsZeroStillWaitsOneFrame) {
  host->StartSequence(host->IE_Wait(0));
  EXPECT_TRUE(host->trace.empty());
  world.Tick(0.1f);
  EXPECT_EQ(host->trace.size(), 1u);
}

TEST_F(Sequences, NestedRunsInsideOuterAndStopsWithIt) {
  SequenceId id = host->StartSequence(host->IE_Outer());
  EXPECT_EQ(host->trace, (std::vector<std::string>{"outer begin", "inner begin"}));
  // In one frame the inner sequence ends and the outer goes on to its own next wait. The hand-over
  // costs no extra frame.
  world.Tick(0.1f);
  EXPECT_EQ(host->trace.back(), "outer after inner");
  host->StopSequence(id);
  world.Tick(0.1f);
  EXPECT_EQ(host->trace.back(), "outer after inner");
  EXPECT_FALSE(host->IsSequenceRunning(id));
  host->StopSequence(id);  // stopping an ended sequence does nothing
}

TEST_F(Sequences, UntilChecksEveryFrame) {
  host->StartSequence(host->IE_Until());
  test::Frames(world, 3);
  EXPECT_TRUE(host->trace.empty());
  host->flag = true;
  world.Tick(0.1f);
  EXPECT_EQ(host->trace, (std::vector<std::string>{"until passed"}));
}

TEST_F(Sequences, EndOfFrameResumesInTheSameFrame) {
  host->StartSequence(host->IE_EndOfFrame());
  world.Tick(0.1f);
  EXPECT_EQ(host->trace, (std::vector<std::string>{"eof 1"}));
}

// An action on the owner, and whether a sequence that is already running should survive it.
struct StopCase {
  const char* name;
  std::function<void(Host&)> action;
  bool keepsRunning;
};
class SequenceOwnerTable : public Sequences, public ::testing::WithParamInterface<StopCase> {};
TEST_P(SequenceOwnerTable, OwnerStateDecides) {
  // Five steps are more than the three ticks below, so the sequence can't end by itself. One step
  // comes before the action and two after it, giving 3 if it survives and 1 if not.
  host->StartSequence(host->IE_Frames(5));
  world.Tick(0.1f);
  GetParam().action(*host);
  world.Tick(0.1f);
  world.Tick(0.1f);
  size_t frames = 0;
  // rfind with position 0 tests for a prefix, so "begin" and "end" are not counted.
  for (auto& t : host->trace) frames += t.rfind("frame", 0) == 0;
  if (GetParam().keepsRunning)
    EXPECT_EQ(frames, 3u);
  else
    EXPECT_EQ(frames, 1u);
}
INSTANTIATE_TEST_SUITE_P(Cases, SequenceOwnerTable,
                         ::testing::Values(StopCase{"DisableComponentKeepsIt", [](Host& h) { h.SetEnabled(false); }, true},
                                           StopCase{"DeactivateObjectStopsIt",
                                                    [](Host& h) { h.gameObject().SetActive(false); }, false},
                                           StopCase{"StopAllStopsIt", [](Host& h) { h.StopAllSequences(); }, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Sequences, DestroyedOwnerStopsItsSequences) {
  host->StartSequence(host->IE_Frames(5));
  world.Destroy(host->gameObject());
  world.Tick(0.1f);
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
  // The host is gone by now and is not read again. These frames check that ticking on without it
  // works.
  test::Frames(world, 3);
}

TEST_F(Sequences, ExceptionIsLoggedAndStopsOnlyThatSequence) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  // Started first, so it throws in frame 1 ahead of the other sequence, which must still reach its
  // "end" in frame 2.
  host->StartSequence(host->IE_Throw());
  host->StartSequence(host->IE_Frames(2));
  test::Frames(world, 3);
  log::SetCapture(nullptr);
  EXPECT_EQ(host->trace.back(), "end");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

TEST_F(Sequences, StoppingItselfFromInsideIsSafe) {
  host->StartSequence(host->IE_StopSelf());
  test::Frames(world, 3);
  EXPECT_EQ(host->trace, (std::vector<std::string>{"after self stop"}));
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

TEST_F(Sequences, StartOnInactiveObjectDoesNotRun) {
  host->gameObject().SetActive(false);
  // Id 0 means that nothing was started. The trace lacks even "begin", so creating the coroutine
  // object does not run its body.
  EXPECT_EQ(host->StartSequence(host->IE_Frames(1)), 0u);
  EXPECT_TRUE(host->trace.empty());
}

// --- events ------------------------------------------------------------------------

TEST(Events, ActionInvokesSnapshotInOrder) {
  Action a;
  std::vector<int> calls;
  a.Add([&] { calls.push_back(1); });
  a.Add([&] {
    calls.push_back(2);
    // Each call of the second handler adds one more. The second round gives 1, 2, 3 and not a
    // second 3, because its own addition waits as well.
    a.Add([&] { calls.push_back(3); });  // added during invoke: next round
  });
  a.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  a.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST(Events, UnsubscribeDuringRaiseAndOwnerDestroyed) {
  World world;
  Event<float> ev;
  std::vector<std::string> calls;
  Host& owner = world.CreateObject("owner").AddComponent<Host>();
  // Declared ahead of the first handler, which captures it by reference, and filled in once the
  // second subscription exists.
  SubscriptionToken second = 0;
  ev.Subscribe(nullptr, [&](float) {
    calls.push_back("first");
    // Unlike an addition, a removal works within the running round: "second" is skipped though it
    // was subscribed when Raise began. In the later Raise the token is already spent and the call
    // does nothing.
    ev.Unsubscribe(second);
  });
  second = ev.Subscribe(nullptr, [&](float) { calls.push_back("second"); });
  ev.Subscribe(&owner, [&](float v) { calls.push_back("owned " + std::to_string(static_cast<int>(v))); });
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "owned 1"}));
  world.Destroy(owner.gameObject());
  world.Tick(0.1f);
  calls.clear();
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  // One was unsubscribed and one went with its owner, which leaves the first handler.
  EXPECT_EQ(ev.Count(), 1u);
}

TEST(TimeTest, DeltaIsClampedAndTimeAdvances) {
  World world;
  world.Tick(5.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime, Time::MAX_DELTA_TIME);
  // A zero step is raised to a small positive one, so deltaTime stays above zero. The total is
  // therefore the clamped first step plus this one.
  world.Tick(0.0f);
  EXPECT_GT(Time::deltaTime, 0.0f);
  EXPECT_EQ(Time::frameCount, 2);
  EXPECT_NEAR(Time::time, Time::MAX_DELTA_TIME + Time::deltaTime, 1e-6);
}

}  // namespace
