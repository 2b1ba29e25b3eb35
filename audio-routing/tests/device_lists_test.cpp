/*
 * Checks which devices are offered to the user and how a preference or a default is resolved among
 * them. Virtual cables, installed route ends and sink monitors have to be filtered out first, so
 * that neither a default mark nor an exact id can bring them back. The tests edit the fake's
 * device vectors and routes between calls and expect the next call to see the change.
 */
#include "audio-routing/device_lists.h"

#include <gtest/gtest.h>

#include "audio-routing/device_streams.h"
#include "audio-routing/tests/routing_fakes.h"
#include "base/log.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

// Keeps the list order, so comparing ids also checks the order of the entries.
std::vector<std::string> ids_of(const std::vector<DeviceEntry>& entries) {
  std::vector<std::string> ids;
  for (const DeviceEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}

// Positions matter, because tests index into the vectors. Outputs are 0 vb, 1 speakers, 2
// headphones, 3 voicemeeter; inputs are 0 vb.monitor, 1 vb_output, 2 mic, 3 headset. add_cable
// runs first and pushes the monitor before the capture end, so a new device belongs at the end.
class DeviceLists : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.add_cable("vb", "VBAudioVACWDM");
    fake.cubeb.outputs.push_back({.id = "speakers", .name = "Speakers", .default_rate = 44100});
    fake.cubeb.outputs.push_back({.id = "headphones", .name = "Headphones", .is_default = true});
    fake.cubeb.outputs.push_back({.id = "voicemeeter", .name = "VoiceMeeter Input"});
    fake.cubeb.inputs.push_back({.id = "mic", .name = "Microphone"});
    fake.cubeb.inputs.push_back({.id = "headset", .name = "Headset Mic"});
  }

  testing::FakeRouting fake;
};

TEST_F(DeviceLists, OnlyPhysicalDevicesAreListed) {
  // A VB-Audio endpoint whose name was changed is still known by its driver.
  fake.cubeb.outputs[0].name = "Desk Speaker";
  // The two virtual outputs are caught in different ways: vb through its hardware id in the device
  // tree, voicemeeter, which is not in the tree, through its name.
  EXPECT_EQ(ids_of(value_of(list_output_devices(fake.routing))),
            (std::vector<std::string>{"speakers", "headphones"}));
  EXPECT_EQ(ids_of(value_of(list_input_devices(fake.routing))), (std::vector<std::string>{"mic", "headset"}));
  EXPECT_EQ(value_of(list_output_devices(fake.routing)).front(),
            (DeviceEntry{.id = "speakers", .name = "Speakers", .uid = "speakers", .default_rate = 44100}));

  // A route id leaves the lists while installed.
  ASSERT_TRUE(fake.routes.install({"speakers", "mic", "", ""}).ok());
  // Speakers and mic are ordinary devices that drop out just because a route names their ids; the
  // other device of each direction stays.
  EXPECT_EQ(ids_of(value_of(list_output_devices(fake.routing))), std::vector<std::string>{"headphones"});
  EXPECT_EQ(ids_of(value_of(list_input_devices(fake.routing))), std::vector<std::string>{"headset"});
  // Installing empty routes clears the earlier ones, and both outputs are listed again.
  ASSERT_TRUE(fake.routes.install({}).ok());
  EXPECT_EQ(ids_of(value_of(list_output_devices(fake.routing))).size(), 2u);
}

// A preference fails in two distinct ways. Text that is neither "default" nor a lower-case "uid:"
// with an id after it is invalid, even if it matches a device id, as "speakers" does. A
// well-formed id that is virtual or absent is reported as unavailable, with the id in the message.
TEST_F(DeviceLists, ListenOutputPreferences) {
  struct Row {
    const char* preference;
    const char* device;  // nullptr: fails
    const char* error;
  };
  const Row rows[] = {
      {"default", "headphones", nullptr},
      {"uid:speakers", "speakers", nullptr},
      {"uid:", nullptr, "invalid listen output preference"},
      {"UID:speakers", nullptr, "invalid listen output preference"},
      {"speakers", nullptr, "invalid listen output preference"},
      {"", nullptr, "invalid listen output preference"},
      {"uid:vb", nullptr, "selected physical output unavailable: vb"},
      {"uid:voicemeeter", nullptr, "selected physical output unavailable: voicemeeter"},
      {"uid:gone", nullptr, "selected physical output unavailable: gone"},
  };
  for (const Row& row : rows) {
    auto resolved = resolve_listen_output(fake.routing, device_preference_from_text(row.preference));
    if (row.device != nullptr) {
      ASSERT_TRUE(resolved.ok()) << row.preference << ": " << resolved.error().user_text;
      EXPECT_EQ(resolved->id, row.device) << row.preference;
    } else {
      ASSERT_FALSE(resolved.ok()) << row.preference;
      EXPECT_EQ(resolved.error().user_text, row.error) << row.preference;
    }
  }
  EXPECT_EQ(default_listen_output(fake.routing), "headphones");

  // Without a default mark the first physical output is taken.
  fake.cubeb.outputs[2].is_default = false;
  // outputs[2] was headphones. The cable at index 0 comes first in the raw list, so getting
  // speakers shows that the fallback looks at the filtered list.
  EXPECT_EQ(default_listen_output(fake.routing), "speakers");
  // SetUp marks no input as default, so this is the same fallback: the cable's two inputs are
  // skipped and mic is next.
  EXPECT_EQ(default_input_device_id(fake.routing), "mic");
  // inputs[3] is the headset; a default mark wins over mic's earlier position.
  fake.cubeb.inputs[3].is_default = true;
  EXPECT_EQ(default_input_device_id(fake.routing), "headset");
}

// With the only microphone gone the server makes a sink's monitor the
// default source: it would hear the other party and this program's own
// translation. However it is named, and with an unreadable tree by the
// server's naming, a monitor is never listed nor taken as the default.
TEST_F(DeviceLists, AMonitorIsNeverAMicrophone) {
  fake.cubeb.inputs.clear();
  fake.cubeb.inputs.push_back({.id = "headphones.monitor", .name = "Monitor of Headphones", .is_default = true});
  fake.cubeb.inputs.push_back({.id = "renamed", .name = "Desk", .is_default = false});
  // Neither the id nor the name of "renamed" gives it away. The tree node does, by marking the
  // endpoint as a mirror under the headphones sink.
  fake.cables.add_node({.instance_id = "source/renamed", .parent = "sink/headphones", .endpoint_id = "renamed",
                        .mirror = true});
  for (const bool readable : {true, false}) {
    SCOPED_TRACE(readable ? "tree read" : "tree unreadable");
    fake.cables.set_unreachable(!readable);
    // With the tree read both monitors go and nothing is left. Without it headphones.monitor is
    // still caught by its naming, but "renamed" cannot be told from a microphone, so it is listed
    // and becomes the default as the first remaining input.
    const std::vector<std::string> expected = readable ? std::vector<std::string>{} : std::vector<std::string>{"renamed"};
    EXPECT_EQ(ids_of(value_of(list_input_devices(fake.routing))), expected);
    EXPECT_EQ(default_input_device_id(fake.routing), readable ? std::nullopt : std::optional<std::string>("renamed"));
  }
  fake.cables.set_unreachable(false);
  fake.cubeb.inputs.push_back({.id = "mic", .name = "Microphone"});
  EXPECT_EQ(ids_of(value_of(list_input_devices(fake.routing))), std::vector<std::string>{"mic"});
  // The default mark still sits on headphones.monitor, yet the unmarked mic is taken: a mark
  // counts only on a device that passed the filter.
  EXPECT_EQ(default_input_device_id(fake.routing), "mic");
  auto channel = make_channel<audio::CaptureChunk>(4);
  // Asking for the monitor by its exact id does not get around the filter; it fails as an absent
  // device would.
  EXPECT_EQ(error_of(open_input_on_device(fake.routing, device_preference_from_text("uid:headphones.monitor"), channel.sender)).user_text,
            "speak input unavailable: headphones.monitor");
}

TEST_F(DeviceLists, FailedListings) {
  fake.cubeb.enumerate_result = CUBEB_ERROR;
  // One enumeration failure reaches callers in three forms: listing and resolving return the
  // error, the default lookups return nullopt, and output_devices_or_empty returns an empty list
  // and logs the text.
  EXPECT_EQ(error_of(list_input_devices(fake.routing)).user_text, "cubeb enumerate: Error");
  EXPECT_EQ(error_of(resolve_listen_output(fake.routing, device_preference_from_text("default"))).user_text, "cubeb enumerate: Error");
  EXPECT_EQ(default_listen_output(fake.routing), std::nullopt);
  EXPECT_EQ(default_input_device(fake.routing), std::nullopt);
  // Started this late so that the comparison covers the last call alone.
  log::Capture capture;
  EXPECT_TRUE(output_devices_or_empty(fake.routing).empty());
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_DEVICES"),
            std::vector<std::string>{"KELVRA_DEVICES cubeb enumerate: Error"});
}

TEST_F(DeviceLists, SpeakInputIsChosenAmongPhysicalInputs) {
  // Shares its name with mic but not its id, which sets up the ambiguous case at the end.
  fake.cubeb.inputs.push_back({.id = "mic2", .name = "Microphone"});
  auto channel = make_channel<audio::CaptureChunk>(4);
  auto by_id = open_input_on_device(fake.routing, device_preference_from_text("uid:headset"), channel.sender);
  ASSERT_TRUE(by_id.ok()) << by_id.error().user_text;
  EXPECT_EQ(by_id->device().id, "headset");

  // The cable's capture end is not a physical input.
  EXPECT_EQ(error_of(open_input_on_device(fake.routing, device_preference_from_text("uid:vb_output"), channel.sender)).user_text,
            "speak input unavailable: vb_output");
  EXPECT_EQ(error_of(open_input_on_device(fake.routing, device_preference_from_text("Nobody"), channel.sender)).user_text,
            "speak input unavailable: Nobody");
  // "default" is not resolved to a device on this path; it fails like a name that no input has.
  EXPECT_EQ(error_of(open_input_on_device(fake.routing, device_preference_from_text("default"), channel.sender)).user_text,
            "speak input unavailable: default");
  // A shared name is the controller's to decide.
  auto by_name = open_input_on_device(fake.routing, device_preference_from_text("Microphone"), channel.sender);
  ASSERT_FALSE(by_name.ok());
  // rfind from position 0 is a starts-with test, so the text after the prefix is left open.
  EXPECT_EQ(by_name.error().user_text.rfind("ambiguous device selection: ", 0), 0u) << by_name.error().user_text;
}

}  // namespace
}  // namespace kelvra::audio_routing
