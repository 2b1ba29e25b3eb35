// The audio library's pulse backend asserts that every byte count it is
// handed is whole frames. The library's libpulse fixes hand them on cut to
// frames, also the error value of a stream that is not ready (what a stream
// that has just failed on a stalled server answers); the program's own
// streams get libpulse's answer unchanged.

#include <gtest/gtest.h>

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <cstddef>

#include "audio/cubeb_pulse_fixes/cubeb_pulse_fixes.h"

namespace {

TEST(PulseWholeFrames, ALibraryStreamThatIsNotReadyHasNothingWritable) {
  struct Row {
    const char* name;
    pa_sample_spec format;
  };
  const Row rows[] = {
      {"s16 mono", {PA_SAMPLE_S16LE, 48000, 1}},
      {"s16 stereo", {PA_SAMPLE_S16LE, 44100, 2}},
      {"float stereo", {PA_SAMPLE_FLOAT32LE, 48000, 2}},
      {"float 6 channels", {PA_SAMPLE_FLOAT32LE, 48000, 6}},
  };
  // A loop made as the library makes its own, and one of the program's.
  pa_threaded_mainloop* library_loop = nullptr;
  {
    kelvra::audio::LibraryPulseCalls library;
    library_loop = pa_threaded_mainloop_new();
  }
  pa_threaded_mainloop* own_loop = pa_threaded_mainloop_new();
  pa_context* library_context = pa_context_new(pa_threaded_mainloop_get_api(library_loop), "kelvra-test");
  pa_context* own_context = pa_context_new(pa_threaded_mainloop_get_api(own_loop), "kelvra-test");
  ASSERT_NE(library_context, nullptr);
  ASSERT_NE(own_context, nullptr);
  for (const Row& row : rows) {
    pa_stream* stream = pa_stream_new(library_context, "whole frames", &row.format, nullptr);
    ASSERT_NE(stream, nullptr) << row.name;
    const std::size_t writable = pa_stream_writable_size(stream);
    EXPECT_EQ(writable, 0u) << row.name;
    EXPECT_EQ(writable % pa_frame_size(&row.format), 0u) << row.name;
    pa_stream_unref(stream);

    pa_stream* own = pa_stream_new(own_context, "own", &row.format, nullptr);
    ASSERT_NE(own, nullptr) << row.name;
    EXPECT_EQ(pa_stream_writable_size(own), static_cast<std::size_t>(-1)) << row.name;
    pa_stream_unref(own);
  }
  pa_context_unref(library_context);
  pa_context_unref(own_context);
  pa_threaded_mainloop_free(library_loop);
  pa_threaded_mainloop_free(own_loop);
}

}  // namespace
