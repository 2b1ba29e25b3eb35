// A player that opens its stream paused (corked) and leaves it so, as a
// browser does with the streams it prepares while it joins a call; SIGUSR1
// starts it, playing a 1250 Hz tone, and SIGUSR2 pauses it again, as a
// program's own speech output pauses between turns. Runs until killed.
#include <pulse/pulseaudio.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

pa_stream* stream = nullptr;
double phase = 0;

void write_tone(pa_stream* to, std::size_t bytes, void*) {
  std::vector<float> samples(bytes / sizeof(float));
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    samples[i] = samples[i + 1] = 0.25f * static_cast<float>(std::sin(phase));
    phase += 2 * std::numbers::pi * 1250.0 / 48000.0;
  }
  pa_stream_write(to, samples.data(), samples.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
}

void cork(pa_mainloop_api*, pa_signal_event*, int signal, void*) {
  if (pa_operation* done = pa_stream_cork(stream, signal == SIGUSR2, nullptr, nullptr)) pa_operation_unref(done);
}

}  // namespace

int main() {
  pa_mainloop* loop = pa_mainloop_new();
  pa_signal_init(pa_mainloop_get_api(loop));
  pa_signal_new(SIGUSR1, cork, nullptr);
  pa_signal_new(SIGUSR2, cork, nullptr);
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Paused player");
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) return 1;
  while (pa_context_get_state(context) != PA_CONTEXT_READY) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || pa_mainloop_iterate(loop, 1, nullptr) < 0) return 1;
  }
  const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 2};
  stream = pa_stream_new(context, "Paused player", &format, nullptr);
  pa_stream_set_write_callback(stream, write_tone, nullptr);
  if (pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_START_CORKED, nullptr, nullptr) < 0) return 1;
  int ignored = 0;
  return pa_mainloop_run(loop, &ignored) < 0 ? 1 : 0;
}
