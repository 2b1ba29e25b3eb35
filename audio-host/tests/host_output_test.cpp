/*
 * Checks the two outputs of the audio host: JSON event lines for standard error, and 16-bit mono
 * PCM written to a file descriptor. The mixing is tested first on plain arrays, then through the
 * sink, which writes into a real pipe that the test reads back. Sink and test share two flags: the
 * one each chunk carries says whether its capture still runs, and the stop flag is both set by the
 * sink on failure and obeyed by it.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <limits>

#include "audio-host/host_events.h"
#include "audio-host/pcm_sink.h"
#include "base/log.h"
#include "platform/stop_signals.h"

namespace kelvra::audio_host {
namespace {

TEST(EventLines, AreCompactWithSortedKeys) {
  EXPECT_EQ(format_event_line(),
            R"({"backend":"wasapi-process-loopback","channels":1,"event":"format","sampleFormat":"s16le","sampleRate":48000})");
  // The caller supplies only the message; the code is the same for every message tested here.
  EXPECT_EQ(error_event_line("plain"), R"({"code":"capture_failed","event":"error","message":"plain"})");
}

TEST(EventLines, EscapeOnlyWhatJsonRequires) {
  // The NUL case passes its length, 6, because a plain literal would end at the NUL. DEL, the
  // slash and Chinese text pass through unchanged, while 0xff, which never occurs in UTF-8,
  // becomes U+FFFD (ef bf bd).
  const std::pair<std::string, std::string> cases[] = {
      {"say \"hi\"", R"(say \"hi\")"},
      {"C:\\dir\\x", R"(C:\\dir\\x)"},
      {"a\nb\rc\td\be\ff", R"(a\nb\rc\td\be\ff)"},
      {std::string("nul\0x\x1f", 6), R"(nul\u0000x\u001f)"},
      {"/ \x7f 进程已退出", "/ \x7f 进程已退出"},
      {"bad \xff byte", "bad \xef\xbf\xbd byte"},
  };
  for (const auto& [message, escaped] : cases) {
    EXPECT_EQ(error_event_line(message), R"({"code":"capture_failed","event":"error","message":")" + escaped + "\"}");
  }
}

TEST(EventLines, GoToStandardErrorAsOneLine) {
  // The capture must exist before the line is written, or there would be nothing to collect.
  log::Capture captured;
  write_event_line(error_event_line("two\nlines"));
  const auto lines = captured.lines();
  // The message's own newline is escaped, so one event remains one line for a reader that splits
  // on newlines.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].stream, log::Stream::Err);
  EXPECT_EQ(lines[0].text, R"({"code":"capture_failed","event":"error","message":"two\nlines"})");
}

// Mixes a single stereo frame and joins its two bytes, low byte first. The cast restores the sign:
// 0x01 and 0x80 join to 0x8001, which is -32767.
std::int16_t mono_of(float left, float right) {
  const float frame[] = {left, right};
  auto pcm = mix_to_s16le_mono(frame, 2);
  EXPECT_TRUE(pcm);
  EXPECT_EQ(pcm->size(), 2u);
  return static_cast<std::int16_t>((*pcm)[0] | ((*pcm)[1] << 8));
}

// The average is clamped to -1..1, scaled by 32767 and cut towards zero: 0.25 and 0.75 average
// 0.5, giving 16383.5 and so 16383. Rounding down would turn the negative case into -16384. A NaN
// in either channel yields silence, while infinity clamps to full scale.
TEST(MixToS16leMono, AveragesClampsAndTruncates) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float infinity = std::numeric_limits<float>::infinity();
  const std::tuple<float, float, std::int16_t> cases[] = {
      {0.25f, 0.75f, 16383}, {-0.5f, -0.5f, -16383}, {2.0f, 2.0f, 32767},   {-1.0f, -1.0f, -32767},
      {nan, 0.5f, 0},        {0.5f, nan, 0},         {infinity, infinity, 32767}, {0.0f, -0.0f, 0},
  };
  for (auto [left, right, expected] : cases) EXPECT_EQ(mono_of(left, right), expected) << left << " " << right;
}

TEST(MixToS16leMono, WritesLittleEndianAndRefusesPartialFrames) {
  // 1920 samples are 960 stereo frames, each mixed to one two-byte sample, so the byte count
  // equals the sample count.
  const std::vector<float> chunk(1920, -1.0f);
  auto pcm = mix_to_s16le_mono(chunk, 2);
  ASSERT_TRUE(pcm);
  ASSERT_EQ(pcm->size(), 1920u);
  EXPECT_EQ((*pcm)[0], 0x01);  // -32767 = 0x8001
  EXPECT_EQ((*pcm)[1], 0x80);

  const float three[] = {0.1f, 0.2f, 0.3f};
  // Three samples are one and a half stereo frames; with zero channels there is no frame size at
  // all, and the same error covers both.
  for (std::uint16_t channels : {0, 2}) {
    auto refused = mix_to_s16le_mono(three, channels);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().user_text, "incomplete audio frame");
  }
}

class PcmSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, writing to a pipe whose reader is closed would raise SIGPIPE and end the whole
    // test program instead of failing the write.
    platform::ignore_broken_pipe();
    ASSERT_EQ(pipe(fds), 0);
  }
  void TearDown() override {
    // A test that closes the read end sets it to -1, so that it is not closed twice.
    if (fds[0] >= 0) close(fds[0]);
    close(fds[1]);
  }
  audio::CaptureChunk chunk(std::size_t samples, std::uint16_t channels) {
    audio::CaptureChunk made;
    made.samples.assign(samples, 0.5f);
    made.channels = channels;
    // The chunk shares the flag with the fixture, so a later store is seen through it.
    made.stream_alive = alive;
    return made;
  }

  int fds[2] = {-1, -1};
  audio::CaptureFlag alive = std::make_shared<std::atomic<bool>>(true);
  SinkStopFlag stop = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(PcmSinkTest, WritesEachChunkWhole) {
  auto sink = make_pcm_sink(fds[1], stop);
  sink(chunk(1920, 2));
  std::vector<std::uint8_t> read_back(4096);
  // The chunk fits in the pipe's buffer, so one thread can write and then read. The buffer is
  // larger than the 1920 bytes expected, so extra output would show.
  EXPECT_EQ(read(fds[0], read_back.data(), read_back.size()), 1920);
  EXPECT_EQ(read_back[0], 0xff);  // 16383 = 0x3fff
  EXPECT_EQ(read_back[1], 0x3f);
  EXPECT_FALSE(stop->load());
}

TEST_F(PcmSinkTest, StopsOnClosedReaderOrBadChunkAndDropsAfterwards) {
  auto sink = make_pcm_sink(fds[1], stop);
  // Three samples do not fill two stereo frames, so the mixing fails and the sink raises the stop
  // flag.
  sink(chunk(3, 2));
  EXPECT_TRUE(stop->load());

  // Cleared so that the next check proves the failed write set it again; left set, it would pass
  // without any write.
  stop->store(false);
  close(fds[0]);
  fds[0] = -1;
  sink(chunk(1920, 2));
  EXPECT_TRUE(stop->load());
}

TEST_F(PcmSinkTest, DropsChunksOnceTheCaptureStopped) {
  auto sink = make_pcm_sink(fds[1], stop);
  // Each flag is tried alone: first the capture has ended while stop is clear, then the capture is
  // alive while stop is set.
  alive->store(false);
  sink(chunk(1920, 2));
  alive->store(true);
  stop->store(true);
  sink(chunk(1920, 2));
  // An empty pipe with its write end open would block the read forever; non-blocking, it fails
  // with EAGAIN.
  ASSERT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
  std::uint8_t byte;
  EXPECT_EQ(read(fds[0], &byte, 1), -1) << "nothing was written";
  EXPECT_EQ(errno, EAGAIN);
}

}  // namespace
}  // namespace kelvra::audio_host
