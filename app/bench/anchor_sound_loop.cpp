// The sound anchor: one direction's sound work with nothing else, to hold
// the program's figures against. One libpulse threaded loop (as the audio
// library runs one) records the test microphone in 80 ms fragments and
// takes its level, and plays into the speak cable and the speakers with
// 48 ms of latency asked for 16 ms at a time, two seconds of tone every
// four seconds and corked between, as the program's outputs play the
// translated speech. No network, no window, no other thread.
//
//   kelvra-anchor-sound-loop    (PULSE_SERVER names the daemon; SIGTERM ends it)
#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t rate_hz = 48'000;
constexpr std::chrono::milliseconds fragment{80};
constexpr std::chrono::milliseconds output_latency{48};
constexpr std::chrono::milliseconds output_request{16};

std::uint32_t bytes_of(std::chrono::milliseconds duration, std::uint32_t frame_bytes) {
  return static_cast<std::uint32_t>(rate_hz * duration.count() / 1000) * frame_bytes;
}

struct Output {
  pa_stream* stream = nullptr;
  double phase = 0;
};

struct Loop {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* input = nullptr;
  Output outputs[2];
  double sum_squares = 0;
  std::vector<float> block;
};

void on_context_state(pa_context* context, void* user) {
  auto* loop = static_cast<Loop*>(user);
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) pa_threaded_mainloop_signal(loop->loop, 0);
}

void on_read(pa_stream* stream, std::size_t, void* user) {
  auto* loop = static_cast<Loop*>(user);
  const void* data = nullptr;
  std::size_t bytes = 0;
  while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0) {
    if (bytes == 0) break;
    if (data != nullptr) {
      const auto* samples = static_cast<const float*>(data);
      for (std::size_t i = 0; i < bytes / sizeof(float); ++i) loop->sum_squares += samples[i] * samples[i];
    }
    pa_stream_drop(stream);
  }
}

void on_write(pa_stream* stream, std::size_t bytes, void* user) {
  auto* output = static_cast<Output*>(user);
  void* buffer = nullptr;
  if (pa_stream_begin_write(stream, &buffer, &bytes) != 0 || buffer == nullptr) return;
  auto* samples = static_cast<float*>(buffer);
  for (std::size_t frame = 0; frame < bytes / (2 * sizeof(float)); ++frame) {
    const auto value = static_cast<float>(0.2 * std::sin(output->phase));
    output->phase += 2 * std::numbers::pi * 440.0 / rate_hz;
    samples[2 * frame] = samples[2 * frame + 1] = value;
  }
  pa_stream_write(stream, buffer, bytes, nullptr, 0, PA_SEEK_RELATIVE);
}

bool open_streams(Loop& loop) {
  const pa_sample_spec mono{PA_SAMPLE_FLOAT32LE, rate_hz, 1};
  const pa_sample_spec stereo{PA_SAMPLE_FLOAT32LE, rate_hz, 2};
  loop.input = pa_stream_new(loop.context, "anchor input", &mono, nullptr);
  pa_stream_set_read_callback(loop.input, on_read, &loop);
  pa_buffer_attr input_attributes{};
  input_attributes.maxlength = static_cast<std::uint32_t>(-1);
  input_attributes.fragsize = bytes_of(fragment, sizeof(float));
  if (pa_stream_connect_record(loop.input, "kelvra_test_mic", &input_attributes, PA_STREAM_ADJUST_LATENCY) != 0) {
    return false;
  }
  const char* sinks[] = {"kelvra_speak_cable", nullptr};  // nullptr: the default output, the speakers
  for (int i = 0; i < 2; ++i) {
    Output& output = loop.outputs[i];
    output.stream = pa_stream_new(loop.context, "anchor output", &stereo, nullptr);
    pa_stream_set_write_callback(output.stream, on_write, &output);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = bytes_of(output_latency, 2 * sizeof(float));
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = bytes_of(output_request, 2 * sizeof(float));
    if (pa_stream_connect_playback(output.stream, sinks[i], &attributes, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) != 0) {
      return false;
    }
  }
  return true;
}

// SIGTERM and SIGINT, blocked in every thread so that they wait for
// stop_within to take them.
sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

// Sleeps `duration` unless a stop signal comes first; true when one came.
// No polling: the main thread wakes for its corks and the stop alone.
bool stop_within(std::chrono::milliseconds duration) {
  const sigset_t signals = stop_signals();
  const auto deadline = std::chrono::steady_clock::now() + duration;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000), static_cast<long>(left.count() % 1'000'000'000)};
    if (sigtimedwait(&signals, nullptr, &wait) > 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

int main() {
  // Before the loop's thread starts, which takes the mask with it.
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  Loop loop;
  loop.loop = pa_threaded_mainloop_new();
  loop.context = pa_context_new(pa_threaded_mainloop_get_api(loop.loop), "kelvra-anchor-sound-loop");
  pa_context_set_state_callback(loop.context, on_context_state, &loop);
  pa_threaded_mainloop_lock(loop.loop);
  if (pa_context_connect(loop.context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) != 0 ||
      pa_threaded_mainloop_start(loop.loop) != 0) {
    std::fprintf(stderr, "kelvra-anchor-sound-loop: cannot reach the sound server\n");
    return 1;
  }
  while (pa_context_get_state(loop.context) != PA_CONTEXT_READY) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(loop.context))) {
      std::fprintf(stderr, "kelvra-anchor-sound-loop: the sound server refused the connection\n");
      return 1;
    }
    pa_threaded_mainloop_wait(loop.loop);
  }
  if (!open_streams(loop)) {
    std::fprintf(stderr, "kelvra-anchor-sound-loop: cannot open the streams\n");
    return 1;
  }
  pa_threaded_mainloop_unlock(loop.loop);
  std::printf("KELVRA_ANCHOR ready pid=%d\n", getpid());
  std::fflush(stdout);

  // Two seconds of tone, two corked, as speech comes and goes. The speakers
  // follow the speak cable 130 ms later, as the program's outputs go idle
  // apart: corked in one instant, the two sinks would share their wake-ups.
  constexpr std::chrono::milliseconds second_output_after{130};
  constexpr std::chrono::milliseconds half_period{2000};
  const auto set_playing = [&loop](Output& output, bool playing) {
    pa_threaded_mainloop_lock(loop.loop);
    if (pa_operation* operation = pa_stream_cork(output.stream, playing ? 0 : 1, nullptr, nullptr)) {
      pa_operation_unref(operation);
    }
    pa_threaded_mainloop_unlock(loop.loop);
  };
  for (bool playing = true;; playing = !playing) {
    set_playing(loop.outputs[0], playing);
    if (stop_within(second_output_after)) break;
    set_playing(loop.outputs[1], playing);
    if (stop_within(half_period - second_output_after)) break;
  }
  pa_threaded_mainloop_stop(loop.loop);
  return 0;
}
