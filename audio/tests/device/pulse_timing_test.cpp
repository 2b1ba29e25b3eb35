// The audio library opens its streams with libpulse's automatic timing
// updates, which ask the server for a stream's timing after every cork,
// flush and write at the read position, and then on and on: wake-ups of the
// library's thread for nothing while a meeting's outputs come and go. The
// library's libpulse fixes open them without, and a latency query asks
// the server itself, from whichever thread it comes.

#include <gtest/gtest.h>

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "audio/cubeb_pulse_fixes/cubeb_pulse_fixes.h"
#include "testing/pulse/private_pulse.h"

namespace {

constexpr std::uint32_t rate_hz = 48'000;
constexpr std::size_t frame_bytes = 2 * sizeof(float);

// A threaded loop and a context on the private server, as the library makes them.
class Connection {
  static pa_threaded_mainloop* library_loop() {
    kelvra::audio::LibraryPulseCalls library;
    return pa_threaded_mainloop_new();
  }

 public:
  Connection() : loop_(library_loop()) {
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "kelvra-timing-test");
    pa_context_set_state_callback(context_, &Connection::signal_context, this);
    pa_threaded_mainloop_lock(loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) == 0 &&
        pa_threaded_mainloop_start(loop_) == 0) {
      while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) && pa_context_get_state(context_) != PA_CONTEXT_READY) {
        pa_threaded_mainloop_wait(loop_);
      }
    }
    pa_threaded_mainloop_unlock(loop_);
  }
  ~Connection() {
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ready() { return pa_context_get_state(context_) == PA_CONTEXT_READY; }
  pa_threaded_mainloop* loop() const { return loop_; }
  pa_stream* stream() const { return stream_; }

  // A playback stream with the library's flags and 48 ms of latency, fed silence.
  bool play_into(const std::string& sink) {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, rate_hz, 2};
    pa_threaded_mainloop_lock(loop_);
    stream_ = pa_stream_new(context_, "timing", &format, nullptr);
    pa_stream_set_state_callback(stream_, &Connection::signal_stream, this);
    pa_stream_set_write_callback(stream_, &Connection::write_silence, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = rate_hz * 48 / 1000 * frame_bytes;
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_ADJUST_LATENCY);
    bool ready = pa_stream_connect_playback(stream_, sink.c_str(), &attributes, flags, nullptr, nullptr) == 0;
    while (ready && pa_stream_get_state(stream_) == PA_STREAM_CREATING) pa_threaded_mainloop_wait(loop_);
    ready = ready && pa_stream_get_state(stream_) == PA_STREAM_READY;
    pa_threaded_mainloop_unlock(loop_);
    return ready;
  }

  // Runs `operation` (made with this loop locked, its callback signal_done)
  // and waits until it is over.
  template <class Make>
  bool complete(Make make) {
    pa_threaded_mainloop_lock(loop_);
    pa_operation* operation = make(stream_, &Connection::signal_done, this);
    while (operation != nullptr && pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
      pa_threaded_mainloop_wait(loop_);
    }
    if (operation != nullptr) pa_operation_unref(operation);
    pa_threaded_mainloop_unlock(loop_);
    return operation != nullptr;
  }

  // When the server last reported the stream's timing (zero: never).
  pa_usec_t timing_reported_at() {
    pa_threaded_mainloop_lock(loop_);
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    const pa_usec_t at = timing == nullptr ? 0 : pa_timeval_load(&timing->timestamp);
    pa_threaded_mainloop_unlock(loop_);
    return at;
  }

  static void signal_done(pa_stream*, int, void* user) {
    pa_threaded_mainloop_signal(static_cast<Connection*>(user)->loop_, 0);
  }

 private:
  static void signal_context(pa_context*, void* user) {
    pa_threaded_mainloop_signal(static_cast<Connection*>(user)->loop_, 0);
  }
  static void signal_stream(pa_stream*, void* user) {
    pa_threaded_mainloop_signal(static_cast<Connection*>(user)->loop_, 0);
  }
  static void write_silence(pa_stream* stream, std::size_t bytes, void*) {
    void* buffer = nullptr;
    if (pa_stream_begin_write(stream, &buffer, &bytes) != 0 || buffer == nullptr) return;
    std::memset(buffer, 0, bytes);
    pa_stream_write(stream, buffer, bytes, nullptr, 0, PA_SEEK_RELATIVE);
  }

  pa_threaded_mainloop* loop_;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
};

TEST(PulseTiming, AStreamsTimingIsAskedForOnlyWithItsLatency) {
  kelvra::testing::ScratchSink sink("Timing Out", rate_hz, 2);
  ASSERT_TRUE(sink.loaded());
  Connection connection;
  ASSERT_TRUE(connection.ready());
  ASSERT_TRUE(connection.play_into(sink.name()));
  ASSERT_TRUE(connection.complete(
      [](pa_stream* stream, pa_stream_success_cb_t done, void* user) { return pa_stream_update_timing_info(stream, done, user); }));
  const pa_usec_t first = connection.timing_reported_at();
  ASSERT_NE(first, 0u);

  // A pause and a resume, as between two speeches: each would start
  // libpulse's queries anew (10, 20, 40, ... ms after).
  for (const int cork : {1, 0}) {
    ASSERT_TRUE(connection.complete([cork](pa_stream* stream, pa_stream_success_cb_t done, void* user) {
      return pa_stream_cork(stream, cork, done, user);
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(connection.timing_reported_at(), first) << (cork ? "corked" : "resumed");
  }
  ASSERT_TRUE(connection.complete(
      [](pa_stream* stream, pa_stream_success_cb_t done, void* user) { return pa_stream_flush(stream, done, user); }));

  // Asked from another thread than the loop's, unlocked as the library
  // asks, after the flush left the write position unknown.
  pa_usec_t latency = 0;
  int negative = 1;
  EXPECT_EQ(pa_stream_get_latency(connection.stream(), &latency, &negative), 0);
  EXPECT_EQ(negative, 0);
  EXPECT_LT(latency, 1'000'000u);
  EXPECT_GT(connection.timing_reported_at(), first);
}

}  // namespace
