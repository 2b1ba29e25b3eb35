/*
 * Checks how raw cubeb device entries become device records, how a selector picks records by
 * position, and how text and selectors are quoted for messages. The tests hand the functions
 * cubeb_device_info values built in place, so they need no sound server. Entries and collections
 * only borrow their strings and arrays, which here are literals and local vectors that outlive the
 * calls.
 */
#include "audio/device_matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::audio {
namespace {

cubeb_device_info entry(const char* id, const char* name, cubeb_device_state state = CUBEB_DEVICE_STATE_ENABLED) {
  cubeb_device_info info{};
  info.device_id = id;
  info.friendly_name = name;
  info.state = state;
  info.max_channels = 2;
  info.default_rate = 48000;
  return info;
}

TEST(DeviceFromInfo, BuildsTheRecordOrRefusesTheEntry) {
  cubeb_device_info info = entry("alsa_output.pci", "Speakers");
  // The multimedia preference alone is enough to make the record a default device; the cases below
  // set no preference and expect is_default to be false.
  info.preferred = CUBEB_DEVICE_PREF_MULTIMEDIA;
  info.max_channels = 6;
  info.default_rate = 44100;
  auto device = device_from_info(info, StreamDirection::Output);
  ASSERT_TRUE(device.ok());
  EXPECT_EQ(*device, (AudioDevice{"alsa_output.pci", "Speakers", 44100, 6, StreamDirection::Output, true}));

  struct Case {
    const char* what;
    const char* id;
    // The count must fit in 16 bits: 65535 is accepted and 65536 refused, while 0 passes.
    std::uint32_t channels;
    const char* error;  // null: accepted
  } cases[] = {
      {"no id", nullptr, 2, "device has no stable identifier"},
      {"empty id", "", 2, "device has no stable identifier"},
      {"too many channels", "x", 65536, "invalid channel count"},
      {"largest channel count", "x", 65535, nullptr},
      {"no channels", "x", 0, nullptr},
  };
  for (const Case& c : cases) {
    // The null name in every case shows that a missing name gives an empty label, not an error.
    cubeb_device_info raw = entry(c.id, nullptr);
    raw.max_channels = c.channels;
    auto result = device_from_info(raw, StreamDirection::Input);
    if (c.error) {
      ASSERT_FALSE(result.ok()) << c.what;
      EXPECT_EQ(result.error().user_text, c.error) << c.what;
    } else {
      ASSERT_TRUE(result.ok()) << c.what;
      EXPECT_EQ(result->label, "") << c.what;
      EXPECT_FALSE(result->is_default) << c.what;
    }
  }
}

TEST(DeviceFromInfo, ReplacesInvalidUtf8) {
  // The stray byte ff and the sequence cut short at c3 each become one U+FFFD (EF BF BD); the
  // complete three-byte character between them stays.
  auto device = device_from_info(entry("id\xff", "Mic \xe4\xb8\xad \xc3"), StreamDirection::Input);
  ASSERT_TRUE(device.ok());
  EXPECT_EQ(device->id, "id\xEF\xBF\xBD");
  EXPECT_EQ(device->label, "Mic \xe4\xb8\xad \xEF\xBF\xBD");
}

TEST(DeviceRecords, SkipUnusableEndpointsButFailOnAnEnabledOneWithoutId) {
  std::vector<cubeb_device_info> raw = {
      entry("off", "Off", CUBEB_DEVICE_STATE_DISABLED),
      entry("a", "Twin"),
      entry("b", "Twin"),
      entry("gone", "Gone", CUBEB_DEVICE_STATE_UNPLUGGED),
      // What a server without any sink offers in place of one.
      entry("auto_null", "Dummy Output"),
      entry("auto_null.monitor", "Monitor of Dummy Output"),
  };
  cubeb_device_collection collection{raw.data(), raw.size()};
  auto records = collect_device_records(collection, StreamDirection::Output);
  ASSERT_TRUE(records.ok());
  ASSERT_EQ(records->size(), 2u);

  // Positions count enabled entries only.
  EXPECT_EQ(matching_device_positions(*records, DeviceSelector::by_id("b")), (std::vector<std::size_t>{1}));
  EXPECT_EQ(matching_device_positions(*records, DeviceSelector::by_name("Twin")), (std::vector<std::size_t>{0, 1}));
  // Matching is exact: case and a trailing space count.
  EXPECT_TRUE(matching_device_positions(*records, DeviceSelector::by_id("B")).empty());
  EXPECT_TRUE(matching_device_positions(*records, DeviceSelector::by_id("off")).empty());
  EXPECT_TRUE(matching_device_positions(*records, DeviceSelector::by_name("Twin ")).empty());

  raw.push_back(entry(nullptr, "No id"));
  // push_back may have moved the array, so the collection needs the new pointer as well as the new
  // count.
  collection = {raw.data(), raw.size()};
  auto failed = collect_device_records(collection, StreamDirection::Output);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().user_text, "device has no stable identifier");
}

TEST(QuoteText, EscapesQuotesBackslashesAndControls) {
  struct Case {
    // Not a char pointer, because the fourth text ends in a NUL that only its explicit length of 8
    // keeps.
    std::string text;
    std::string quoted;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {std::string("t\tr\rn\nz\0", 8), R"("t\tr\rn\nz\0")"},
      {"bell\x07" "esc\x1b" "del\x7f", R"("bell\u{7}esc\u{1b}del\u{7f}")"},
      {"c1\xc2\x85", R"("c1\u{85}")"},
      {"耳机 é 'x'", "\"耳机 é 'x'\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_text(c.text), c.quoted);
  EXPECT_EQ(describe_selector(DeviceSelector::by_id("x\"y")), R"(Id("x\"y"))");
  EXPECT_EQ(describe_selector(DeviceSelector::by_name("Mic")), R"(Name("Mic"))");
}

}  // namespace
}  // namespace kelvra::audio
