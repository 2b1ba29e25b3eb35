/*
 * Checks value conversions around a listen source with literal inputs and whole-result
 * comparisons; no audio device is opened and no program is started. The same kinds of ListenSource
 * pass through the settings text and through the capture helper's argument list, so a changed
 * field can show up in both. The PCM and line-reading tests cover the other direction, raw bytes
 * and text turned into samples, kinds and rates. PcmCarry is the one piece of state that lasts
 * between calls, and the caller owns it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/listen/listen_source.h"
#include "app/listen/capture_helper_arguments.h"
#include "app/listen/pcm_s16le.h"
#include "app/listen/tap_lines.h"
#include "testing/result_assertions.h"

namespace kelvra::app::listen {
namespace {

TEST(ListenSourceKey, NamesEachSourceAsTheSettingsStoreIt) {
  EXPECT_EQ(store::listen_source_text(listen_source_setting(ListenOff{})), "off");
  EXPECT_EQ(store::listen_source_text(listen_source_setting(ListenMeetingBus{})), "meeting-bus");
  EXPECT_EQ(store::listen_source_text(listen_source_setting(ListenSystem{})), "system");
  // Start time, label and pid stay out of the stored text, and the exe keeps its letter case:
  // "Zoom.exe" here, "zoom.exe" for the missing app below.
  EXPECT_EQ(store::listen_source_text(listen_source_setting(ListenApp{.start_time = 7, .exe = "Zoom.exe", .label = "Zoom", .pid = 9})), "app:Zoom.exe");
  EXPECT_EQ(store::listen_source_text(listen_source_setting(ListenMissingApp{.exe = "zoom.exe"})), "app:zoom.exe");
}

TEST(CaptureHelperArguments, SystemAndOneApplicationWithItsIdentity) {
  EXPECT_EQ(value_of(capture_helper_arguments(ListenSystem{}, 4242)),
            (std::vector<std::string>{"--target", "system", "--exclude-pids", "4242"}));
  const ListenApp zoom{.start_time = 987654321, .exe = "/usr/bin/zoom", .label = "Zoom", .pid = 1234};
  EXPECT_EQ(value_of(capture_helper_arguments(zoom, 4242)),
            (std::vector<std::string>{"--target", "pid:1234", "--exclude-pids", "4242", "--expected-exe",
                                      "/usr/bin/zoom", "--expected-start", "987654321"}));
  // A stream by its sink input, which the capture program ties to the binary.
  const ListenApp stream{.exe = "/app/bin/zoom", .label = "Zoom", .pid = 0, .sink_input = 0};
  // Sink input 0 is a real index, so it must not be taken for "unset". With no start time given,
  // the --expected-start pair is left out.
  EXPECT_EQ(value_of(capture_helper_arguments(stream, 4242)),
            (std::vector<std::string>{"--target", "stream:0", "--exclude-pids", "4242", "--expected-exe",
                                      "/app/bin/zoom"}));
  EXPECT_EQ(store::listen_source_text(listen_source_setting(stream)), "app:/app/bin/zoom");
  // A pid of 1234 without a start time is refused, since a reused pid could not be told from the
  // wanted process. A missing app has no process to name at all.
  for (const ListenSource& unknown : {ListenSource{ListenApp{.exe = "/usr/bin/zoom", .pid = 1234}},
                                      ListenSource{ListenMissingApp{.exe = "/usr/bin/zoom"}}}) {
    const auto arguments = capture_helper_arguments(unknown, 4242);
    ASSERT_FALSE(arguments.ok());
    EXPECT_EQ(arguments.error().user_text, "Windows process identity is missing; refresh the list");
  }
}

TEST(PcmS16le, AnOddByteIsCarriedIntoTheNextBlock) {
  PcmCarry carry;
  const std::vector<std::uint8_t> first{0x00, 0x20, 0x00};  // 8192, then a low byte
  // 0x2000 is 8192, and 8192 / 32768 = 0.25; the third byte waits in the carry.
  EXPECT_EQ(pcm_s16le_to_f32(first, carry), std::vector<float>{0.25f});
  EXPECT_EQ(carry, std::uint8_t{0x00});
  // An empty block must leave the waiting byte alone, or later samples would be put together from
  // the wrong halves.
  EXPECT_EQ(pcm_s16le_to_f32({}, carry), std::vector<float>{});
  EXPECT_EQ(carry, std::uint8_t{0x00});
  const std::vector<std::uint8_t> second{0xE0};  // completes -8192
  EXPECT_EQ(pcm_s16le_to_f32(second, carry), std::vector<float>{-0.25f});
  EXPECT_EQ(carry, std::nullopt);

  // 0x8000 is -32768 and gives exactly -1.0, while 0x7FFF stops just short of 1.0: both signs
  // share the divisor 32768.
  const std::vector<std::uint8_t> extremes{0x00, 0x80, 0xFF, 0x7F};
  EXPECT_EQ(pcm_s16le_to_f32(extremes, carry), (std::vector<float>{-1.0f, 32767.0f / 32768.0f}));
}

TEST(TapLines, KindsAreFoundBySubstring) {
  EXPECT_EQ(tap_line_kind(R"({"event":"silent_no_permission"})"), TapLineKind::NoPermission);
  // The permission text wins even when the line is also an error event.
  EXPECT_EQ(tap_line_kind(R"({"event":"error","silent_no_permission":1})"), TapLineKind::NoPermission);
  EXPECT_EQ(tap_line_kind(R"({"level":1,"event":"error","message":"x"})"), TapLineKind::Failure);
  // The space after the colon is enough to miss the match, as no JSON is parsed.
  EXPECT_EQ(tap_line_kind(R"({"event": "error"})"), TapLineKind::Plain);
  EXPECT_EQ(tap_line_kind(R"({"type":"format","sampleRate":48000})"), TapLineKind::Plain);
}

TEST(TapLines, OnlyAPlausibleAnnouncedRateIsRead) {
  struct Case {
    const char* line;
    std::optional<std::uint32_t> rate;
  };
  // Both limits, 8000 and 192000, are accepted. 4294967296 is 2^32 and would wrap to 0 in 32 bits,
  // whereas a long run of leading zeros is no overflow. The digits must follow the colon directly.
  const Case cases[] = {
      {R"({"sampleRate":44100,"channels":1})", 44100},
      {R"(x "sampleRate":48000)", 48000},
      {R"({"sampleRate":8000})", 8000},
      {R"({"sampleRate":192000})", 192000},
      {R"({"sampleRate":x})", std::nullopt},
      {R"({"sampleRate":5})", std::nullopt},
      {R"({"sampleRate":7999})", std::nullopt},
      {R"({"sampleRate":192001})", std::nullopt},
      {R"({"sampleRate":4294967296})", std::nullopt},
      {R"({"sampleRate":00000000000000000000048000})", 48000},
      {R"({"sampleRate": 48000})", std::nullopt},
      {R"({"samplerate":48000})", std::nullopt},
      {R"({"sampleRate":)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(announced_sample_rate(c.line), c.rate) << c.line;
}

}  // namespace
}  // namespace kelvra::app::listen
