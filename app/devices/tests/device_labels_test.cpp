/*
 * Pins how device labels read in Chinese and in English. localize_device_label rewrites one
 * finished label, row_labels makes the text list of a picker from input choices or output rows,
 * and device_label_for_id names an endpoint by looking its id up in a list. In all three a true
 * flag asks for English, and a device's own name passes through unchanged.
 */
#include "app/devices/device_labels.h"

#include <gtest/gtest.h>

namespace kelvra::app::devices {
namespace {

TEST(DeviceLabels, OwnPhrasesAreTranslatedDeviceNamesAreNot) {
  struct Case {
    std::string label;
    std::string english;
  };
  const Case cases[] = {
      {"关闭", "Off"},
      {"系统默认", "System Default"},
      {"系统默认（未找到扬声器）", "System default (no speaker found)"},
      {"系统默认 · Speakers", "System default · Speakers"},
      {"设备未连接 · alsa_output.usb", "Device disconnected · alsa_output.usb"},
      // A device may be named like a phrase; only the program's own labels change.
      {"未配置", "未配置"},
      {"Speakers", "Speakers"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(localize_device_label(c.label, true), c.english) << c.label;
    EXPECT_EQ(localize_device_label(c.label, false), c.label) << c.label;
  }
}

TEST(DeviceLabels, RowLabelsOfBothPickers) {
  const std::vector<workers::InputChoice> choices = {workers::InputOff{}, workers::InputDevice{"mic", "Mic"}, workers::InputMissingDevice{"gone"}};
  EXPECT_EQ(row_labels(choices, true), (api::TextList{"Off", "Mic", "Device disconnected · gone"}));
  EXPECT_EQ(row_labels(choices, false), (api::TextList{"关闭", "Mic", "设备未连接 · gone"}));
  // An output row carries its label already built in Chinese, so row_labels translates just the
  // part before the dot: 系统默认 · HDMI becomes System default · HDMI.
  const std::vector<DeviceRow> rows = {{audio_routing::DevicePreference::system_default(), "系统默认 · HDMI"}, {audio_routing::DevicePreference::id("hdmi"), "HDMI"}};
  EXPECT_EQ(row_labels(rows, true), (api::TextList{"System default · HDMI", "HDMI"}));
}

TEST(DeviceLabels, ConfiguredEndpointLabels) {
  // Both endpoints have the same id; the first one listed gives the label, so CABLE Output wins
  // over Second.
  const std::vector<EndpointLabel> endpoints = {{"cable_output", "CABLE Output"}, {"cable_output", "Second"}};
  EXPECT_EQ(device_label_for_id("", endpoints, false, "虚拟麦克风"), "未配置");
  EXPECT_EQ(device_label_for_id("", endpoints, true, "虚拟麦克风"), "Not configured");
  EXPECT_EQ(device_label_for_id("cable_output", endpoints, true, "虚拟麦克风"), "CABLE Output");
  // A missing endpoint is named by what it is, never by its id.
  EXPECT_EQ(device_label_for_id("gone", endpoints, false, "虚拟麦克风"), "设备未连接 · 虚拟麦克风");
  // The last argument is passed in Chinese even when English is wanted, and is translated along
  // with the prefix.
  EXPECT_EQ(device_label_for_id("gone", endpoints, true, "会议扬声器"), "Device disconnected · Meeting speaker");
}

}  // namespace
}  // namespace kelvra::app::devices
