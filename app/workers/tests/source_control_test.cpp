/*
 * Tests the control thread that owns the capture, switches it to the selected source and publishes
 * the resulting state. A request takes the next selection number, publishes that selection as not
 * ready and sends it to the control, which switches only to the latest one and then publishes the
 * outcome. A scripted capture stands in for the real one; test and control thread share its script
 * under a mutex. Most tests start the thread through spawn_source_control, while some call
 * run_source_control with their own context to decide what already waits in the channel or how the
 * thread ends.
 */
#include "app/workers/source_control.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "app/workers/tests/held_capture.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"
#include "base/log.h"

namespace kelvra::app::workers {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::wait_until;

// What the scripted capture was asked and what it answers; shared with the
// test while the control thread owns the capture.
struct CaptureScript {
  // Guards the fields below, which the test changes while the control thread reads them.
  std::mutex mutex;
  std::vector<std::uint64_t> switched;  // selections, in order
  // When set, every switch fails with this text.
  std::optional<std::string> switch_failure;
  // What a switch that does not fail reports as its readiness.
  bool ready = true;
  bool lost = false;
  // When false, the control may sleep until the next selection instead of making regular passes.
  bool watched = true;
  std::optional<CaptureStatus> status;
  // Lets a test wait for the control's progress instead of for a length of time.
  std::uint64_t passes = 0;
  bool destroyed = false;
};

class ScriptedCapture final : public ListenCapture {
 public:
  explicit ScriptedCapture(std::shared_ptr<CaptureScript> script) : script_(std::move(script)) {}
  // The script is shared, so the test can still read this flag after the control has destroyed the
  // capture.
  ~ScriptedCapture() override {
    std::lock_guard lock(script_->mutex);
    script_->destroyed = true;
  }
  // The selection is recorded before the scripted failure is looked at, so failed switches are
  // listed too and a retry would show.
  Result<bool> switch_to(std::uint64_t selection, const listen::ListenSource&) override {
    std::lock_guard lock(script_->mutex);
    script_->switched.push_back(selection);
    if (script_->switch_failure) return fail(ErrorKind::Io, *script_->switch_failure);
    return script_->ready;
  }
  // Asked once in every pass.
  std::optional<CaptureStatus> status() override {
    std::lock_guard lock(script_->mutex);
    ++script_->passes;
    return script_->status;
  }
  bool capture_lost() override {
    std::lock_guard lock(script_->mutex);
    return script_->lost;
  }
  bool needs_watching() override {
    std::lock_guard lock(script_->mutex);
    return script_->watched;
  }

 private:
  std::shared_ptr<CaptureScript> script_;
};

struct SourceControlFixture : ::testing::Test {
  // Releasing the control ends its thread before the other members are destroyed.
  ~SourceControlFixture() override { control.reset(); }

  // The script must be set before this call if the first pass is to see it. The 1 ms wait keeps
  // passes frequent, so tests that wait for several of them stay short.
  void spawn(listen::ListenSource initial = listen::ListenSystem{}) {
    Timings timings;
    timings.source_control_wait = 1ms;
    auto spawned = spawn_source_control(std::move(initial), std::make_unique<ScriptedCapture>(script),
                                        std::make_shared<std::atomic<std::uint64_t>>(0), timings);
    ASSERT_TRUE(spawned.ok());
    control = value_of(std::move(spawned));
  }
  template <class Change>
  void script_change(Change change) {
    std::lock_guard lock(script->mutex);
    change(*script);
  }
  std::vector<std::uint64_t> switched() {
    std::lock_guard lock(script->mutex);
    return script->switched;
  }
  // Lets the control run `count` more passes.
  void let_passes(std::uint64_t count) {
    // The target is relative to the passes already made: with 7 counted and a count of 3, this
    // waits for the tenth.
    std::uint64_t target = 0;
    script_change([&](CaptureScript& s) { target = s.passes + count; });
    ASSERT_TRUE(wait_until([&] {
      std::lock_guard lock(script->mutex);
      return script->passes >= target;
    }));
  }
  SourceState state() { return source_state_snapshot(*control->handle().state); }

  std::shared_ptr<CaptureScript> script = std::make_shared<CaptureScript>();
  std::unique_ptr<SourceControl> control;
};

TEST_F(SourceControlFixture, AppliesTheInitialSourceBeforeReportingStarted) {
  spawn(listen::ListenMeetingBus{});
  // Read without waiting: spawn() may return only after the initial source was switched to as
  // selection 0.
  EXPECT_EQ(switched(), std::vector<std::uint64_t>{0});
  // Selection 0 is also the stored state's own, so only a real change shows.
  script_change([](CaptureScript& s) { s.status = CaptureStatus{std::nullopt, 3, false}; });
  // A pass is counted when status() is asked, which is before its answer can be published.
  // Reaching the second pass means that the first one has dealt with the new status.
  let_passes(2);
  SourceState now = state();
  EXPECT_EQ(now.failures, 3u);
  EXPECT_TRUE(std::holds_alternative<listen::ListenMeetingBus>(now.source));
}

TEST_F(SourceControlFixture, OnlyTheLastWaitingSelectionIsSwitched) {
  // Held as the control would find them at the start of one pass.
  auto commands = make_unbounded_channel<SourceSelection>();
  auto latest = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto shared = std::make_shared<SharedSourceState>();
  SourceControlHandle handle{commands.sender, latest, shared};
  // No control runs yet, so the three requests get the numbers 1, 2 and 3 and all wait in the
  // channel.
  ASSERT_TRUE(request_listen_source(handle, listen::ListenOff{}).ok());
  ASSERT_TRUE(request_listen_source(handle, listen::ListenMeetingBus{}).ok());
  ASSERT_EQ(value_of(request_listen_source(handle, listen::ListenSystem{})), 3u);

  // A script of its own, kept by the test because the capture moves into the thread with the
  // context.
  auto second = std::make_shared<CaptureScript>();
  SourceControlContext context{std::nullopt, std::move(commands.receiver), listen::ListenSystem{},
                               std::make_unique<ScriptedCapture>(second), latest, stop, shared, 1ms};
  std::thread worker(run_source_control, std::move(context));
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard lock(second->mutex);
    return second->passes >= 3;
  }));
  stop->store(true);
  worker.join();
  // Selection 3 replaces 1 and 2 before either reaches the capture. After the join no other thread
  // touches the script, so it is read without its mutex.
  EXPECT_EQ(second->switched, std::vector<std::uint64_t>{3});
  EXPECT_TRUE(second->destroyed);
  EXPECT_EQ(source_state_snapshot(*shared).selection, 3u);
  EXPECT_TRUE(source_state_snapshot(*shared).ready);
}

TEST_F(SourceControlFixture, SelectionBehindTheLatestIsNotStarted) {
  spawn();
  auto& handle = control->handle();
  // The command is sent straight to the channel because a request would raise the latest number
  // itself. With 5 as the latest, selection 4 is out of date and is dropped, which leaves only the
  // initial switch to 0.
  handle.latest_selection->store(5);
  ASSERT_EQ(handle.commands.try_send({listen::ListenOff{}, 4}).status, SendStatus::Sent);
  let_passes(3);
  EXPECT_EQ(switched(), std::vector<std::uint64_t>{0});
}

TEST_F(SourceControlFixture, RequestShowsNotReadyThenTheSwitchOutcome) {
  spawn();
  // Starts after spawn(), so the line for the initial source is not among those captured.
  log::Capture lines;
  const std::uint64_t selection = value_of(request_listen_source(control->handle(), listen::ListenOff{}));
  // The request has already published not ready by the time it returns, so this wait cannot be met
  // by the state of the initial source.
  ASSERT_TRUE(wait_until([&] { return state().ready; }));
  EXPECT_EQ(state().selection, selection);
  // Every published change adds one: the initial source, the request as not ready, and the
  // finished switch.
  EXPECT_EQ(state().revision, 3u);  // the initial source made the first
  auto logged = lines.matching(log::Stream::Err, "KELVRA_SOURCE_STATE ");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], "KELVRA_SOURCE_STATE selection=1 source=off ready=false error=None");
  EXPECT_EQ(logged[1], "KELVRA_SOURCE_STATE selection=1 source=off ready=true error=None");
}

TEST_F(SourceControlFixture, FailedSwitchIsPublishedAndNotRetried) {
  spawn();
  // Set after spawn(), so the initial switch still succeeds and only the requested one fails.
  script_change([](CaptureScript& s) { s.switch_failure = "capture helper exited during startup: exit status: 1"; });
  value_of(request_listen_source(control->handle(), listen::ListenSystem{}));
  ASSERT_TRUE(wait_until([&] { return state().error.has_value(); }));
  EXPECT_EQ(*state().error, "capture helper exited during startup: exit status: 1");
  EXPECT_FALSE(state().ready);
  // The script would fail again on a retry, and the retry would be listed. Two entries mean
  // selection 0 and the one failed attempt.
  let_passes(3);
  EXPECT_EQ(switched().size(), 2u);
}

TEST_F(SourceControlFixture, LostCaptureIsReportedOnce) {
  spawn();
  log::Capture lines;
  // The capture stays lost in every later pass, yet the failure count must stop at 1 and only one
  // line may be logged.
  script_change([](CaptureScript& s) { s.lost = true; });
  ASSERT_TRUE(wait_until([&] { return state().failures == 1; }));
  EXPECT_EQ(*state().error, "对方音频采集已中断；请重新选择来源");
  EXPECT_FALSE(state().ready);
  let_passes(3);
  EXPECT_EQ(lines.matching(log::Stream::Err, "KELVRA_SOURCE_STATE ").size(), 1u);
}

TEST_F(SourceControlFixture, WithNothingToWatchItSleepsUntilTheNextSelection) {
  // Set before spawn() so that the control finds nothing to watch from its first pass on.
  script->watched = false;
  spawn();
  const auto passes = [&] {
    std::lock_guard lock(script->mutex);
    return script->passes;
  };
  const std::uint64_t after_start = passes();
  // At a 1 ms wait a watching control would have run dozens of passes.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(passes(), after_start);

  // The request has to wake the control through the channel, since no timed pass will come to find
  // it.
  const std::uint64_t selection = value_of(request_listen_source(control->handle(), listen::ListenMeetingBus{}));
  ASSERT_TRUE(wait_until([&] { return state().ready && state().selection == selection; }));
  EXPECT_EQ(switched(), (std::vector<std::uint64_t>{0, selection}));
  // Releasing the handle wakes and ends the sleeping control.
  control.reset();
  // Read at once, so reset() must return only after the thread has let go of the capture.
  EXPECT_TRUE(script->destroyed);
}

TEST_F(SourceControlFixture, EndsWhenEverySenderIsGone) {
  auto commands = make_unbounded_channel<SourceSelection>();
  auto latest = std::make_shared<std::atomic<std::uint64_t>>(0);
  // Stays false, and the wait between passes is 1 h, so only the closed channel can end the thread
  // in time for the join.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  SourceControlContext context{std::nullopt, std::move(commands.receiver), listen::ListenOff{},
                               std::make_unique<ScriptedCapture>(script), latest, stop,
                               std::make_shared<SharedSourceState>(), 1h};
  std::thread worker(run_source_control, std::move(context));
  { auto gone = std::move(commands.sender); }
  worker.join();
  EXPECT_TRUE(script->destroyed);
}

TEST(SourceState, PublishKeepsOnlyCurrentChanges) {
  SharedSourceState shared;
  // With 2 as the latest, a state for selection 1 is refused. The first state for 2 is accepted;
  // the same state with 9 as its revision is refused, because the revision does not count as a
  // change. A new failure count does, so the fourth call is accepted.
  std::atomic<std::uint64_t> latest{2};
  EXPECT_FALSE(publish_source_state(shared, latest, SourceState{listen::ListenSystem{}, std::nullopt, 1, 0, 0, true}));
  EXPECT_TRUE(publish_source_state(shared, latest, SourceState{listen::ListenSystem{}, std::nullopt, 2, 0, 0, true}));
  EXPECT_FALSE(publish_source_state(shared, latest, SourceState{listen::ListenSystem{}, std::nullopt, 2, 0, 9, true}));
  EXPECT_TRUE(publish_source_state(shared, latest, SourceState{listen::ListenSystem{}, std::nullopt, 2, 1, 0, true}));
  // Both accepted states carried revision 0. The shared state numbers them itself and arrives at
  // 2.
  EXPECT_EQ(source_state_snapshot(shared).revision, 2u);

  log::Capture lines;
  // Quotes inside the error text are escaped in the log, so the text stays one quoted value.
  EXPECT_TRUE(publish_source_state(shared, latest, SourceState{listen::ListenSystem{}, "say \"no\"", 2, 1, 0, false}));
  EXPECT_EQ(lines.matching(log::Stream::Err, "KELVRA_SOURCE_STATE ").at(0),
            "KELVRA_SOURCE_STATE selection=2 source=system ready=false error=Some(\"say \\\"no\\\"\")");
}

TEST(SourceControlSpawn, RequestAfterTheControlEndedFails) {
  auto commands = make_unbounded_channel<SourceSelection>();
  SourceControlHandle handle{commands.sender, std::make_shared<std::atomic<std::uint64_t>>(0),
                             std::make_shared<SharedSourceState>()};
  { auto gone = std::move(commands.receiver); }
  // The selection is numbered and published before the send is tried, so the state moves to 1 even
  // though the request fails.
  auto requested = request_listen_source(handle, listen::ListenSystem{});
  ASSERT_FALSE(requested.ok());
  EXPECT_EQ(requested.error().user_text, "source control worker closed");
  EXPECT_EQ(source_state_snapshot(*handle.state).selection, 1u) << "the request still shows as not ready";
}

// The wait for the first pass is bounded; the stuck thread is told to stop
// and ends by itself once its switch returns.
TEST(SourceControlSpawn, AFirstPassThatHangsIsGivenUpAndEndsOnItsOwn) {
  auto held = std::make_shared<HeldSwitch>();
  Timings timings;
  // Bounds how long spawning waits for the first pass, which cannot finish while the switch is
  // held.
  timings.source_control_ready = 20ms;
  auto spawned = spawn_source_control(listen::ListenSystem{}, std::make_unique<HangingCapture>(held),
                                      std::make_shared<std::atomic<std::uint64_t>>(0), timings);
  ASSERT_FALSE(spawned.ok());
  EXPECT_EQ(spawned.error().user_text, "source control did not become ready");
  // Released only after spawning has given up. Nobody joins this thread, so the test has to poll
  // until the capture is gone.
  held->release();
  EXPECT_TRUE(wait_until([&] { return held->capture_destroyed(); }));
}

}  // namespace
}  // namespace kelvra::app::workers
