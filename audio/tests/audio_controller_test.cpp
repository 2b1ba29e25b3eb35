/*
 * Drives the audio controller against a fake cubeb, whose fields stage device lists, failing calls
 * and a server that goes away or falls silent. A test sets up the fake, starts a controller, makes
 * requests through it and compares the results with what the fake recorded about streams, contexts
 * and device collections. Where callbacks are needed, the test calls play, record or report itself
 * in place of the library's thread. Fields must be set before the request that should meet them.
 * The last test uses BoundedLibrary directly, without a controller.
 */
#include "audio/audio_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "audio/bounded_library.h"
#include "audio/buffered_output.h"
#include "audio/tests/fake_cubeb.h"
#include "base/log.h"
#include "testing/joined_thread.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"

namespace kelvra::audio {
namespace {

using testing::FakeCubeb;

// Controllers and stream handles are locals of the tests, so they are destroyed before the fake,
// the environment and the log capture, which the fixture holds.
class AudioControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<AudioController> start() {
    auto controller = spawn_audio_controller(fake, environment);
    // Not an ASSERT, since those need a function that returns void. A failure gives a null
    // pointer, so a test that wants to stop there has to check for it.
    EXPECT_TRUE(controller.ok()) << (controller.ok() ? "" : controller.error().user_text);
    return controller.ok() ? value_of(std::move(controller)) : nullptr;
  }
  // A controller on a server behind a watch, as with PulseAudio, with one
  // output device "out".
  std::shared_ptr<AudioController> start_watched() {
    fake.backend = "pulse";
    fake.server_watch = true;
    fake.outputs = {{.id = "out"}};
    return start();
  }
  Result<StreamHandle> open_output(const std::shared_ptr<AudioController>& controller, DeviceSelector selector) {
    return open_output_stream(controller, std::move(selector), new_playback_queue(4800));
  }
  static std::string opening_error(const Result<StreamHandle>& opened) {
    // A success becomes the text "(opened)", so both outcomes can be compared as strings without
    // reading the error of a good result.
    return opened.ok() ? "(opened)" : opened.error().user_text;
  }

  FakeCubeb fake;
  FakeEnvironment environment;
  log::Capture log;
};

TEST_F(AudioControllerTest, StartsWithTheBackendLineOrReportsTheContextFailure) {
  fake.backend = "pulse";
  auto controller = start();
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->backend_id(), "pulse");
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_AUDIO "),
            std::vector<std::string>{"KELVRA_AUDIO backend=pulse binding=0.38.0"});
  // The check that follows does not wait, so dropping the controller must have destroyed the
  // context by the time reset returns.
  controller.reset();
  EXPECT_FALSE(fake.context_alive());

  fake.init_result = CUBEB_ERROR;
  auto failed = spawn_audio_controller(fake, environment);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().user_text, "cubeb context: Error");
  // The backend is asked for by name, also on the start that failed.
  EXPECT_EQ(fake.asked_backend(), "pulse");

  // No server yet: the library falls back to ALSA, which is no server here;
  // a start once one runs gets the pulse backend.
  fake.init_result = CUBEB_OK;
  fake.backend = "alsa";
  auto fallback = spawn_audio_controller(fake, environment);
  // Here init itself succeeds; the start is refused because the backend that came up is alsa, and
  // the context just made is destroyed again. The error text is the same as for an init that
  // failed.
  ASSERT_FALSE(fallback.ok());
  EXPECT_EQ(fallback.error().user_text, "cubeb context: Error");
  EXPECT_FALSE(fake.context_alive());
  fake.backend = "pulse";
  auto later = spawn_audio_controller(fake, environment);
  ASSERT_TRUE(later.ok()) << later.error().user_text;
  EXPECT_EQ((*later)->backend_id(), "pulse");
}

// Devices sit on both sides of each rate limit: 7999 is refused and 8000 opens, 768000 opens and
// 768001 is refused. Channel counts 0, 17, 20 and 33 are refused while 24 and 64 open, so the
// accepted counts are not a plain range. "TWIN-A" misses "twin-a", which shows that ids are
// matched by exact case, and the two devices named "Twin" can be told apart by id alone.
TEST_F(AudioControllerTest, ResolvesTheSelectedDeviceOrRefusesWithItsText) {
  fake.outputs = {
      {.id = "off", .name = "Off", .state = CUBEB_DEVICE_STATE_DISABLED},
      {.id = "twin-a", .name = "Twin"},
      {.id = "twin-b", .name = "Twin"},
      {.id = "sentinel", .name = "Sentinel", .null_handle = true},
      {.id = "slow", .name = "Slow", .default_rate = 7999},
      {.id = "fast", .name = "Fast", .default_rate = 768001},
      {.id = "low", .name = "Low", .default_rate = 8000},
      {.id = "high", .name = "High", .default_rate = 768000},
      {.id = "ch0", .name = "Ch0", .max_channels = 0},
      {.id = "ch17", .name = "Ch17", .max_channels = 17},
      {.id = "ch20", .name = "Ch20", .max_channels = 20},
      {.id = "ch33", .name = "Ch33", .max_channels = 33},
      {.id = "ch24", .name = "Ch24", .max_channels = 24},
      {.id = "ch64", .name = "Ch64", .max_channels = 64},
  };
  auto controller = start();
  struct Case {
    DeviceSelector selector;
    const char* error;  // null: opens
  } cases[] = {
      {DeviceSelector::by_id("off"), "selected device unavailable: Id(\"off\")"},
      {DeviceSelector::by_id("TWIN-A"), "selected device unavailable: Id(\"TWIN-A\")"},
      {DeviceSelector::by_name("Twin"), "ambiguous device selection: Name(\"Twin\"); choose a stable device id"},
      {DeviceSelector::by_id("twin-b"), nullptr},
      {DeviceSelector::by_id("sentinel"), "explicit device resolved to default-device sentinel"},
      {DeviceSelector::by_id("slow"), "unsupported device rate 7999"},
      {DeviceSelector::by_id("fast"), "unsupported device rate 768001"},
      {DeviceSelector::by_id("low"), nullptr},
      {DeviceSelector::by_id("high"), nullptr},
      {DeviceSelector::by_id("ch0"), "unsupported client channel count 0; refusing to reinterpret audio"},
      {DeviceSelector::by_id("ch17"), "unsupported client channel count 17; refusing to reinterpret audio"},
      {DeviceSelector::by_id("ch20"), "unsupported client channel count 20; refusing to reinterpret audio"},
      {DeviceSelector::by_id("ch33"), "unsupported client channel count 33; refusing to reinterpret audio"},
      {DeviceSelector::by_id("ch24"), nullptr},
      {DeviceSelector::by_id("ch64"), nullptr},
  };
  for (const Case& c : cases) {
    // The handle lives for one turn of the loop, so each stream is closed before the next open and
    // the counts after the loop can be zero.
    auto opened = open_output(controller, c.selector);
    EXPECT_EQ(opening_error(opened), c.error ? c.error : "(opened)") << describe_selector(c.selector);
  }
  // Every open closed again when its handle went; nothing else was created.
  EXPECT_EQ(fake.live_streams(), 0);
  EXPECT_EQ(fake.open_collections(), 0);
}

TEST_F(AudioControllerTest, OpensAtTheDeviceFormatAndStartsTheStream) {
  // With a default rate of 0, the 44100 expected below has to come from preferred_rate.
  fake.outputs = {{.id = "out", .name = "Speakers", .max_channels = 6, .default_rate = 0}};
  fake.preferred_rate = 44100;
  auto controller = start();
  auto queue = new_playback_queue(4800);
  auto opened = open_output_stream(controller, DeviceSelector::by_name("Speakers"), queue);
  ASSERT_TRUE(opened.ok()) << opened.error().user_text;
  EXPECT_EQ(opened->rate(), 44100u);
  EXPECT_EQ(opened->device().rate, 44100u);
  EXPECT_EQ(opened->channels(), 6);
  // Opening the stream sets the queue's format to the stream's own, which is what code that fills
  // the queue converts to.
  EXPECT_EQ(queue->playback_format()->rate_hz, 44100u);
  EXPECT_EQ(queue->playback_format()->channels, 6);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_AUDIO_OPEN"),
            std::vector<std::string>{"KELVRA_AUDIO_OPEN backend=pulse id=out rate=44100 channels=6 float32=true"});

  auto stream = fake.last_stream();
  ASSERT_TRUE(stream->output_params);
  EXPECT_FALSE(stream->input_params);
  EXPECT_EQ(stream->output_params->format, CUBEB_SAMPLE_FLOAT32LE);
  EXPECT_EQ(stream->output_params->channels, 6u);
  EXPECT_EQ(stream->output_params->layout, CUBEB_LAYOUT_UNDEFINED);
  EXPECT_EQ(stream->output_params->prefs, CUBEB_STREAM_PREF_DISABLE_DEVICE_SWITCHING);
  // 44100 * 48 / 1000 is 2116.8, cut down to whole frames.
  EXPECT_EQ(stream->latency_frames, 2116u);  // the outputs' 48 ms
  // No job was given, so the stream carries the fallback name of stream_name.
  EXPECT_EQ(stream->name, "Kelvra audio");
  EXPECT_EQ(stream->device_changed_callback, nullptr);
  EXPECT_TRUE(stream->started);

  EXPECT_FALSE(stream_has_stopped(*opened));
  fake.report(*stream, CUBEB_STATE_STARTED);
  EXPECT_FALSE(stream_has_stopped(*opened));
  auto latency = stream_output_latency(*opened);
  ASSERT_TRUE(latency.ok());
  EXPECT_EQ(*latency, 512u);
  // Emptying the fake's value makes its latency query fail.
  fake.stream_latency.reset();
  EXPECT_EQ(error_of(stream_output_latency(*opened)).user_text, "output latency unavailable");

  // A failed stream is not asked: the library may assert on it.
  fake.stream_latency = 512;
  fake.report(*stream, CUBEB_STATE_ERROR);
  EXPECT_TRUE(stream_has_stopped(*opened));
  // The fake could answer 512 again here, so the unchanged count is what proves that the query
  // stopped short of the library.
  const int queries = fake.latency_queries();
  EXPECT_EQ(error_of(stream_output_latency(*opened)).user_text, "output latency unavailable");
  EXPECT_EQ(fake.latency_queries(), queries);

  // Assigning an error over the result destroys the handle, which closes the stream at once;
  // `stream` is the fake's record and can still be read.
  opened = fail(ErrorKind::Closed, "dropped");
  EXPECT_TRUE(stream->stopped);
  EXPECT_TRUE(stream->destroyed);
}

// At 48000 Hz, 48 ms is 2304 frames, the floor for every case: a 5 ms buffer is raised to it. A
// 200 ms buffer gives 9600. One of 5000 ms would be 240000 frames and is held to 96000, which is 2
// seconds. The library's minimum decides when it is larger than the floor, as 2400 is.
TEST_F(AudioControllerTest, OutputsAskForAtLeast48MsOrTheirBuffer) {
  fake.outputs = {{.id = "out", .default_rate = 48000}};
  auto controller = start();
  struct Case {
    std::optional<std::chrono::milliseconds> buffer;  // none: a plain output
    std::optional<std::uint32_t> library_minimum;
    std::uint32_t latency_frames;
  } cases[] = {
      {std::nullopt, std::nullopt, 2304},  // 48 ms over the 20 ms fallback
      {std::nullopt, 1200, 2304},          // and over the library's 25 ms
      {std::nullopt, 2400, 2400},          // a larger minimum stands
      {std::chrono::milliseconds(200), std::nullopt, 9600},
      {std::chrono::milliseconds(5), std::nullopt, 2304},
      {std::chrono::milliseconds(5000), std::nullopt, 96000},
  };
  for (const Case& c : cases) {
    fake.min_latency = c.library_minimum;
    auto queue = new_playback_queue(4800);
    auto opened = c.buffer ? open_buffered_output_stream(controller, DeviceSelector::by_id("out"), queue, *c.buffer)
                           : open_output_stream(controller, DeviceSelector::by_id("out"), queue);
    ASSERT_TRUE(opened.ok()) << opened.error().user_text;
    EXPECT_EQ(fake.last_stream()->latency_frames, c.latency_frames)
        << (c.buffer ? c.buffer->count() : 0) << " ms buffer, minimum " << c.library_minimum.value_or(0);
  }
}

// Three opens fail between the two good ones, each at a different stage: the format check, the
// start of a created stream, and the creation itself. None of them may use up an id, so the second
// good open gets 2.
TEST_F(AudioControllerTest, StreamIdsCountSuccessfulOpensOnly) {
  fake.outputs = {{.id = "out"}, {.id = "bad", .max_channels = 17}};
  auto controller = start();
  auto first = open_output(controller, DeviceSelector::by_id("out"));
  EXPECT_EQ(opening_error(open_output(controller, DeviceSelector::by_id("bad"))),
            "unsupported client channel count 17; refusing to reinterpret audio");
  fake.start_result = CUBEB_ERROR_DEVICE_UNAVAILABLE;
  EXPECT_EQ(opening_error(open_output(controller, DeviceSelector::by_id("out"))), "cubeb start: DeviceUnavailable");
  EXPECT_TRUE(fake.last_stream()->destroyed);  // a stream that would not start is closed at once
  fake.start_result = CUBEB_OK;
  fake.stream_init_result = CUBEB_ERROR_INVALID_FORMAT;
  EXPECT_EQ(opening_error(open_output(controller, DeviceSelector::by_id("out"))),
            "cubeb stream Device at 48000 Hz / 2 channels: InvalidFormat");
  fake.stream_init_result = CUBEB_OK;
  auto second = open_output(controller, DeviceSelector::by_id("out"));
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->stream_id(), 1u);
  EXPECT_EQ(second->stream_id(), 2u);
}

TEST_F(AudioControllerTest, InputsCaptureUntilTheLibraryReportsAFinalState) {
  fake.inputs = {{.id = "mic", .max_channels = 1}, {.id = "mute", .max_channels = 0}};
  auto controller = start();
  // The three refused opens stop at different points: an input without channels fails as a capture
  // format, an input without a writer is refused for that, and "mic" is not found as an output
  // although an input has that id.
  EXPECT_EQ(opening_error(open_input_stream(controller, DeviceSelector::by_id("mute"), [](CaptureChunk) {})),
            "invalid capture format or capacity");
  EXPECT_EQ(opening_error(open_stream(controller, DeviceSelector::by_id("mic"), StreamDirection::Input, nullptr, nullptr,
                                 nullptr)),
            "capture writer missing");
  EXPECT_EQ(opening_error(open_stream(controller, DeviceSelector::by_id("mic"), StreamDirection::Output, nullptr,
                                 nullptr, nullptr)),
            "selected device unavailable: Id(\"mic\")");

  // Declared before the handle, so the counter that the callback refers to outlives the stream.
  std::atomic<int> chunks{0};
  auto opened = open_input_stream(controller, DeviceSelector::by_id("mic"), [&](CaptureChunk) { ++chunks; });
  ASSERT_TRUE(opened.ok()) << opened.error().user_text;
  ASSERT_TRUE(opened->capture_stats());
  auto stream = fake.last_stream();
  ASSERT_TRUE(stream->input_params);
  EXPECT_EQ(stream->input_params->layout, CUBEB_LAYOUT_MONO);
  // Sixteen capture blocks: the server then hands over four blocks per wake-up.
  EXPECT_EQ(stream->latency_frames, 16 * (opened->rate() / 50));
  std::vector<float> input(960, 0.25f);
  EXPECT_EQ(fake.record(*stream, input.data(), 960), 960);
  EXPECT_EQ(opened->capture_stats()->accepted_frames.load(), 960u);
  fake.report(*stream, CUBEB_STATE_STOPPED);
  EXPECT_TRUE(stream_has_stopped(*opened));
  // After the stop report capture_data_callback still returns 960 and counts the request, but
  // skips the writer. Accepted frames therefore stay at 960 while requested frames reach 1920.
  EXPECT_EQ(fake.record(*stream, input.data(), 960), 960);
  EXPECT_EQ(opened->capture_stats()->accepted_frames.load(), 960u);
  EXPECT_EQ(opened->status()->requested_frames.load(), 1920u);
}

TEST_F(AudioControllerTest, ListsEnabledDevicesOrFailsTheWholeList) {
  // An unplugged device is left out and the list still succeeds, whereas an enabled one without an
  // id fails the whole list, so a caller does not mistake a partial list for a full one.
  fake.inputs = {{.id = "mic", .name = "Mic", .max_channels = 1, .is_default = true},
                 {.id = "gone", .state = CUBEB_DEVICE_STATE_UNPLUGGED}};
  fake.outputs = {{.id = "out", .name = "Out"}, {.id = std::nullopt}};
  auto controller = start();
  auto inputs = list_devices(controller, StreamDirection::Input);
  ASSERT_TRUE(inputs.ok());
  EXPECT_EQ(*inputs, (std::vector<AudioDevice>{{"mic", "Mic", 48000, 1, StreamDirection::Input, true}}));
  auto outputs = list_devices(controller, StreamDirection::Output);
  ASSERT_FALSE(outputs.ok());
  EXPECT_EQ(outputs.error().user_text, "device has no stable identifier");
  fake.enumerate_result = CUBEB_ERROR_NOT_SUPPORTED;
  EXPECT_EQ(error_of(list_devices(controller, StreamDirection::Input)).user_text, "cubeb enumerate: NotSupported");
  // Collections must go back to the library on the failing paths too, not just after a good list.
  EXPECT_EQ(fake.open_collections(), 0);
}

TEST_F(AudioControllerTest, AContextWhoseServerWentAwayIsReplacedBeforeTheNextRequest) {
  auto controller = start_watched();
  auto first = open_output(controller, DeviceSelector::by_id("out"));
  ASSERT_TRUE(first.ok()) << first.error().user_text;
  EXPECT_EQ(fake.followed_streams(), std::vector<std::uint64_t>{1});

  fake.lose_server();
  fake.init_result = CUBEB_ERROR;  // nothing answers yet
  // The request fails because no new context can be made, but the old context is gone and its
  // stream destroyed by the time it returns. The handle `first` outlives its stream: it reads as
  // stopped, and a latency query gets "stream closed" instead of reaching a destroyed stream.
  EXPECT_EQ(error_of(list_devices(controller, StreamDirection::Output)).user_text, "cubeb context: Error");
  EXPECT_FALSE(fake.context_alive());
  EXPECT_TRUE(stream_has_stopped(*first));
  EXPECT_TRUE(fake.streams().front()->destroyed);
  EXPECT_EQ(error_of(stream_output_latency(*first)).user_text, "stream closed");

  // Without its server the library falls back to another backend: not ours.
  fake.init_result = CUBEB_OK;
  fake.backend = "alsa";
  // A context does come up this time, on alsa, and is destroyed again. It counts towards the three
  // contexts checked below; the init that failed does not.
  EXPECT_EQ(opening_error(open_output(controller, DeviceSelector::by_id("out"))), "cubeb context: Error");
  EXPECT_FALSE(fake.context_alive());

  fake.backend = "pulse";
  auto second = open_output(controller, DeviceSelector::by_id("out"));
  ASSERT_TRUE(second.ok()) << second.error().user_text;
  // Ids go on across contexts, and the failed open took none. The watch follows the new stream
  // alone, though the old handle is still held.
  EXPECT_EQ(second->stream_id(), 2u);
  EXPECT_FALSE(stream_has_stopped(*second));
  EXPECT_EQ(fake.followed_streams(), std::vector<std::uint64_t>{2});
  EXPECT_TRUE(list_devices(controller, StreamDirection::Output).ok());
  EXPECT_EQ(fake.contexts_created(), 3);  // the first, the fallback, the new one

  // A listing answered while the server went away is no listing.
  fake.lose_server_while_enumerating = true;
  // The devices found are discarded with the lost context. The next listing makes the fourth
  // context and answers from it, and the second stream has ended with the third.
  EXPECT_EQ(error_of(list_devices(controller, StreamDirection::Output)).user_text, "cubeb enumerate: Error");
  EXPECT_TRUE(list_devices(controller, StreamDirection::Output).ok());
  EXPECT_TRUE(stream_has_stopped(*second));
  EXPECT_EQ(fake.contexts_created(), 4);

  // Dropping handles whose streams already went with their contexts must work and must leave no
  // stream followed.
  first = fail(ErrorKind::Closed, "dropped");
  second = fail(ErrorKind::Closed, "dropped");
  EXPECT_TRUE(fake.followed_streams().empty());
}

// A frozen server would hold every call into the library for libpulse's
// 30 s, and the library does not survive the time-out: while the server is
// silent nothing reaches the library, not even the closing of a stream.
TEST_F(AudioControllerTest, WhileTheServerIsSilentNothingReachesTheLibrary) {
  auto controller = start_watched();
  auto first = open_output(controller, DeviceSelector::by_id("out"));
  ASSERT_TRUE(first.ok()) << first.error().user_text;
  // Taken before the silence begins; the same count after two failed requests shows that neither
  // reached the library.
  const int enumerations = fake.enumerations(CUBEB_DEVICE_TYPE_OUTPUT);

  fake.silence_server(true);
  EXPECT_EQ(error_of(list_devices(controller, StreamDirection::Output)).user_text, "cubeb enumerate: Error");
  EXPECT_EQ(opening_error(open_output(controller, DeviceSelector::by_id("out"))), "cubeb enumerate: Error");
  EXPECT_EQ(fake.enumerations(CUBEB_DEVICE_TYPE_OUTPUT), enumerations);
  EXPECT_TRUE(stream_has_stopped(*first));
  EXPECT_EQ(error_of(stream_output_latency(*first)).user_text, "stream closed");
  first = fail(ErrorKind::Closed, "dropped");
  // Dropping the handle returned without a stop or a destroy, so the stream stays open inside the
  // library. The context is kept too, since destroying it would be a library call as well.
  const auto abandoned = fake.streams().front();
  EXPECT_FALSE(abandoned->stopped);
  EXPECT_FALSE(abandoned->destroyed);
  EXPECT_TRUE(fake.context_alive());

  // Once it answers again the old context goes and a new one serves.
  fake.silence_server(false);
  auto second = open_output(controller, DeviceSelector::by_id("out"));
  ASSERT_TRUE(second.ok()) << second.error().user_text;
  EXPECT_EQ(second->stream_id(), 2u);
  // The stream left behind has been destroyed by the time the second open returns, although its
  // handle was dropped long before; the new context is the second one made.
  EXPECT_TRUE(abandoned->destroyed);
  EXPECT_EQ(fake.contexts_created(), 2);

  // Leaving while it is silent does not wait for it either.
  fake.silence_server(true);
  second = fail(ErrorKind::Closed, "dropped");
  controller.reset();
  EXPECT_FALSE(fake.last_stream()->stopped);
  EXPECT_FALSE(fake.last_stream()->destroyed);
}

TEST_F(AudioControllerTest, AMonitoredOutputAttachesTheMonitorWhileItRuns) {
  fake.outputs = {{.id = "out"}};
  auto controller = start();
  auto monitor = new_monitor(std::make_shared<GenerationCounter>(1), true, 50);
  // Read before the open, to compare with. Each reset adds 2 to the word, and both the format
  // change at the open and the end of the output reset it. The checks ask for a larger word, not
  // an exact one, so the number of resets is left open.
  const std::uint64_t word = monitor->generation();
  auto opened = open_monitored_output_stream(controller, DeviceSelector::by_id("out"), new_playback_queue(4800),
                                             monitor);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(monitor->output_attached());
  EXPECT_EQ(monitor->queue().playback_format()->rate_hz, 48000u);
  const std::uint64_t attached_word = monitor->generation();
  EXPECT_GT(attached_word, word);
  opened = fail(ErrorKind::Closed, "dropped");
  EXPECT_FALSE(monitor->output_attached());
  EXPECT_GT(monitor->generation(), attached_word);
  // The reset on detaching empties the queue, so that nothing is left over for a later output.
  EXPECT_TRUE(monitor->queue().playback_is_drained());
}

// Plays `stream` in 10 ms blocks, as the library's thread would, until
// `done` holds; false after a generous deadline.
template <class Done>
bool play_until(FakeCubeb& fake, FakeCubeb::Stream& stream, Done done) {
  // Room for 480 stereo frames, 10 ms at 48000 Hz, so callers need a stream of that format. The
  // sleep keeps the pace near real time, which matters because the tests also measure by the
  // clock. `done` is tested before each block, so a condition that already holds plays nothing.
  std::vector<float> block(2 * 480);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    fake.play(stream, block.data(), 480);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(AudioControllerTest, AnOutputWithNothingToPlayPausesAndAudioStartsItAgain) {
  struct Case {
    int start_result;
    StreamState after_audio;
  } cases[] = {{CUBEB_OK, StreamState::Started}, {CUBEB_ERROR, StreamState::Error}};
  for (const Case& c : cases) {
    fake.outputs = {{.id = "out"}};
    // Both cases must open normally; the result under test is set later, just before the restart.
    fake.start_result = CUBEB_OK;
    auto controller = start();
    auto monitor = new_monitor(std::make_shared<GenerationCounter>(1), true, 50);
    auto queue = new_playback_queue(48'000);
    auto opened = open_monitored_output_stream(controller, DeviceSelector::by_id("out"), queue, monitor);
    ASSERT_TRUE(opened.ok()) << opened.error().user_text;
    auto stream = fake.last_stream();
    fake.report(*stream, CUBEB_STATE_STARTED);  // as the library does once it runs
    auto state = [&] { return opened->status()->state.load(); };

    // Audio waiting for its start threshold (a second of output asked for)
    // keeps the stream running.
    queue->push_playback(std::vector<float>(4'800, 0.25f));
    const auto waited_from = std::chrono::steady_clock::now();
    ASSERT_TRUE(play_until(fake, *stream, [&] {
      return std::chrono::steady_clock::now() - waited_from > std::chrono::milliseconds(900);
    }));
    EXPECT_EQ(state(), StreamState::Started);
    EXPECT_FALSE(stream->stopped);

    // Played out, it pauses: not a final state, the latency of silence only.
    // The state reads Paused just before the library stream is stopped.
    ASSERT_TRUE(play_until(fake, *stream, [&] { return state() == StreamState::Paused && stream->stopped; }));
    EXPECT_FALSE(stream_has_stopped(*opened));
    // The fake's own answer would be 512, so the 0 comes from the paused state and not from the
    // library.
    EXPECT_EQ(value_of(stream_output_latency(*opened)), 0u);

    // Audio for the speak monitor starts it again; a start the library
    // refuses ends it, so its owner opens a new one.
    fake.start_result = c.start_result;
    // This and start_result are set before the push, because the restart happens on another thread
    // and may come at once. The open had left `started` true, so a true value afterwards can come
    // from the restart alone.
    stream->started = false;
    monitor->queue().push_playback(std::vector<float>(480, 0.25f));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The push does not restart the stream itself, so the test waits for the state to leave Paused
    // and lets the checks below tell where it went.
    while (state() == StreamState::Paused && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(state(), c.after_audio);
    EXPECT_EQ(stream->started, c.start_result == CUBEB_OK);
  }
}

// Corking keeps what the server holds unplayed, so an output waits for its
// own buffer to play out before it pauses, however long that buffer is.
TEST_F(AudioControllerTest, AnOutputPausesOnlyOnceItsOwnBufferHasPlayed) {
  fake.outputs = {{.id = "out", .default_rate = 48000}};
  auto controller = start();
  auto queue = new_playback_queue(48'000);
  auto opened =
      open_buffered_output_stream(controller, DeviceSelector::by_id("out"), queue, std::chrono::milliseconds(1'500));
  ASSERT_TRUE(opened.ok()) << opened.error().user_text;
  auto stream = fake.last_stream();
  fake.report(*stream, CUBEB_STATE_STARTED);
  auto state = [&] { return opened->status()->state.load(); };
  // With a threshold of 0 the 240 stereo frames, 5 ms, can play at once instead of waiting as in
  // the test above.
  queue->set_playback_threshold(0);
  queue->push_playback(std::vector<float>(480, 0.25f));
  ASSERT_TRUE(play_until(fake, *stream, [&] { return queue->playback_is_drained(); }));

  // From here the queue is empty, but the buffer of 1500 ms, 72000 frames at 48000 Hz, still
  // counts as unplayed. After 1000 ms the stream must be running; a pause decided by the empty
  // queue alone would fail this check.
  const auto drained_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(play_until(fake, *stream, [&] {
    return std::chrono::steady_clock::now() - drained_at > std::chrono::milliseconds(1'000);
  }));
  EXPECT_EQ(state(), StreamState::Started) << "paused with its buffer still unplayed";
  ASSERT_TRUE(play_until(fake, *stream, [&] { return state() == StreamState::Paused && stream->stopped; }));
}

TEST_F(AudioControllerTest, DiagnosticsReportEveryOpenStream) {
  environment.set("KELVRA_AUDIO_DIAGNOSTICS", "");
  fake.server_watch = true;
  fake.outputs = {{.id = "out", .name = "Speakers"}};
  auto controller = start();
  auto opened = open_output(controller, DeviceSelector::by_id("out"));
  ASSERT_TRUE(opened.ok());
  auto stream = fake.last_stream();
  std::vector<float> block(2 * 480);
  // One block from an empty queue: 480 frames are requested and none are played, the two counts in
  // the report below. No block follows, so max_callback_us stays fixed and can be read again for
  // the comparison.
  fake.play(*stream, block.data(), 480);
  // The state is read right after this with no wait, so it must be stored before device_leaves
  // returns.
  ASSERT_TRUE(fake.device_leaves(opened->stream_id()));
  EXPECT_EQ(opened->status()->state.load(), StreamState::DeviceChanged);

  // The report comes from the control thread's loop, at most once a second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::vector<std::string> lines;
  while (lines.empty() && std::chrono::steady_clock::now() < deadline) {
    (void)list_devices(controller, StreamDirection::Output);  // each request is one turn of the loop
    lines = log.matching(log::Stream::Err, "KELVRA_CUBEB");
    if (lines.empty()) std::this_thread::yield();
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "KELVRA_CUBEB device=Speakers rate=48000 channels=2 state=device-changed requested_frames=480 "
            "played_frames=0 queued_ms=0 max_callback_us=" +
                std::to_string(opened->status()->max_callback_us.load()));
}

// A listing held inside the library, as on a server that stopped answering
// mid-call, under a deadline no test outlives: only the quit can end the
// wait, and the context counts as stuck from then on.
TEST(BoundedLibrary, AQuitEndsTheWaitForACallStillInsideTheLibrary) {
  FakeCubeb fake;
  fake.outputs = {FakeCubeb::Device{}};
  std::stop_source quit;
  // An optional, so that the test can destroy the library at a chosen point while the fake it
  // calls is still there.
  std::optional<BoundedLibrary> library(std::in_place, fake, quit.get_token());
  library->set_deadline(std::chrono::steady_clock::now() + std::chrono::hours(1));
  cubeb* context = nullptr;
  ASSERT_EQ(library->init(&context, "Kelvra", "pulse"), CUBEB_OK);

  fake.hold_enumerations(true);
  // Starts as OK, so the error checked later must have come from the call.
  std::atomic<int> listed{CUBEB_OK};
  std::atomic<bool> returned{false};
  {
    // Released on every way out, so the held call can end.
    kelvra::testing::JoinedThread lister(
        [&] {
          cubeb_device_collection collection{};
          listed = library->enumerate_devices(context, CUBEB_DEVICE_TYPE_OUTPUT, &collection);
          returned = true;
        },
        [&] { fake.hold_enumerations(false); });
    // The quit has to find the call inside the library; sent earlier, it could end the request
    // before the wait under test began.
    ASSERT_TRUE(kelvra::testing::wait_until([&] { return fake.enumerations_inside() == 1; }));
    quit.request_stop();
    ASSERT_TRUE(kelvra::testing::wait_until([&] { return returned.load(); }));
    // Still 1 after the lister returned: the wait was given up while the call went on. The hold is
    // released when this block ends.
    EXPECT_EQ(fake.enumerations_inside(), 1) << "the call was not left inside the library";
    EXPECT_EQ(listed.load(), CUBEB_ERROR);
    EXPECT_TRUE(library->stuck(context));
  }

  // The late call ends on its own thread and releases what it made; the
  // library goes only after that.
  EXPECT_TRUE(kelvra::testing::wait_until([&] { return fake.enumerations_inside() == 0 && fake.open_collections() == 0; }));
  library.reset();
}

}  // namespace
}  // namespace kelvra::audio
