/*
 * Runs the venue engine with up to three outputs on fake services, and the device preparation that
 * belongs to a venue run. Engine tests build a list of outputs, spawn the engine on a runtime,
 * steer it through the stop watch, the room audio channel and the fakes, then join the task for
 * its outcome. A successful outcome holds true after a stop and false when the run ended by
 * itself; a failure may carry an output number. The preparation tests hold a device opening on a
 * pool thread, so that a run can be superseded in the middle of it.
 */
#include "engine/venue_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engine/tests/drive_fixture.h"
#include "engine/venue_preparation.h"

namespace kelvra::engine::testing {
namespace {

using kelvra::testing::fake_ended;
using providers::ProviderError;

// Up to three outputs on fake services, a manual clock and a short backlog limit.
struct VenueEngineFixture {
  VenueEngineFixture() { timings.venue_output_backlog = 20ms; }

  // Targets are matched by position and default to "en" where the list is shorter. There are three
  // fakes, so count must not exceed 3.
  std::vector<VenueOutputSetup> outputs(std::size_t count, std::vector<std::string> targets = {}) {
    std::vector<VenueOutputSetup> setups;
    for (std::size_t index = 0; index < count; ++index) {
      const std::string target = index < targets.size() ? targets[index] : "en";
      setups.push_back(VenueOutputSetup{providers::SessionParams{target, std::string("zh"), false, kind},
                                      fakes[index].provider(), VenueDelivery{}});
    }
    return setups;
  }

  // The receiver of the room audio is moved into the engine, so a fixture serves one run. The stop
  // receiver is passed on without a move.
  TaskHandle<std::optional<VenueEngineOutcome>> start(std::vector<VenueOutputSetup> setups) {
    return runtime.spawn(DriveFixture::optional_result(
        start_venue_engine(std::move(setups), std::move(chunks.receiver), stop.receiver, DriveContext{clock, timings})));
  }

  // Waits a bounded time for the task. It aborts after recording the failure because there is no
  // outcome it could return.
  VenueEngineOutcome result_of(TaskHandle<std::optional<VenueEngineOutcome>>& task) {
    auto outcome = task.join_for(generous);
    if (!outcome || outcome->status != TaskOutcome<std::optional<VenueEngineOutcome>>::Status::Completed) {
      ADD_FAILURE() << "the engine did not complete";
      std::abort();
    }
    return std::move(**outcome->value);
  }

  // Waits on the first count fakes in order, so it suits only runs in which none of those is held
  // back. ASSERT_TRUE needs a function that returns void.
  void wait_until_connected(std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) ASSERT_TRUE(fakes[index].wait_for_sessions(1));
  }

  ProviderKind kind = ProviderKind::DoubaoAst;
  // Declared before the fakes, which are constructed with it.
  ManualWaitClock clock;
  Timings timings = Timings::defaults();
  FakeProvider fakes[3] = {FakeProvider{clock}, FakeProvider{clock}, FakeProvider{clock}};
  Watch<bool> stop = make_watch(false);
  Channel<VenueChunk> chunks = make_channel<VenueChunk>(128);
  // Last member, so it is destroyed first, while the clock, fakes and channels used by its tasks
  // still exist.
  Runtime runtime{"kelvra-venue-test"};
};

// One block is 960 frames of two channels at 48 kHz, which is 20 ms. Eight blocks are therefore
// 160 ms, twice what a batch of 80 ms needs, and leave room for the resampler's delay.
VenueChunk room_chunk() { return VenueChunk{std::vector<float>(2 * 960, 0.25f), 48'000, 2}; }

// Each case spoils a list that fixture.outputs() built and expects a refusal before any connect.
// The failure has no output number, since it concerns the list as a whole.
TEST(VenueEngine, RefusesOutputListsItCannotServe) {
  const std::string shared = "venue outputs must share one input language and model, with a target for each output";
  struct Case {
    const char* what;
    // Runs on the finished list before the engine sees it; indexes used here must be below the
    // case's output count.
    std::function<void(std::vector<VenueOutputSetup>&)> change;
    std::size_t outputs;
    std::string text;
  };
  const std::vector<Case> cases{
      {"no outputs", [](auto&) {}, 0, "venue requires an output"},
      {"a blank target", [](auto& setups) { setups[0].params.target_language = " \t"; }, 1, shared},
      {"one without a source", [](auto& setups) { setups[1].params.source_language.reset(); }, 2, shared},
      {"another model", [](auto& setups) { setups[1].params.provider_kind = ProviderKind::QwenLiveTranslate; }, 2,
       shared},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    VenueEngineFixture fixture;
    auto setups = fixture.outputs(test.outputs);
    test.change(setups);
    auto task = fixture.start(std::move(setups));
    auto outcome = fixture.result_of(task);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), (VenueFailure{std::nullopt, ProviderError::protocol(test.text)}));
    EXPECT_EQ(fixture.fakes[0].connects(), 0u);
  }
}

// The stop is already set when the engine starts, so the run counts as stopped (true) and no fake
// is asked to connect.
TEST(VenueEngine, AStopBeforeTheStartStartsNoPipeline) {
  VenueEngineFixture fixture;
  fixture.stop.sender.send(true);
  auto task = fixture.start(fixture.outputs(2));
  auto outcome = fixture.result_of(task);
  ASSERT_TRUE(outcome.ok());
  EXPECT_TRUE(outcome.value());
  EXPECT_EQ(fixture.fakes[0].connects() + fixture.fakes[1].connects(), 0u);
}

TEST(VenueEngine, EveryOutputHearsTheRoomAndAStopEndsThemAll) {
  VenueEngineFixture fixture;
  auto task = fixture.start(fixture.outputs(3));
  fixture.wait_until_connected(3);
  // 80 ms of 48 kHz stereo makes one Doubao batch for every output.
  for (int block = 0; block < 8; ++block) ASSERT_TRUE(fixture.chunks.sender.send_blocking(room_chunk()));
  for (auto& fake : fixture.fakes) ASSERT_TRUE(fake.wait_for_sent(1));
  fixture.stop.sender.send(true);
  auto outcome = fixture.result_of(task);
  ASSERT_TRUE(outcome.ok());
  EXPECT_TRUE(outcome.value());
  for (auto& fake : fixture.fakes) EXPECT_EQ(fake.closes(), 1u);
}

// Destroying the sender ends the room audio, and both sessions then report their end. No stop was
// sent, so the value is false.
TEST(VenueEngine, TheEndOfTheRoomAudioAndOfEverySessionIsAnEndByItself) {
  VenueEngineFixture fixture;
  auto task = fixture.start(fixture.outputs(2));
  fixture.wait_until_connected(2);
  { auto gone = std::move(fixture.chunks.sender); }
  ASSERT_TRUE(fixture.fakes[0].emit(fake_ended()));
  ASSERT_TRUE(fixture.fakes[1].emit(fake_ended()));
  auto outcome = fixture.result_of(task);
  ASSERT_TRUE(outcome.ok());
  EXPECT_FALSE(outcome.value());
}

// Outputs are numbered from 1 in a failure: the fake at index 1 is reported as output 2.
TEST(VenueEngine, AFailingOutputEndsTheRunWithItsNumber) {
  VenueEngineFixture fixture;
  fixture.fakes[1].script_connect(failing_connect(ProviderError::network("refused")));
  auto task = fixture.start(fixture.outputs(3));
  auto outcome = fixture.result_of(task);
  ASSERT_FALSE(outcome.ok());
  // The number and the error, each for the window to word.
  EXPECT_EQ(outcome.error(), (VenueFailure{2, ProviderError::network("refused")}));
}

TEST(VenueEngine, AnOutputThatStaysBackedUpFailsTheRunAndTheOthersAreAwaited) {
  VenueEngineFixture fixture;
  // Long enough that the outputs that do take audio never reach it, even
  // on a slow sanitizer build.
  fixture.timings.venue_output_backlog = 2s;
  // The second output never connects, so it never takes room audio.
  fixture.fakes[1].script_connect(held_connect());
  auto task = fixture.start(fixture.outputs(3));
  // The helper can wait only for the first output, because it would hang on the second. The third
  // is awaited by itself, and the second by its connect attempt, which never becomes a session.
  fixture.wait_until_connected(1);
  ASSERT_TRUE(fixture.fakes[2].wait_for_sessions(1));
  ASSERT_TRUE(fixture.fakes[1].wait_for_connects(1));
  // Its pipeline holds 128 blocks, its channel 32; a few more reach the limit.
  std::thread feeder([&] {
    // There is no block count: the thread goes on until a send is refused, so it keeps pressure on
    // the stuck output for as long as the run lasts.
    while (fixture.chunks.sender.send_blocking(room_chunk())) {
    }
  });
  auto outcome = fixture.result_of(task);
  fixture.chunks.receiver.close();
  // Joined before the assertions, because leaving the test with a joinable std::thread would call
  // std::terminate.
  feeder.join();
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(),
            (VenueFailure{std::nullopt, ProviderError::protocol("会场第2路音频处理持续积压，请检查网络或扬声器后重试")}));
  // Every pipeline had ended before the engine returned.
  EXPECT_EQ(fixture.fakes[0].closes(), 1u);
  EXPECT_EQ(fixture.fakes[2].closes(), 1u);
  // The second output had no session to close, so its end shows as an abandoned connect instead.
  EXPECT_EQ(fixture.fakes[1].dropped_connects(), 1u);
}

}  // namespace

// Named, not anonymous: the task frames that carry these have external linkage.
namespace preparation {

// Devices whose closing is counted.
struct CountedDevices {
  explicit CountedDevices(std::shared_ptr<std::atomic<int>> closed) : closed(std::move(closed)) {}
  // Takes the counter away from the source, which leaves it empty, so a moved-from object does not
  // count as a closing. Declaring the moves also rules out copies, which would count twice.
  CountedDevices(CountedDevices&& other) noexcept : closed(std::move(other.closed)) {}
  // After the swap the old counter belongs to other and is counted when other is destroyed.
  CountedDevices& operator=(CountedDevices&& other) noexcept {
    std::swap(closed, other.closed);
    return *this;
  }
  ~CountedDevices() {
    if (closed) ++*closed;
  }
  std::shared_ptr<std::atomic<int>> closed;
};

// A device opening that waits on the pool until the test lets it finish.
struct HeldOpening {
  std::mutex mutex;
  std::condition_variable changed;
  // Both flags are guarded by the mutex. They stay set once raised, so a signal given before the
  // other side waits is not lost.
  bool started = false;
  bool released = false;
  // Atomic because the test reads it without taking the mutex.
  std::atomic<int> opens{0};
  std::shared_ptr<std::atomic<int>> closed = std::make_shared<std::atomic<int>>(0);

  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  // Gives false when the opening has not begun within the time limit.
  bool wait_started() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, generous, [&] { return started; });
  }
  // Runs on the pool thread and blocks it. Setting started wakes wait_started(); the wait then
  // gives up the mutex, so release() can get in. Both sides share one condition variable, hence
  // notify_all and the predicates.
  Result<CountedDevices, std::string> open() {
    ++opens;
    std::unique_lock lock(mutex);
    started = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    return CountedDevices(closed);
  }
};

struct PreparationFixture {
  TaskHandle<std::optional<VenuePreparation<CountedDevices>>> start() {
    OpenVenueDevices<CountedDevices> open = [this] {
      // The job holds its own reference to the opening, so the state it blocks on lives as long as
      // the job does.
      return run_blocking(pool, [opening = opening] { return opening->open(); });
    };
    // The last argument is the generation this run belongs to. The counter also starts at 1, so
    // the run is current until a test increments the counter.
    return runtime.spawn(DriveFixture::optional_result(
        prepare_venue_session<CountedDevices>(std::move(open), ready.receiver, stop.receiver, counter, 1)));
  }
  VenuePreparation<CountedDevices> result_of(TaskHandle<std::optional<VenuePreparation<CountedDevices>>>& task) {
    auto outcome = task.join_for(generous);
    if (!outcome || !outcome->value) std::abort();
    return std::move(**outcome->value);
  }

  std::shared_ptr<HeldOpening> opening = std::make_shared<HeldOpening>();
  std::shared_ptr<audio::GenerationCounter> counter = std::make_shared<audio::GenerationCounter>(1);
  Watch<bool> ready = make_watch(false);
  Watch<bool> stop = make_watch(false);
  BlockingPool pool{1};
  Runtime runtime{"kelvra-venue-test"};
};

}  // namespace preparation

namespace {

using preparation::PreparationFixture;

// Ready is never sent, so only the stop can finish the wait, and the devices must not have been
// touched.
TEST(VenuePreparation, AStopWhileWaitingForTheOutputsOpensNothing) {
  PreparationFixture fixture;
  auto task = fixture.start();
  fixture.stop.sender.send(true);
  auto prepared = fixture.result_of(task);
  EXPECT_TRUE(prepared.superseded());
  EXPECT_EQ(fixture.opening->opens.load(), 0);
}

// Releasing first lets open() pass straight through. The closed count is still 0 because prepared
// owns the devices at that point.
TEST(VenuePreparation, OpensOnceEveryOutputIsReady) {
  PreparationFixture fixture;
  fixture.opening->release();
  auto task = fixture.start();
  fixture.ready.sender.send(true);
  auto prepared = fixture.result_of(task);
  ASSERT_TRUE(prepared.devices.has_value());
  EXPECT_EQ(fixture.opening->closed->load(), 0);
}

TEST(VenuePreparation, DevicesOpenedForASupersededRunAreClosedAgain) {
  PreparationFixture fixture;
  fixture.ready.sender.send(true);
  auto task = fixture.start();
  // The opening must be under way before the counter moves; otherwise the run could be superseded
  // before it opened anything, and there would be nothing to close.
  ASSERT_TRUE(fixture.opening->wait_started());
  ++*fixture.counter;
  fixture.opening->release();
  auto prepared = fixture.result_of(task);
  EXPECT_TRUE(prepared.superseded());
  // Exactly one, although the devices may have been moved several times on the way, because
  // emptied objects are not counted.
  EXPECT_EQ(fixture.opening->closed->load(), 1);
}

}  // namespace
}  // namespace kelvra::engine::testing
