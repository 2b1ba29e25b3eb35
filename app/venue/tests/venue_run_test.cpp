/*
 * Runs the venue worker in the background against fake devices, fake providers and a manual clock,
 * and checks the phases, texts and resources of its runs. VenueHarness spawns the worker, builds
 * the requests and reads the state as snapshots. A run goes from Connecting to Running, through
 * Draining when the service ends its session with speech still queued, and ends Stopped or Failed.
 * Because the worker moves by itself, tests wait for a phase or a count, or hold the device
 * listing with a Latch, before they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "api/runtime_text.h"
#include "app/venue/tests/venue_fakes.h"
#include "app/venue/venue_worker.h"
#include "base/log.h"
#include "testing/fake_provider/fake_provider.h"
#include "testing/fake_provider/manual_wait_clock.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::fake_audio;
using kelvra::testing::fake_ended;
using kelvra::testing::fake_transcript;
using kelvra::testing::FakeConnect;
using kelvra::testing::FakeProvider;
using kelvra::testing::ManualWaitClock;
using kelvra::testing::wait_until;
using testing::FakeVenueDevices;
using providers::ProviderKind;

// Lines written to standard error while it lives.
class LogLines {
 public:
  LogLines()
      : guard_([this](log::Stream, std::string_view line) {
          std::lock_guard lock(mutex_);
          lines_.emplace_back(line);
        }) {}
  bool contains(const std::string& text) {
    std::lock_guard lock(mutex_);
    return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
  }
  // For lines that end in a measured time, which no test can name in full; contains wants the
  // whole line.
  bool has_line_starting(const std::string& text) {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) { return line.starts_with(text); });
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  // Declared last: the mutex and the lines exist before the first line can arrive, and the sink is
  // gone before they are destroyed.
  log::SinkGuard guard_;
};

// A held step of a fake device: blocks the first caller until released.
struct Latch {
  std::mutex mutex;
  std::condition_variable changed;
  // entered tells the test that the caller has arrived, released lets it go on, and used makes
  // later callers pass without waiting. All three change under the mutex, and released stays set,
  // so a release can't be missed.
  bool entered = false;
  bool released = false;
  bool used = false;
  void hold_first() {
    std::unique_lock lock(mutex);
    if (used) return;
    used = entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
  }
  bool wait_entered() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 30s, [&] { return entered; });
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

struct VenueHarness {
  VenueHarness() {
    // Short polls keep the tests quick. The worker is given these timings here, yet a limit set on
    // them later still counts, as the drain tests do before they start a run.
    timings.venue_device_check = 5ms;
    timings.venue_drain_poll = 5ms;
    auto spawned = spawn_venue_session_worker(VenueWorkerOptions{devices, engine::DriveContext{clock, timings}, 2});
    if (!spawned.ok()) std::abort();
    handle = value_of(std::move(spawned));
  }

  // The fake and the speaker are named apart, so two requests for the same speaker can use
  // different fakes; the fakes' counts then tell which request ran.
  VenueOutputRequest output(std::size_t fake, std::string speaker, std::string target) {
    return VenueOutputRequest{std::move(speaker),
                              providers::SessionParams{std::move(target), std::string("zh"), false, kind},
                              fakes[fake].provider()};
  }
  // Takes one to three outputs, as there are three targets. Output n uses fake n-1 and speaker
  // spk-n: request(3) gives spk-1 with en, spk-2 with ja and spk-3 with fr. The first is the main
  // output and the others are additional.
  VenueStartRequest request(std::size_t outputs) {
    static const char* targets[] = {"en", "ja", "fr"};
    VenueStartRequest start{audio_routing::DevicePreference::id("mic-1"), output(0, "spk-1", targets[0]), {}, {}};
    for (std::size_t index = 1; index < outputs; ++index) {
      start.additional_outputs.push_back(output(index, "spk-" + std::to_string(index + 1), targets[index]));
    }
    return start;
  }
  // Gives the run's generation, or 0 after a failed start, which is also noted as a test failure.
  std::uint64_t start(VenueStartRequest request) {
    auto started = request_venue_start(*handle, std::move(request));
    EXPECT_TRUE(started.ok());
    return started.ok() ? value_of(started) : 0;
  }
  VenueState state() { return venue_state_snapshot(*handle); }
  bool wait_for_phase(VenuePhase phase) {
    return wait_until([&] { return state().run_phase == phase; });
  }
  // 80 ms of room audio captured now: one Doubao batch.
  bool speak() {
    // Eight blocks of 10 ms. A block the device doesn't take ends it with false, so a caller knows
    // the audio didn't all arrive.
    for (int block = 0; block < 8; ++block) {
      if (!devices->capture(std::vector<float>(960, 0.25f), std::chrono::steady_clock::now())) return false;
    }
    return true;
  }

  ProviderKind kind = ProviderKind::DoubaoAst;
  std::shared_ptr<FakeVenueDevices> devices = std::make_shared<FakeVenueDevices>();
  ManualWaitClock clock;
  Timings timings = Timings::defaults();
  FakeProvider fakes[6] = {FakeProvider{clock}, FakeProvider{clock}, FakeProvider{clock},
                           FakeProvider{clock}, FakeProvider{clock}, FakeProvider{clock}};
  // Declared last, so it is destroyed first, while the devices, clock, timings and fakes given to
  // the worker still exist.
  std::unique_ptr<VenueSessionHandle> handle;
};

TEST(VenueRun, OneOutputRunsOnceReadyAndStopsOnRequest) {
  LogLines log;
  VenueHarness venue;
  venue.start(venue.request(1));
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Running));
  // Both lines are written after the change to Running is published.
  EXPECT_TRUE(wait_until([&] { return log.contains("KELVRA_VENUE capture_started=true outputs=1"); }));
  EXPECT_TRUE(wait_until([&] { return log.has_line_starting("KELVRA_VENUE output=1 ready_outputs=1 total_outputs=1 setup_ms="); }));
  EXPECT_EQ(venue.state().outputs_label, "label of spk-1");
  ASSERT_TRUE(venue.speak());
  ASSERT_TRUE(venue.fakes[0].wait_for_sent(1));
  EXPECT_GT(venue.state().captured_frames, 0u);

  request_venue_stop(*venue.handle);
  // Stopped at once, without waiting: the request itself changes the state. The service and the
  // microphone are closed afterwards by the worker, so those are waited for, and the snapshot
  // after them shows that the ending run left the phase alone.
  EXPECT_EQ(venue.state().run_phase, VenuePhase::Stopped);
  ASSERT_TRUE(venue.fakes[0].wait_for_closes(1));
  ASSERT_TRUE(wait_until([&] { return venue.devices->input_state->closed.load(); }));
  const VenueState stopped = venue.state();
  EXPECT_EQ(stopped.run_phase, VenuePhase::Stopped);
  EXPECT_FALSE(stopped.started_at.has_value());
  EXPECT_GT(stopped.frozen_elapsed.count(), 0);
  // The next start shows a run time of zero again.
  venue.start(venue.request(1));
  EXPECT_EQ(venue.state().frozen_elapsed.count(), 0);
}

TEST(VenueRun, ThreeOutputsHearTheRoomAndLabelTheirCaptions) {
  VenueHarness venue;
  venue.start(venue.request(3));
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Running));
  // Two, not three: the first output plays from the primary queue, and only the others have extra
  // ones.
  EXPECT_EQ(testing::extra_queue_count(venue.handle->shares()), 2u);
  EXPECT_EQ(venue.state().outputs_label, "label of spk-1 · label of spk-2 · label of spk-3");
  ASSERT_TRUE(venue.speak());
  for (int index = 0; index < 3; ++index) ASSERT_TRUE(venue.fakes[index].wait_for_sent(1));

  ASSERT_TRUE(venue.fakes[1].emit(fake_transcript("你好", false, providers::TranscriptStage::Final)));
  ASSERT_TRUE(venue.fakes[1].emit(fake_transcript("konnichiwa", true, providers::TranscriptStage::Final)));
  ASSERT_TRUE(wait_until([&] {
    const auto rows = venue.state().all_labelled_rows;
    return std::any_of(rows->begin(), rows->end(),
                       [](const api::CaptionRow& row) { return row.translation == "[ja] konnichiwa"; });
  }));
  EXPECT_EQ(venue.state().translation_text, "konnichiwa");

  request_venue_stop(*venue.handle);
  ASSERT_TRUE(wait_until([&] { return testing::extra_queue_count(venue.handle->shares()) == 0; }));
}

TEST(VenueRun, AStopDuringTheDeviceCheckCreatesNothing) {
  VenueHarness venue;
  auto latch = std::make_shared<Latch>();
  venue.devices->before_listing = [latch] { latch->hold_first(); };
  venue.start(venue.request(2));
  ASSERT_TRUE(latch->wait_entered());
  request_venue_stop(*venue.handle);
  latch->release();
  // The next start is served only after the first run has ended.
  venue.start(venue.request(1));
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Running));
  // Only the two-output request used fake 1, so no connect there means that the stopped run never
  // got past the check.
  EXPECT_EQ(venue.fakes[1].connects(), 0u);
  EXPECT_EQ(venue.devices->opened_count(), 2u);  // the second run's microphone and speaker
}

TEST(VenueRun, AKeyEchoedByAFailingOutputIsRedactedAndNoDeviceOpens) {
  VenueHarness venue;
  venue.fakes[1].script_connect(
      FakeConnect{providers::ProviderError::network("key sk-live-42 refused, key=abc"), false, {}, {}});
  auto request = venue.request(2);
  request.keys = {"", "sk-live-42"};
  venue.start(std::move(request));
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Failed));
  // Two rules are at work: sk-live-42 goes because it is among the request's keys, abc because it
  // follows key=, though it is not listed.
  EXPECT_EQ(venue.state().failure_text, "输出 2：key <redacted> refused, key=<redacted>");
  // The outputs connect before any device is opened, so a refused one leaves nothing to close.
  EXPECT_EQ(venue.devices->opened_count(), 0u);
  EXPECT_EQ(testing::extra_queue_count(venue.handle->shares()), 0u);
}

// The failure keeps the output's number and the service's reason apart, so
// that each window words both: no English in the Chinese one, no Chinese in
// the English one.
TEST(VenueRun, AFailedOutputIsNamedByItsNumberWithTheMeetingsReason) {
  VenueHarness venue;
  venue.fakes[0].script_connect(
      FakeConnect{providers::ProviderError::network("翻译节点暂不可达，请检查网络后重试"), false, {}, {}});
  venue.start(venue.request(2));
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Failed));
  EXPECT_EQ(venue.state().failure_text, "输出 1：翻译节点暂不可达，请检查网络后重试");
  EXPECT_EQ(api::translate_runtime_text(venue.state().failure_text, true),
            "Output 1: " + api::translate_runtime_text("翻译节点暂不可达，请检查网络后重试", true));
  EXPECT_EQ(venue.devices->opened_count(), 0u);
}

TEST(VenueRun, RedactionReplacesEveryOccurrenceOfEveryKey) {
  // abab gives two marks and xyzab two more, one for each key, with nothing between; a and b alone
  // don't match.
  EXPECT_EQ(redact_run_text({"ab", "", "xyz"}, "abab xyzab a b"), "<redacted><redacted> <redacted><redacted> a b");
  EXPECT_EQ(redact_run_text({}, "Authorization: Bearer t0k"), "Authorization: Bearer <redacted>");
}

// The service ends every session with speech still queued.
struct DrainingVenue : VenueHarness {
  // Returns once the drain has begun. Nothing reads the queue, so the drain
  // lasts until its limit: a long one is still under way here, a short one
  // may be over before the test looks (its end is the test's to check).
  void start_and_end_with_speech() {
    start(request(1));
    ASSERT_TRUE(wait_for_phase(VenuePhase::Running));
    ASSERT_TRUE(fakes[0].emit(fake_audio(std::vector<std::int16_t>(16'000, 1'000), 16'000)));
    // The speech must be in the queue before the session ends, or there would be nothing to drain.
    // It is one second long: 16,000 samples at 16,000 a second.
    ASSERT_TRUE(wait_until([&] { return !handle->shares().primary_queue->playback_is_drained(); }));
    ASSERT_TRUE(fakes[0].emit(fake_ended()));
    ASSERT_TRUE(wait_until([&] { return state().run_phase != VenuePhase::Running; }));
    if (timings.venue_drain_limit >= 1s) {
      ASSERT_EQ(state().run_phase, VenuePhase::Draining) << state().failure_text;
    }
  }
};

TEST(VenueRun, ADrainEndsOnceTheSpeakerHasPlayedEverything) {
  DrainingVenue venue;
  venue.start_and_end_with_speech();
  auto& queue = *venue.handle->shares().primary_queue;
  std::vector<float> out(960 * 2);
  // Nothing plays the fake speaker's queue, so the test reads it in the speaker's place until it
  // is empty; the samples are not looked at.
  ASSERT_TRUE(wait_until([&] {
    (void)queue.read_playback(out, 2);
    return queue.playback_is_drained();
  }));
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Stopped));
  EXPECT_TRUE(venue.state().failure_text.empty());
}

TEST(VenueRun, ADrainEndsWithTheTextOfWhatInterruptedIt) {
  struct Case {
    const char* what;
    std::function<void(DrainingVenue&)> interrupt;
    VenuePhase phase;
    std::string text;
  };
  const std::vector<Case> cases{
      {"a speaker lost", [](DrainingVenue& venue) { venue.devices->output_states[0]->stopped = true; },
       VenuePhase::Failed, "扬声器在播放最后的译声时中断"},
      {"the deadline", [](DrainingVenue&) {}, VenuePhase::Failed, "扬声器未能播完最后的译声"},
      {"a stop", [](DrainingVenue& venue) { request_venue_stop(*venue.handle); }, VenuePhase::Stopped, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    DrainingVenue venue;
    // The limit is chosen by the expected text: 50 ms for the deadline row, so that it passes
    // soon, and 120 s for the others, so that it can't end them first. It must be set before the
    // run.
    venue.timings.venue_drain_limit = test.text.find("未能播完") != std::string::npos ? 50ms : 120s;
    venue.start_and_end_with_speech();
    test.interrupt(venue);
    ASSERT_TRUE(venue.wait_for_phase(test.phase));
    EXPECT_EQ(venue.state().failure_text, test.text);
    // What was left unplayed is thrown away in each case, so nothing of it stays in the queue for
    // a later run.
    EXPECT_TRUE(venue.handle->shares().primary_queue->playback_is_drained());
    EXPECT_TRUE(wait_until([&] { return venue.devices->output_states[0]->closed.load(); }));
  }
}

TEST(VenueRun, ALostSpeakerEndsARunningVenue) {
  VenueHarness venue;
  venue.start(venue.request(3));
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Running));
  venue.devices->output_states[1]->stopped = true;
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Failed));
  EXPECT_EQ(venue.state().failure_text, "输出 2：扬声器已中断");
}

TEST(VenueWorker, OnlyTheLatestOfThreeQuickStartsRuns) {
  VenueHarness venue;
  auto latch = std::make_shared<Latch>();
  venue.devices->before_listing = [latch] { latch->hold_first(); };
  venue.start(venue.request(1));
  ASSERT_TRUE(latch->wait_entered());
  // Fakes 3 and 4 belong to these two requests alone, so the connects counted below tell the three
  // starts apart.
  auto second = VenueStartRequest{audio_routing::DevicePreference::id("mic-1"), venue.output(3, "spk-1", "en"), {}, {}};
  auto third = VenueStartRequest{audio_routing::DevicePreference::id("mic-1"), venue.output(4, "spk-1", "en"), {}, {}};
  const auto first_generation = venue.state().run_generation;
  venue.start(std::move(second));
  const auto third_generation = venue.start(std::move(third));
  // Each start takes a generation, even one that is never run, so the third is two past the first.
  EXPECT_EQ(third_generation, first_generation + 2);
  latch->release();
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Running));
  EXPECT_EQ(venue.state().run_generation, third_generation);
  EXPECT_EQ(venue.fakes[0].connects(), 0u);
  EXPECT_EQ(venue.fakes[3].connects(), 0u);
  EXPECT_EQ(venue.fakes[4].sessions(), 1u);
}

TEST(VenueWorker, AStopWhileConnectingEndsTheRun) {
  VenueHarness venue;
  venue.fakes[0].script_connect(FakeConnect{std::nullopt, true, {}, {}});
  venue.start(venue.request(1));
  ASSERT_TRUE(venue.fakes[0].wait_for_connects(1));
  EXPECT_EQ(venue.state().run_phase, VenuePhase::Connecting);
  request_venue_stop(*venue.handle);
  ASSERT_TRUE(wait_until([&] { return venue.fakes[0].dropped_connects() == 1; }));
  EXPECT_EQ(venue.state().run_phase, VenuePhase::Stopped);
  EXPECT_EQ(venue.devices->opened_count(), 0u);
}

TEST(VenueWorker, AStartAfterTheWorkerEndedFails) {
  VenueHarness venue;
  // The worker is gone but the handle stays usable: the start returns an internal reason, while
  // the state gets the words for the user.
  release_venue_session(*venue.handle);
  auto started = request_venue_start(*venue.handle, venue.request(1));
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "venue worker unavailable");
  EXPECT_EQ(venue.state().run_phase, VenuePhase::Failed);
  EXPECT_EQ(venue.state().failure_text, "翻译内部组件已停止，请重新开始");
}

TEST(VenueWorker, ReleasingItStopsARunningVenue) {
  VenueHarness venue;
  venue.start(venue.request(2));
  ASSERT_TRUE(venue.wait_for_phase(VenuePhase::Running));
  release_venue_session(*venue.handle);
  // Checked without waiting: the release returns only after the run has closed its devices and
  // sessions.
  EXPECT_EQ(venue.state().run_phase, VenuePhase::Stopped);
  EXPECT_TRUE(venue.devices->input_state->closed);
  EXPECT_EQ(venue.fakes[0].closes(), 1u);
}

TEST(VenueWorker, ReleasingItDuringADrainFlushesTheSpeech) {
  DrainingVenue venue;
  venue.start_and_end_with_speech();
  release_venue_session(*venue.handle);
  EXPECT_EQ(venue.state().run_phase, VenuePhase::Stopped);
  EXPECT_TRUE(venue.state().failure_text.empty());
  EXPECT_TRUE(venue.handle->shares().primary_queue->playback_is_drained());
  EXPECT_TRUE(venue.devices->output_states[0]->closed);
}

// Without a Shutdown, the end of the request channel ends the loop at once,
// without waiting for the run it leaves.
TEST(VenueWorker, TheEndOfTheRequestsLeavesTheRunToTheRuntime) {
  VenueHarness venue;  // for its fakes, devices and timings
  venue.fakes[0].script_connect(FakeConnect{std::nullopt, true, {}, {}});
  VenueShares shares;
  // The shares and the pool are declared outside the runtime's block, so they outlive the tasks
  // that use them.
  BlockingPool pool(1);
  auto requests = make_unbounded_channel<VenueRequest>();
  {
    Runtime runtime("kelvra-venue-test");
    auto worker = runtime.spawn(run_venue_worker(
        std::move(requests.receiver), VenueRunContext{shares, venue.devices, &pool,
                                                      engine::DriveContext{venue.clock, venue.timings}}));
    // Done by hand, as request_venue_start isn't used here: the run needs a generation before it
    // can be sent.
    const auto generation = begin_venue_run(shares, VenuePhase::Connecting);
    ASSERT_TRUE(requests.sender.send_blocking(VenueStartRun{venue.request(1), generation}));
    ASSERT_TRUE(venue.fakes[0].wait_for_connects(1));
    { auto gone = std::move(requests.sender); }
    // The connect still hangs, so the loop could not end in time if it waited for its run.
    ASSERT_TRUE(worker.join_for(30s).has_value());
    // Its stop's sender went with the loop, which the run takes as a stop.
    ASSERT_TRUE(wait_until([&] { return venue_state_snapshot(shares).run_phase == VenuePhase::Stopped; }));
  }
  EXPECT_EQ(venue.fakes[0].dropped_connects(), 1u);
}

}  // namespace
}  // namespace kelvra::app::venue
