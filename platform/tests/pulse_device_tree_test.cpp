#include "platform/linux/pulse_cable_driver.h"

#include <gtest/gtest.h>

namespace kelvra::platform {
namespace {

PulseServerState one_cable() {
  PulseServerState state;
  state.modules = {{.index = 3, .name = "module-null-sink"}, {.index = 4, .name = "module-remap-source"}};
  state.sinks = {{.index = 0, .name = "cable", .owner_module = 3, .properties = {{"kelvra.cable.hwid", "VBAudioHFVAIO"}}}};
  state.sources = {
      {.index = 0, .name = "cable.monitor", .owner_module = 3, .monitor_of_sink = 0},
      {.index = 1,
       .name = "cable_output",
       .owner_module = 4,
       .properties = {{"device.master_device", "cable.monitor"}, {"kelvra.cable.hwid", "VBAudioHFVAIO"}}},
  };
  return state;
}

TEST(PulseDeviceTree, NullSinkModulesCarryTheirSinksIdentity) {
  const auto tree = device_tree_of(one_cable());
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->find("module/3")->hardware_ids, std::vector<std::string>{"VBAudioHFVAIO"});
  EXPECT_EQ(tree->find("module/4")->hardware_ids, std::vector<std::string>{});
  EXPECT_EQ(tree->find_endpoint("cable")->parent, "module/3");
  EXPECT_EQ(tree->find_endpoint("cable.monitor")->parent, "sink/cable");
  EXPECT_EQ(tree->find_endpoint("cable_output")->parent, "source/cable.monitor");
}

TEST(PulseDeviceTree, AReadingThatNamesAnUnlistedModuleOrSinkIsReadAgain) {
  PulseServerState late_module = one_cable();
  late_module.sinks[0].owner_module = 9;
  EXPECT_FALSE(device_tree_of(late_module));
  PulseServerState late_sink = one_cable();
  late_sink.sources[0].monitor_of_sink = 7;
  EXPECT_FALSE(device_tree_of(late_sink));
}

TEST(PulseDeviceTree, FormFactors) {
  EXPECT_EQ(form_factor_of("speaker"), form_factor_speakers);
  EXPECT_EQ(form_factor_of("headphone"), 3u);
  EXPECT_EQ(form_factor_of("Speaker"), 10u);
  EXPECT_EQ(form_factor_of("car"), 10u);
}

}  // namespace
}  // namespace kelvra::platform
