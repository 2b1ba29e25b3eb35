/*
 * Checks the rows of the output picker and how a saved preference finds its row.
 * build_output_device_rows puts the system default first and the outputs after it in their given
 * order. device_row_index then looks a preference up in those rows and may append one, so it can
 * change the vector it is given.
 */
#include "app/devices/output_device_rows.h"

#include <gtest/gtest.h>

namespace kelvra::app::devices {
namespace {

using audio_routing::DeviceEntry;

TEST(OutputDeviceRows, TheDefaultRowNamesTheDefaultOutputOnlyWhenItIsListed) {
  const std::vector<DeviceEntry> outputs = {{.id = "speakers", .name = "Speakers", .uid = "speakers"},
                                            {.id = "hdmi", .name = "HDMI", .uid = "hdmi"}};
  EXPECT_EQ(build_output_device_rows({}, std::nullopt), (std::vector<DeviceRow>{{audio_routing::DevicePreference::system_default(), "系统默认（未找到扬声器）"}}));
  EXPECT_EQ(build_output_device_rows(outputs, "hdmi"),
            (std::vector<DeviceRow>{{audio_routing::DevicePreference::system_default(), "系统默认 · HDMI"}, {audio_routing::DevicePreference::id("speakers"), "Speakers"}, {audio_routing::DevicePreference::id("hdmi"), "HDMI"}}));
  // A default id that matches no output reads the same as having no default, while the listed
  // outputs keep their rows.
  EXPECT_EQ(build_output_device_rows(outputs, "gone"),
            (std::vector<DeviceRow>{{audio_routing::DevicePreference::system_default(), "系统默认（未找到扬声器）"}, {audio_routing::DevicePreference::id("speakers"), "Speakers"}, {audio_routing::DevicePreference::id("hdmi"), "HDMI"}}));
}

TEST(OutputDeviceRows, ASavedIdFindsItsRowOrStaysVisible) {
  const std::vector<DeviceRow> listed = {{audio_routing::DevicePreference::system_default(), "系统默认 · Speakers"}, {audio_routing::DevicePreference::id("speakers"), "Speakers"}};
  struct Case {
    const char* saved;
    std::size_t index;
    bool appended;
  };
  // Two rows are listed, so an unknown device such as uid:ABC lands at index 2, the appended row.
  // Text that yields no device id, such as dev:ABC, falls back to the default row 0 and appends
  // nothing.
  const Case cases[] = {{"default", 0, false}, {"uid:speakers", 1, false}, {"uid:ABC", 2, true},
                        {"uid:", 0, false},    {"dev:ABC", 0, false},      {"", 0, false}};
  for (const Case& c : cases) {
    // Each case works on its own copy, because a row appended by one lookup would shift the size
    // the next case expects.
    std::vector<DeviceRow> rows = listed;
    EXPECT_EQ(device_row_index(rows, audio_routing::device_preference_from_text(c.saved)), c.index) << c.saved;
    EXPECT_EQ(rows.size(), listed.size() + (c.appended ? 1 : 0)) << c.saved;
  }
  std::vector<DeviceRow> rows = listed;
  ASSERT_EQ(device_row_index(rows, audio_routing::device_preference_from_text("uid:ABC")), 2u);
  EXPECT_EQ(rows.back(), (DeviceRow{audio_routing::DevicePreference::id("ABC"), "设备未连接 · ABC"}));
  // Found at once the second time, nothing appended again.
  EXPECT_EQ(device_row_index(rows, audio_routing::device_preference_from_text("uid:ABC")), 2u);
  EXPECT_EQ(rows.size(), 3u);
}

}  // namespace
}  // namespace kelvra::app::devices
