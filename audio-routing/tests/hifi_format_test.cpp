/*
 * Checks the move of a Hi-Fi cable's two ends to 48 kHz, which must either hold on both or be
 * undone. A candidate format is offered to the render end, then to the capture end; once both
 * accept, it is set in that order and read back, and a failure restores the ends in reverse order.
 * The fake format control records queries and sets, so the tests can compare the sequence of calls
 * as well as the error text.
 */
#include "audio-routing/hifi_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio-routing/tests/routing_fakes.h"
#include "platform/fake/fake_endpoint_format_control.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using platform::FakeEndpointFormatControl;
using platform::WaveFormat;
using testing::FakeRouting;

// The device format both ends start with; the float format below is their mix format. Sets are
// expected to carry the at_48k() form of each.
const WaveFormat pcm16_44k = WaveFormat::plain(platform::wave_format_pcm, 2, 44100, 16);
const WaveFormat float_44k = WaveFormat::plain(platform::wave_format_ieee_float, 2, 44100, 32);

// A 32-bit float WAVEFORMATEXTENSIBLE: 22 extension bytes (valid bits,
// channel mask, sub-format).
WaveFormat extensible_float(std::uint32_t rate_hz) {
  // 18 bytes of fixed header plus the 22 extension bytes.
  std::vector<std::uint8_t> bytes(40, 0);
  // Writes the low byte first, as the format is little-endian: 0xFFFE is stored as FE FF.
  const auto put16 = [&](std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    put16(at, static_cast<std::uint16_t>(value));
    put16(at + 2, static_cast<std::uint16_t>(value >> 16));
  };
  put16(0, 0xFFFE);
  put16(2, 2);
  put32(4, rate_hz);
  // Bytes per second: two channels of four bytes make 8 bytes a frame, so 44,100 Hz gives 352,800.
  put32(8, rate_hz * 8);
  put16(12, 8);
  put16(14, 32);
  put16(16, 22);
  put16(18, 32);
  put32(20, 3);
  put16(24, platform::wave_format_ieee_float);
  return value_of(WaveFormat::from_bytes(bytes));
}

// Hi-Fi Cable "listen" at 44,100 Hz on both ends, beside a ready VB-CABLE.
// A successful set moves the audio library's listing along, as the server
// does when a cable is reloaded.
class HifiFormatTest : public ::testing::Test {
 protected:
  // The cable has to be known to two separate fakes: the routing fake, where it is detected, and
  // the format control, which holds its formats. The hook is what ties them together.
  HifiFormatTest() {
    fake.add_cable("speak", std::string(vb_cable_hardware_id));
    fake.add_cable("listen", std::string(hifi_cable_hardware_id), 44100, 44100, false);
    formats.add_endpoint("listen", pcm16_44k, float_44k);
    formats.add_endpoint("listen_output", pcm16_44k, float_44k);
    formats.on_set([this](const FakeEndpointFormatControl::SetCall& call) { list_at(call.endpoint_id, call.device); });
  }

  void list_at(const std::string& id, const WaveFormat& format) {
    for (auto* devices : {&fake.cubeb.inputs, &fake.cubeb.outputs}) {
      for (auto& device : *devices) {
        // The monitor runs at its sink's rate, so a set on "listen" moves "listen.monitor" as
        // well. "listen_output" is untouched until its own set.
        if (device.id == id || device.id == id + ".monitor") device.default_rate = format.rate_hz();
      }
    }
  }

  // Device formats in call order. The record holds sets that succeeded, so a refused set leaves a
  // gap rather than an entry.
  std::vector<WaveFormat> set_formats() const {
    std::vector<WaveFormat> set;
    for (const auto& call : formats.sets()) set.push_back(call.device);
    return set;
  }

  FakeRouting fake;
  FakeEndpointFormatControl formats;
};

TEST_F(HifiFormatTest, TheRenderEndsOwnFormatComesBeforePlainPcm) {
  const WaveFormat float_ext = extensible_float(44100);
  // Replaces the render end's formats from the constructor; the capture end keeps 16-bit PCM.
  formats.add_endpoint("listen", float_ext, float_44k);
  auto configured = configure_hifi_format(fake.routing, formats);
  ASSERT_TRUE(configured.ok()) << configured.error().user_text;
  EXPECT_EQ(configured->hifi_cable, CableStatus::of(CableStatusKind::Ready));
  const auto sets = formats.sets();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].endpoint_id, "listen");
  EXPECT_EQ(sets[1].endpoint_id, "listen_output");
  for (const auto& call : sets) {
    // Both ends get the render end's format, although the capture end started with PCM. The
    // extension has to survive the change of rate.
    EXPECT_EQ(call.device, float_ext.at_48k());
    EXPECT_EQ(call.device.extension_bytes(), 22);
    EXPECT_EQ(call.mix, float_44k.at_48k());
  }
}

TEST_F(HifiFormatTest, NothingChangesWithoutACommonFormatOrWithAMonoEnd) {
  formats.set_exclusive_filter("listen_output", [](const WaveFormat&) { return false; });
  auto none = configure_hifi_format(fake.routing, formats);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().user_text, no_common_format_text);
  // The capture end is asked only about what the render end accepted.
  EXPECT_EQ(formats.exclusive_queries(),
            (std::vector<std::string>{"listen", "listen_output", "listen", "listen_output", "listen",
                                      "listen_output", "listen", "listen_output"}));

  // The device format stays stereo and just the mix format is mono, which is enough to be refused.
  formats.add_endpoint("listen_output", pcm16_44k, WaveFormat::plain(platform::wave_format_pcm, 1, 44100, 16));
  auto mono = configure_hifi_format(fake.routing, formats);
  ASSERT_FALSE(mono.ok());
  EXPECT_EQ(mono.error().user_text, hifi_not_stereo_text);
  // Covers both attempts above, since the record was not cleared between them.
  EXPECT_TRUE(formats.sets().empty());
}

TEST_F(HifiFormatTest, AFailedSetRestoresCaptureThenRender) {
  formats.fail_sets("listen_output", make_error(ErrorKind::Io, "Not supported"));
  auto configured = configure_hifi_format(fake.routing, formats);
  ASSERT_FALSE(configured.ok());
  // The first error leads and the restore failure is appended. Endpoint 1 is the capture end,
  // whose restore hits the same refusal as its set.
  EXPECT_EQ(configured.error().user_text,
            "Set audio format: Not supported; restoration failed for endpoint 1: Set audio format: Not supported");
  // Both entries belong to "listen": its move to 48 kHz and its restore. The render end is
  // restored even though restoring the capture end failed just before.
  EXPECT_EQ(set_formats(), (std::vector<WaveFormat>{pcm16_44k.at_48k(), pcm16_44k}));
}

TEST_F(HifiFormatTest, AReadbackAt44100RestoresBothEnds) {
  // Both sets succeed here, but reading the ends back still shows the old format. That equals the
  // original, so the restore counts as good and adds nothing to the error.
  formats.read_back_after_set("listen", pcm16_44k);
  formats.read_back_after_set("listen_output", pcm16_44k);
  auto configured = configure_hifi_format(fake.routing, formats);
  ASSERT_FALSE(configured.ok());
  EXPECT_EQ(configured.error().user_text, readback_mismatch_text);
  EXPECT_EQ(set_formats(), (std::vector<WaveFormat>{pcm16_44k.at_48k(), pcm16_44k.at_48k(), pcm16_44k, pcm16_44k}));
  // The two restores carry equal formats, so the id is needed to show that the capture end came
  // first.
  EXPECT_EQ(formats.sets()[2].endpoint_id, "listen_output");
}

TEST_F(HifiFormatTest, ARestoreThatReadsBackDifferentlyIsNoted) {
  formats.fail_sets("listen_output", make_error(ErrorKind::Io, "Not supported"));
  // The render end's restore is accepted, but 24 bits are read back where 16 were set. This note
  // comes after the capture end's own restore failure, hence the ends_with below.
  formats.read_back_after_set("listen", WaveFormat::plain(platform::wave_format_pcm, 2, 44100, 24));
  auto configured = configure_hifi_format(fake.routing, formats);
  ASSERT_FALSE(configured.ok());
  EXPECT_TRUE(configured.error().user_text.ends_with(
      "; restoration failed for endpoint 0: Original format readback differs"))
      << configured.error().user_text;
}

TEST_F(HifiFormatTest, TheExpectedPairMustBeTheDetectedOne) {
  // One expectation has the right speak pair but the wrong listen pair, the other is empty. Both
  // are refused before an endpoint is queried or set.
  for (const WindowsAudioRoutes& expected :
       {WindowsAudioRoutes{"speak", "speak_output", "other", "other_output"}, WindowsAudioRoutes{}}) {
    auto configured = configure_hifi_format_for(fake.routing, formats, expected);
    ASSERT_FALSE(configured.ok());
    EXPECT_EQ(configured.error().user_text, selected_hifi_changed_text);
  }
  EXPECT_TRUE(formats.sets().empty());
  EXPECT_TRUE(formats.exclusive_queries().empty());
}

TEST(WaveFormat, At48kChangesOnlyTheRateAndByteRate) {
  const WaveFormat extended = extensible_float(44100);
  const WaveFormat moved = extended.at_48k();
  EXPECT_EQ(moved.rate_hz(), 48000u);
  // 48,000 frames of 8 bytes.
  EXPECT_EQ(moved.average_bytes_per_second(), 384000u);
  std::vector<std::uint8_t> before = extended.bytes();
  std::vector<std::uint8_t> after = moved.bytes();
  ASSERT_EQ(before.size(), 40u);
  // Bytes 4 to 7 hold the rate and 8 to 11 the byte rate. With these blanked on both sides the
  // remaining 28 bytes must be equal.
  for (std::size_t at : {4, 5, 6, 7, 8, 9, 10, 11}) before[at] = after[at] = 0;
  EXPECT_EQ(before, after);
  EXPECT_EQ(moved.word_count(), 5u);
  // One byte short of the 18-byte fixed header.
  EXPECT_FALSE(WaveFormat::from_bytes(std::vector<std::uint8_t>(17, 0)).ok());
  std::vector<std::uint8_t> short_extension = extended.bytes();
  // The size field still claims 22 extension bytes, but 21 are left.
  short_extension.pop_back();
  EXPECT_FALSE(WaveFormat::from_bytes(short_extension).ok());
}

}  // namespace
}  // namespace kelvra::audio_routing
