/*
 * Builds small PulseAudio server states by hand and checks the device tree made from them: which
 * node hangs below which, and which module carries a hardware id. The tests start from one shared
 * cable state and change single fields of it. The parser for module arguments is tested on its own
 * as well, since a remap source may find its master only there.
 */
#include "platform/linux/pulse_cable_driver.h"

#include <gtest/gtest.h>

#include "platform/linux/pulse_loaded_modules.h"

namespace kelvra::platform {
namespace {

// A cable in its plain form: module 3 owns the sink and its monitor, module 4 owns the source that
// remaps that monitor. The links are by index (owner_module, monitor_of_sink) and by name
// (device.master_device), so a change to one side must be matched on the other.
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
  // The remap source carries the same hardware id property, but its module does not inherit it;
  // otherwise one cable would show up as two modules.
  EXPECT_EQ(tree->find("module/4")->hardware_ids, std::vector<std::string>{});
  EXPECT_EQ(tree->find_endpoint("cable")->parent, "module/3");
  EXPECT_EQ(tree->find_endpoint("cable.monitor")->parent, "sink/cable");
  EXPECT_EQ(tree->find_endpoint("cable_output")->parent, "source/cable.monitor");
}

// PipeWire's PulseAudio service gives a remap source no
// "device.master_device", and a null sink's monitor all of its sink's
// properties: the master comes from the module's own arguments.
TEST(PulseDeviceTree, ARemapSourceHangsBelowTheMasterItsModuleNames) {
  PulseServerState state = one_cable();
  // The quoted properties contain a decoy, master=other, ahead of the real argument. Taking the
  // first "master=" found in the raw text would pick the wrong parent.
  state.modules[1].argument =
      R"(source_name=cable_output source_properties="device.description='Cable master=other' x=y" master=cable.monitor)";
  state.sources[0].properties = {{"kelvra.cable.hwid", "VBAudioHFVAIO"}, {"device.class", "monitor"}};
  state.sources[1].properties = {{"kelvra.cable.hwid", "VBAudioHFVAIO"}, {"device.class", "filter"}};
  const auto tree = device_tree_of(state);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->find_endpoint("cable_output")->parent, "source/cable.monitor");
  EXPECT_TRUE(tree->find_endpoint("cable.monitor")->mirror);
  EXPECT_EQ(tree->find("module/3")->hardware_ids, std::vector<std::string>{"VBAudioHFVAIO"});

  // Another module's master= is not this source's.
  state.modules[1].name = "module-loopback";
  // Without a usable master the source falls back to the module that owns it.
  EXPECT_EQ(device_tree_of(state)->find_endpoint("cable_output")->parent, "module/4");
}

TEST(PulseModuleArguments, ReadsAValueAsTheServersParsersDo) {
  struct Case {
    const char* arguments;
    const char* key;
    std::optional<std::string> value;
    std::optional<std::string> text;
  };
  // The value drops the outer quotes while the text keeps them, and backslashes stay in both. Of
  // two equal keys the first wins. An unclosed quote, a word without "=" or an empty key ends the
  // reading, so a master= behind it is not found.
  const Case cases[] = {
      {"a=1 master=m.monitor b=2", "master", "m.monitor", "m.monitor"},
      {R"(  master=m\ x  )", "master", R"(m\ x)", R"(m\ x)"},
      {R"(p="k='v w' master=no" master=yes)", "master", "yes", "yes"},
      {R"(p="k='v w' master=no" master=yes)", "p", "k='v w' master=no", R"("k='v w' master=no")"},
      {R"(p='a \' b' q=1)", "p", R"(a \' b)", R"('a \' b')"},
      {R"(p="a \" b" q=1)", "q", "1", "1"},
      {"master= x=1", "master", "", ""},
      {"master=a master=b", "master", "a", "a"},
      {"a=1", "master", std::nullopt, std::nullopt},
      {"", "master", std::nullopt, std::nullopt},
      {R"(p="open master=m)", "master", std::nullopt, std::nullopt},
      {"lonely master=m", "master", std::nullopt, std::nullopt},
      {"=1 master=m", "master", std::nullopt, std::nullopt},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.arguments);
    const auto found = module_argument(row.arguments, row.key);
    // An argument that is absent compares as nullopt, which keeps it apart from the present but
    // empty value of "master= x=1".
    EXPECT_EQ(found ? std::optional(found->value) : std::nullopt, row.value);
    EXPECT_EQ(found ? std::optional(found->text) : std::nullopt, row.text);
  }
}

TEST(PulseDeviceTree, AReadingThatNamesAnUnlistedModuleOrSinkIsReadAgain) {
  PulseServerState late_module = one_cable();
  // The state lists modules 3 and 4 only, so owner 9 points nowhere and no tree is returned,
  // rather than one with a sink missing its parent.
  late_module.sinks[0].owner_module = 9;
  EXPECT_FALSE(device_tree_of(late_module));
  PulseServerState late_sink = one_cable();
  late_sink.sources[0].monitor_of_sink = 7;
  EXPECT_FALSE(device_tree_of(late_sink));
}

TEST(PulseDeviceTree, FormFactors) {
  EXPECT_EQ(form_factor_of("speaker"), form_factor_speakers);
  EXPECT_EQ(form_factor_of("headphone"), 3u);
  // Matching is case-sensitive: "Speaker" gets the same 10 as "car", not the value of "speaker".
  EXPECT_EQ(form_factor_of("Speaker"), 10u);
  EXPECT_EQ(form_factor_of("car"), 10u);
}

}  // namespace
}  // namespace kelvra::platform
