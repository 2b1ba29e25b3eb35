// The audio library's pulse backend asserts that every byte count it is
// handed is whole frames. The program's own libpulse entry points hand them
// on cut to frames, also the error value of a stream that is not ready
// (what a stream that has just failed on a stalled server answers).

#include <gtest/gtest.h>

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <cstddef>

namespace {

TEST(PulseWholeFrames, AStreamThatIsNotReadyHasNothingWritable) {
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
  pa_mainloop* loop = pa_mainloop_new();
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "kelvra-test");
  ASSERT_NE(context, nullptr);
  for (const Row& row : rows) {
    pa_stream* stream = pa_stream_new(context, "whole frames", &row.format, nullptr);
    ASSERT_NE(stream, nullptr) << row.name;
    const std::size_t writable = pa_stream_writable_size(stream);
    EXPECT_EQ(writable, 0u) << row.name;
    EXPECT_EQ(writable % pa_frame_size(&row.format), 0u) << row.name;
    pa_stream_unref(stream);
  }
  pa_context_unref(context);
  pa_mainloop_free(loop);
}

}  // namespace
