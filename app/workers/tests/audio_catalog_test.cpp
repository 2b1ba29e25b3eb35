/*
 * Tests the audio catalog worker's request numbering, answers and shutdown, and then what one
 * gathering collects. The worker tests feed it a HeldGathering, whose gate lets a test pile up
 * requests while a build is in progress. Some use UnstartedWorker instead of spawning, so that
 * requests or answers can be queued before a thread runs, or without one. The gathering test works
 * on fake routing and a scripted capture program, so it needs no real devices.
 */
#include "app/workers/audio_catalog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "audio-routing/tests/routing_fakes.h"
#include "testing/fake_capture/fake_capture_program.h"
#include "testing/result_assertions.h"

namespace kelvra::app::workers {
namespace {

using namespace std::chrono_literals;

// Only bounds a failing run: the waits return as soon as their condition holds, so a long limit
// costs a passing test nothing.
constexpr auto deadline = 30s;

// A gathering the test holds up: every build waits until the gate opens.
class HeldGathering {
 public:
  // The returned function captures this object, which must therefore outlive the thread that calls
  // it: tests declare it before a spawned worker, or join the thread before leaving.
  CatalogGathering function() {
    return [this]() -> Result<AudioCatalog> {
      std::unique_lock lock(mutex_);
      // Counted before the wait, so wait_until_started(1) returns while build 1 is still held at
      // the gate.
      ++started_;
      changed_.notify_all();
      // The gate is never closed again: once open, later builds pass straight through.
      changed_.wait(lock, [&] { return open_; });
      // Failures are used up build by build: after fail_next(1) the first build fails and the
      // second gives an empty catalog.
      if (failures_left_ > 0) {
        --failures_left_;
        return fail(ErrorKind::Timeout, "application list timed out");
      }
      return AudioCatalog{};
    };
  }
  // Counts builds since this object was made, not new ones, so waiting for a second build takes 2.
  // False means the deadline passed.
  bool wait_until_started(int builds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [&] { return started_ >= builds; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void fail_next(int count) {
    std::lock_guard lock(mutex_);
    failures_left_ = count;
  }
  int started() {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  int failures_left_ = 0;
  bool open_ = false;
};

// Drains until an answer comes, under the deadline.
std::optional<DeviceCatalog> wait_for_answer(AudioCatalogWorker& worker) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (auto answer = latest_device_catalog(worker)) return answer;
    // Looking for an answer does not block, and an empty result only means that nothing has come
    // yet, so this polls.
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

// The handle and the worker's ends of its channels, without a thread: the
// test decides when the worker runs.
struct UnstartedWorker {
  // With one slot, a second request cannot be queued while the worker is not running; its id
  // reaches the worker only through the shared counter.
  Channel<CatalogRequest> requests = make_channel<CatalogRequest>(1);
  Channel<DeviceCatalog> results = make_unbounded_channel<DeviceCatalog>();
  std::shared_ptr<std::atomic<std::uint64_t>> counter = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  // The handle takes a copy of the request sender but the results receiver itself. Its thread is
  // empty, so a test that calls run() has to join the returned thread on its own.
  AudioCatalogWorker handle{requests.sender, std::move(results.receiver), counter, stop, std::thread()};

  // Moves the worker's channel ends out, so it can be used once per object, and results.sender is
  // not for the test to use afterwards.
  std::thread run(CatalogGathering gather) {
    return std::thread(run_audio_catalog, AudioCatalogContext{std::move(requests.receiver), std::move(results.sender),
                                                              counter, stop, std::move(gather)});
  }
};

TEST(AudioCatalog, TwoRequestsBeforeTheWorkerWakesGetOneAnswerWithTheNewestId) {
  UnstartedWorker worker;
  EXPECT_EQ(value_of(request_device_catalog(worker.handle)), 1u);
  EXPECT_EQ(value_of(request_device_catalog(worker.handle)), 2u);  // the slot was full
  HeldGathering gathering;
  gathering.open();
  std::thread thread = worker.run(gathering.function());
  auto answer = wait_for_answer(worker.handle);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->request_id, 2u);
  EXPECT_TRUE(answer->content.ok());
  worker.handle.stop();
  thread.join();
  // Read after the join, so the count is final: two requests cost one build.
  EXPECT_EQ(gathering.started(), 1);
}

// A stalled server makes gathering slower than the requests come: the
// overtaken answer is shown all the same, never one older than the last.
TEST(AudioCatalog, AnAnswerOvertakenByANewerRequestStillComesThrough) {
  UnstartedWorker worker;
  ASSERT_EQ(value_of(request_device_catalog(worker.handle)), 1u);
  // The test plays the worker here and puts answer 1 in the channel before request 2 is made.
  ASSERT_EQ(worker.results.sender.try_send(DeviceCatalog{1, AudioCatalog{}}).status, SendStatus::Sent);
  ASSERT_EQ(value_of(request_device_catalog(worker.handle)), 2u);
  EXPECT_EQ(latest_device_catalog(worker.handle)->request_id, 1u);
  EXPECT_FALSE(latest_device_catalog(worker.handle));

  // Two queued answers are drained by one call: it returns id 2, and the call after it finds
  // nothing.
  ASSERT_EQ(worker.results.sender.try_send(DeviceCatalog{2, AudioCatalog{}}).status, SendStatus::Sent);
  ASSERT_EQ(worker.results.sender.try_send(DeviceCatalog{2, AudioCatalog{}}).status, SendStatus::Sent);
  EXPECT_EQ(latest_device_catalog(worker.handle)->request_id, 2u);
  EXPECT_FALSE(latest_device_catalog(worker.handle));
  // An answer older than the one already handed out is withheld: 1 after 2 gives nothing.
  ASSERT_EQ(worker.results.sender.try_send(DeviceCatalog{1, AudioCatalog{}}).status, SendStatus::Sent);
  EXPECT_FALSE(latest_device_catalog(worker.handle));
}

// Each gathering outlasts several requests; every one still ends in an
// answer, and the last answers the newest request.
TEST(AudioCatalog, SlowGatheringsAreAnsweredAndTheNewestComesLast) {
  HeldGathering gathering;
  auto worker = spawn_audio_catalog(gathering.function());
  ASSERT_TRUE(worker.ok()) << worker.error().user_text;
  ASSERT_EQ(value_of(request_device_catalog(**worker)), 1u);
  ASSERT_TRUE(gathering.wait_until_started(1));
  // Nine requests arrive while build 1 is held at the gate. One further build serves them all,
  // which is why the count at the end is 2 and not 10.
  for (std::uint64_t id = 2; id <= 10; ++id) EXPECT_EQ(value_of(request_device_catalog(**worker)), id);
  gathering.open();
  std::vector<std::uint64_t> answered;
  while (answered.empty() || answered.back() != 10u) {
    auto answer = wait_for_answer(**worker);
    ASSERT_TRUE(answer) << "answered so far: " << answered.size();
    answered.push_back(answer->request_id);
  }
  // Answer 1 is seen alone or is overtaken by answer 10 in the same drain, depending on when the
  // poll lands, so both histories are right.
  EXPECT_TRUE(answered == std::vector<std::uint64_t>({1, 10}) || answered == std::vector<std::uint64_t>({10}));
  (*worker)->stop();
  EXPECT_EQ(gathering.started(), 2);
}

// An answer says when its gathering began, not when it came: a catalog
// that was held up is no news of the sound server after that.
TEST(AudioCatalog, AnAnswerSaysWhenItsGatheringBegan) {
  HeldGathering gathering;
  auto worker = spawn_audio_catalog(gathering.function());
  ASSERT_TRUE(worker.ok()) << worker.error().user_text;
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(request_device_catalog(**worker).ok());
  ASSERT_TRUE(gathering.wait_until_started(1));
  // Taken while the build is known to be running and still held, so the start must lie between the
  // two times. A stamp made on completion would come after this one and fail.
  const auto gathering_since = std::chrono::steady_clock::now();
  gathering.open();
  auto answer = wait_for_answer(**worker);
  ASSERT_TRUE(answer);
  EXPECT_GE(answer->asked_at, before);
  EXPECT_LE(answer->asked_at, gathering_since);
  (*worker)->stop();
}

// A failure asks the server check how the sound server is reached; a
// catalog does not ask it.
TEST(AudioCatalog, AFailedCatalogIsAnsweredWithHowTheServerIsReached) {
  for (const SoundServerReach reach : {SoundServerReach::Answers, SoundServerReach::NotResponding, SoundServerReach::Down}) {
    SCOPED_TRACE(static_cast<int>(reach));
    // A new gathering and worker for each reach, so ids start at 1 and the single planned failure
    // falls on the first build.
    HeldGathering gathering;
    gathering.fail_next(1);
    gathering.open();
    std::atomic<int> checks = 0;
    auto worker = spawn_audio_catalog(gathering.function(), [&] {
      ++checks;
      return reach;
    });
    ASSERT_TRUE(worker.ok());
    ASSERT_TRUE(request_device_catalog(**worker).ok());
    auto failed = wait_for_answer(**worker);
    ASSERT_TRUE(failed);
    ASSERT_FALSE(failed->content.ok());
    EXPECT_EQ(error_of(failed->content).user_text, "application list timed out");
    EXPECT_EQ(failed->sound_server, reach);
    ASSERT_TRUE(request_device_catalog(**worker).ok());
    auto next = wait_for_answer(**worker);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->request_id, 2u);
    EXPECT_TRUE(next->content.ok());
    // A success reports Answers without the check, even in the passes where the check would say
    // NotResponding or Down.
    EXPECT_EQ(next->sound_server, SoundServerReach::Answers);
    (*worker)->stop();
    EXPECT_EQ(checks.load(), 1);
  }
}

TEST(AudioCatalog, AGoneWorkerRefusesRequests) {
  HeldGathering gathering;
  auto worker = spawn_audio_catalog(gathering.function());
  ASSERT_TRUE(worker.ok());
  (*worker)->stop();
  // The refusal comes from the request call itself, so a caller learns of it at once instead of
  // waiting for an answer that cannot come.
  auto refused = request_device_catalog(**worker);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().user_text, "audio catalog worker closed");
  EXPECT_FALSE(latest_device_catalog(**worker));
  // The id moved on all the same.
  ASSERT_FALSE(request_device_catalog(**worker).ok());
  // No request got through, so no build began: starting the worker does not gather by itself.
  EXPECT_EQ(gathering.started(), 0);
}

// One fake setup is changed step by step and gathered anew each time, so the order matters: the
// headphones added for the second gathering stay for the later ones.
TEST(AudioCatalogGathering, CablesDevicesAndListenSources) {
  audio_routing::testing::FakeRouting fake;
  fake.add_cable("vb", "VBAudioVACWDM");
  fake.add_cable("hifi", "VBAudioHFVAIO");
  fake.cubeb.inputs.push_back({.id = "mic", .name = "Mic"});
  kelvra::testing::FakeCaptureProgram program(KELVRA_FAKE_CAPTURE);
  program.prints(R"([{"id":"pid:77","label":"Meet","exe":"/opt/meet","start_time":5,"active":true}])");
  const CapturableAppsQuery apps{program.path(), 4242};
  auto catalog = gather_audio_catalog(fake.routing, apps);
  ASSERT_TRUE(catalog.ok()) << catalog.error().user_text;
  EXPECT_EQ(catalog->cables.vb_cable.kind, audio_routing::CableStatusKind::Ready);
  EXPECT_TRUE(catalog->outputs.empty());
  // A missing default output is an error held inside a successful catalog; it does not fail the
  // gathering.
  ASSERT_FALSE(catalog->default_output.ok());
  EXPECT_EQ(error_of(catalog->default_output).user_text, "no physical output available");
  EXPECT_EQ(catalog->inputs, (std::vector<InputChoice>{InputOff{}, InputDevice{"mic", "Mic"}}));
  EXPECT_EQ(catalog->default_input_id, "mic");
  // No listen cable route is in force: no meeting bus.
  EXPECT_EQ(catalog->sources,
            (std::vector<listen::ListenSource>{listen::ListenOff{}, listen::ListenSystem{}, listen::ListenApp{5, "/opt/meet", "Meet", 77}}));

  fake.cubeb.outputs.push_back({.id = "headphones", .name = "Headphones"});
  catalog = gather_audio_catalog(fake.routing, apps);
  ASSERT_TRUE(catalog.ok());
  EXPECT_EQ(catalog->outputs.size(), 1u);
  EXPECT_EQ(value_of(catalog->default_output), "headphones");

  // An enumeration that fails is treated differently from one that finds nothing: here the whole
  // catalog is an error, while the empty output list above was a valid result.
  fake.cubeb.enumerate_result = CUBEB_ERROR;
  catalog = gather_audio_catalog(fake.routing, apps);
  ASSERT_FALSE(catalog.ok());
  EXPECT_EQ(catalog.error().user_text, "cubeb enumerate: Error");

  // A failed application list fails the whole catalog.
  fake.cubeb.enumerate_result = CUBEB_OK;
  // Enumeration works again by now, so the expected error can only come from the program.
  program.script({"exit 2"});
  catalog = gather_audio_catalog(fake.routing, apps);
  ASSERT_FALSE(catalog.ok());
  EXPECT_EQ(catalog.error().user_text, "audio process list exited exit code: 2");
}

}  // namespace
}  // namespace kelvra::app::workers
