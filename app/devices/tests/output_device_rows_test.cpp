#include "app/devices/output_device_rows.h"

#include <gtest/gtest.h>

namespace kelvra::app::devices {
namespace {

using audio_routing::DeviceEntry;

TEST(OutputDeviceRows, TheDefaultRowNamesTheDefaultOutputOnlyWhenItIsListed) {
  const std::vector<DeviceEntry> outputs = {{.id = "speakers", .name = "Speakers", .uid = "speakers"},
                                            {.id = "hdmi", .name = "HDMI", .uid = "hdmi"}};
  EXPECT_EQ(build_output_device_rows({}, std::nullopt), (std::vector<DeviceRow>{{"default", "系统默认（未找到扬声器）"}}));
  EXPECT_EQ(build_output_device_rows(outputs, "hdmi"),
            (std::vector<DeviceRow>{{"default", "系统默认 · HDMI"}, {"uid:speakers", "Speakers"}, {"uid:hdmi", "HDMI"}}));
  EXPECT_EQ(build_output_device_rows(outputs, "gone"),
            (std::vector<DeviceRow>{{"default", "系统默认（未找到扬声器）"}, {"uid:speakers", "Speakers"}, {"uid:hdmi", "HDMI"}}));
}

TEST(OutputDeviceRows, ASavedIdFindsItsRowOrStaysVisible) {
  const std::vector<DeviceRow> listed = {{"default", "系统默认 · Speakers"}, {"uid:speakers", "Speakers"}};
  struct Case {
    const char* saved;
    std::size_t index;
    bool appended;
  };
  const Case cases[] = {{"default", 0, false}, {"uid:speakers", 1, false}, {"uid:ABC", 2, true},
                        {"uid:", 0, false},    {"dev:ABC", 0, false},      {"", 0, false}};
  for (const Case& c : cases) {
    std::vector<DeviceRow> rows = listed;
    EXPECT_EQ(device_row_index(rows, c.saved), c.index) << c.saved;
    EXPECT_EQ(rows.size(), listed.size() + (c.appended ? 1 : 0)) << c.saved;
  }
  std::vector<DeviceRow> rows = listed;
  ASSERT_EQ(device_row_index(rows, "uid:ABC"), 2u);
  EXPECT_EQ(rows.back(), (DeviceRow{"uid:ABC", "设备未连接 · ABC"}));
  // Found at once the second time, nothing appended again.
  EXPECT_EQ(device_row_index(rows, "uid:ABC"), 2u);
  EXPECT_EQ(rows.size(), 3u);
}

}  // namespace
}  // namespace kelvra::app::devices
