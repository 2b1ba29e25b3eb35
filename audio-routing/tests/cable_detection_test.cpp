/*
 * Checks how cables are recognised by joining two sources: the driver's device tree from a fake
 * cable driver and the endpoint listing from a fake cubeb. Tests set up one or both, run the
 * detection and compare each cable's status, the routes and the signature. Those that loop over
 * rows or levels build new fakes each time, so no state passes from one case to the next.
 */
#include "audio-routing/cable_detection.h"

#include <gtest/gtest.h>

#include "audio-routing/tests/routing_fakes.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CableStatus and outside the unnamed one. It makes failed comparisons show the kind and text.
void PrintTo(const CableStatus& status, std::ostream* out) {
  *out << "kind " << static_cast<int>(status.kind) << " \"" << status.text << "\"";
}

namespace {

using platform::DeviceNode;
using platform::DeviceNodeStatus;

// Plain nodes below `driver`, `links` deep; the last one's instance id (the
// driver's with no links). A node whose parent it is has the driver at level
// links + 1.
std::string chain_below(platform::FakeCableDriver& cables, const std::string& driver, int links) {
  // With links = 2 this adds chain/1 below the driver and chain/2 below chain/1, then returns
  // "chain/2"; a node put under that is at level 3. The names are fixed, so one fake driver can
  // take only one such chain.
  std::string parent = driver;
  for (int link = 1; link <= links; ++link) {
    const std::string node = "chain/" + std::to_string(link);
    // The empty hardware id list keeps the links from being taken for a driver themselves.
    cables.add_node({.instance_id = node, .hardware_ids = std::vector<std::string>{}, .parent = parent});
    parent = node;
  }
  return parent;
}

class CableDetection : public ::testing::Test {
 protected:
  WindowsCableDetection detect() {
    auto detection = detect_windows_cables(fake.cables, fake.controllers);
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here
    // and an empty detection is returned for the caller's checks to go on with.
    EXPECT_TRUE(detection.ok()) << detection.error().user_text;
    return detection.ok() ? value_of(std::move(detection)) : WindowsCableDetection{};
  }

  testing::FakeRouting fake;
};

TEST_F(CableDetection, BothCablesReadyGiveTheirRoutesAndASortedSignature) {
  fake.add_cable("vb", "VBAudioVACWDM");
  // Both ends at 44100 Hz are Ready: the two rates have to agree, not to be 48000.
  fake.add_cable("hifi", "VBAudioHFVAIO", 44100, 44100);
  const WindowsCableDetection detection = detect();
  EXPECT_EQ(detection.vb_cable, CableStatus::of(CableStatusKind::Ready));
  EXPECT_EQ(detection.hifi_cable, CableStatus::of(CableStatusKind::Ready));
  EXPECT_EQ(detection.routes, (WindowsAudioRoutes{"vb", "vb_output", "hifi", "hifi_output"}));
  EXPECT_EQ(detection.endpoints.size(), 6u);
  EXPECT_EQ(detection.endpoints.front().direction, audio::StreamDirection::Input);
  // Each part is id:rate:channels. Sorting puts hifi before vb, although the routes name the vb
  // ids first, so the text does not depend on the order of the listing.
  EXPECT_EQ(cable_signature(detection), "hifi:44100:2|hifi_output:44100:2|vb:48000:2|vb_output:48000:2");
}

TEST_F(CableDetection, NoDriverNoRoutesNoSignature) {
  // An ordinary output is present, which shows that an endpoint without a cable driver does not
  // count as a cable.
  fake.cubeb.outputs.push_back({.id = "speakers", .name = "Speakers"});
  const WindowsCableDetection detection = detect();
  EXPECT_EQ(detection.vb_cable.kind, CableStatusKind::NotInstalled);
  EXPECT_EQ(detection.hifi_cable.kind, CableStatusKind::NotInstalled);
  EXPECT_EQ(detection.routes, WindowsAudioRoutes{});
  EXPECT_EQ(cable_signature(detection), "");
}

// A need to restart is reported ahead of the general "not started": problem 14 gives
// RestartRequired even though the driver is not started. In the other direction, started = true is
// not enough when another problem is set, and an unreadable status is treated like a driver that
// is not started.
TEST_F(CableDetection, DriverNodeStatus) {
  struct Row {
    const char* name;
    std::optional<DeviceNodeStatus> status;
    CableStatus expected;
  };
  const CableStatus not_started =
      CableStatus::needs_attention("Driver is not started; check Device Manager and restart Windows");
  const Row rows[] = {
      {"restart problem while not started", DeviceNodeStatus{.started = false, .problem = 14},
       CableStatus::of(CableStatusKind::RestartRequired)},
      {"restart pending while started", DeviceNodeStatus{.started = true, .restart_pending = true},
       CableStatus::of(CableStatusKind::RestartRequired)},
      {"not started", DeviceNodeStatus{.started = false}, not_started},
      {"started with another problem", DeviceNodeStatus{.started = true, .problem = 10}, not_started},
      {"status unreadable", std::nullopt, not_started},
  };
  for (const Row& row : rows) {
    testing::FakeRouting routing;
    const std::string driver = routing.cables.add_cable({.sink_name = "vb", .hardware_id = "VBAudioVACWDM"});
    // Only the driver node's status changes. The cable is not in the cubeb listing either, but the
    // expected texts show that the driver's state is reported first.
    routing.cables.update_node(driver, [&](DeviceNode& node) { node.status = row.status; });
    auto detection = detect_windows_cables(routing.cables, routing.controllers);
    ASSERT_TRUE(detection.ok()) << row.name;
    EXPECT_EQ(detection->vb_cable, row.expected) << row.name;
    EXPECT_EQ(detection->routes, WindowsAudioRoutes{}) << row.name;
  }
}

TEST_F(CableDetection, EndpointCandidates) {
  // Only stereo endpoints count; a 16-channel one below the driver is ignored.
  fake.add_cable("vb", "VBAudioVACWDM");
  // Hung below the same parent as the real render end, and given the speakers form factor next, so
  // that its 16 channels are the only reason to leave it out.
  fake.cables.add_node({.instance_id = "sink/vb16",
                        .hardware_ids = std::vector<std::string>{},
                        .parent = value_of(fake.cables.read_device_tree())->find("sink/vb")->parent,
                        .endpoint_id = "vb16"});
  fake.cables.set_form_factor("vb16", platform::form_factor_speakers);
  fake.cubeb.outputs.push_back({.id = "vb16", .name = "CABLE 16ch", .max_channels = 16});
  // The loudspeaker form factor is asked of VB-CABLE's render end only.
  fake.add_cable("hifi", "VBAudioHFVAIO", 48000, 48000, /*speaker=*/false);
  WindowsCableDetection detection = detect();
  EXPECT_EQ(detection.vb_cable.kind, CableStatusKind::Ready);
  EXPECT_EQ(detection.hifi_cable.kind, CableStatusKind::Ready);

  // Another form factor and an unreadable one have the same effect: the endpoint is no candidate
  // and the pair is NotReady, not ambiguous.
  fake.cables.set_form_factor("vb", 3);
  EXPECT_EQ(detect().vb_cable.kind, CableStatusKind::NotReady);
  fake.cables.set_form_factor("vb", std::nullopt);
  EXPECT_EQ(detect().vb_cable.kind, CableStatusKind::NotReady);

  // A second stereo render end makes the pair ambiguous.
  fake.cables.set_form_factor("vb", platform::form_factor_speakers);
  // Index 1 is vb16, added after vb and before hifi. With two channels it now meets every
  // condition that vb meets, and the form factor of vb was restored first so that both are
  // candidates.
  fake.cubeb.outputs[1].max_channels = 2;
  EXPECT_EQ(detect().vb_cable, CableStatus::needs_attention("Ambiguous cable endpoints; check Device Manager"));
}

TEST_F(CableDetection, TwoDriversWithOneIdentityAreDuplicates) {
  fake.add_cable("vb", "VBAudioVACWDM");
  // Added to the device tree only, not to the cubeb listing, so the duplicate is found from the
  // driver nodes. The lower-case id also shows that both spellings are one identity.
  fake.cables.add_cable({.sink_name = "vb2", .hardware_id = "vbaudiovacwdm"});
  EXPECT_EQ(detect().vb_cable, CableStatus::needs_attention("Duplicate driver devices; check Device Manager"));
}

// Only the capture end is moved down; the render end keeps its place near the driver, so the
// result depends on the one distance under test.
TEST_F(CableDetection, AnEndpointCountsUpToEightLevelsBelowItsDriver) {
  for (const int level : {8, 9}) {
    testing::FakeRouting routing;
    const std::string driver = routing.cables.add_cable({.sink_name = "hifi", .hardware_id = "VBAudioHFVAIO"});
    routing.cubeb.outputs.push_back({.id = "hifi"});
    routing.cubeb.inputs.push_back({.id = "hifi_output"});
    // A chain of level - 1 links puts the capture end itself at `level`: 7 links give level 8,
    // which still counts, and 8 links give level 9, which does not.
    const std::string parent = chain_below(routing.cables, driver, level - 1);
    routing.cables.update_node("source/hifi_output", [&](DeviceNode& node) { node.parent = parent; });
    auto detection = detect_windows_cables(routing.cables, routing.controllers);
    ASSERT_TRUE(detection.ok());
    EXPECT_EQ(detection->hifi_cable.kind, level == 8 ? CableStatusKind::Ready : CableStatusKind::NotReady)
        << "level " << level;
  }
}

// The reading counter is never reset, so the expected numbers add up over the test: 2, then 2 + 3
// = 5, then 5 + 1 = 6.
TEST_F(CableDetection, ReadingsThatRaceWithAChangeAreTriedThreeTimes) {
  fake.add_cable("vb", "VBAudioVACWDM");
  // The first reading is spoiled by a change and the second is steady, so two readings are enough.
  fake.cables.change_during_next_readings(1);
  EXPECT_EQ(detect().vb_cable.kind, CableStatusKind::Ready);
  EXPECT_EQ(fake.cables.readings(), 2);

  // All three tries are spoiled, and the detection gives up with an error instead of using a tree
  // that may not match the listing.
  fake.cables.change_during_next_readings(3);
  auto raced = detect_windows_cables(fake.cables, fake.controllers);
  ASSERT_FALSE(raced.ok());
  EXPECT_EQ(raced.error().user_text, "Audio devices changed during detection; refresh again");
  EXPECT_EQ(fake.cables.readings(), 5);

  // A tree that cannot be read at all is not tried again: one more reading, and a different text
  // from that of the race.
  fake.cables.set_unreachable(true);
  auto unreachable = detect_windows_cables(fake.cables, fake.controllers);
  ASSERT_FALSE(unreachable.ok());
  EXPECT_EQ(unreachable.error().user_text, "Cannot list the sound server's audio devices");
  EXPECT_EQ(fake.cables.readings(), 6);
}

TEST_F(CableDetection, AFailedListingIsTheDetectionsFailure) {
  fake.add_cable("vb", "VBAudioVACWDM");
  // The device tree is readable here; the failure comes from the endpoint listing, and its text is
  // passed on unchanged.
  fake.cubeb.enumerate_result = CUBEB_ERROR;
  auto detection = detect_windows_cables(fake.cables, fake.controllers);
  ASSERT_FALSE(detection.ok());
  EXPECT_EQ(detection.error().user_text, "cubeb enumerate: Error");
}

// The rates decide the status but not the ids: both Listen ids are filled in although the cable
// needs attention.
TEST_F(CableDetection, HifiRatesThatDifferStillSetTheListenIds) {
  struct Row {
    std::uint32_t render;
    std::uint32_t capture;
    const char* text;
  };
  const Row rows[] = {
      {44100, 48000,
       "Hi-Fi Cable sample rates differ (44100 / 48000 Hz); set both ends to stereo 48 kHz in mmsys.cpl"},
      {0, 0, "Hi-Fi Cable sample rates differ (0 / 0 Hz); set both ends to stereo 48 kHz in mmsys.cpl"},
  };
  for (const Row& row : rows) {
    testing::FakeRouting routing;
    // The first cable is Ready, yet the signature stays empty: one cable that needs attention is
    // enough for that.
    routing.add_cable("vb", "VBAudioVACWDM");
    routing.add_cable("hifi", "VBAudioHFVAIO", row.render, row.capture);
    auto detection = detect_windows_cables(routing.cables, routing.controllers);
    ASSERT_TRUE(detection.ok());
    EXPECT_EQ(detection->hifi_cable, CableStatus::needs_attention(row.text));
    EXPECT_EQ(detection->routes.listen_render_id, "hifi");
    EXPECT_EQ(detection->routes.listen_capture_id, "hifi_output");
    EXPECT_EQ(cable_signature(*detection), "");
  }
}

// Here the question is asked of one endpoint id and answered from the device tree alone. A monitor
// id is accepted through its sink, while an id that is not in the tree gives false.
TEST_F(CableDetection, VbAudioEndpointsByTheTree) {
  fake.add_cable("hifi", "VBAudioHFVAIO");
  fake.cables.add_node({.instance_id = "sink/speakers", .hardware_ids = std::vector<std::string>{"PCI\\VEN_8086"},
                        .endpoint_id = "speakers"});
  EXPECT_TRUE(is_vb_audio_endpoint(fake.cables, "hifi"));
  EXPECT_TRUE(is_vb_audio_endpoint(fake.cables, "hifi.monitor"));  // through its sink
  EXPECT_TRUE(is_vb_audio_endpoint(fake.cables, "hifi_output"));
  EXPECT_FALSE(is_vb_audio_endpoint(fake.cables, "speakers"));
  EXPECT_FALSE(is_vb_audio_endpoint(fake.cables, "absent"));

  // The own node and its 7 nearest ancestors: a driver 7 levels up counts, 8 not.
  for (const int level : {7, 8}) {
    platform::FakeCableDriver cables;
    const std::string driver = cables.add_cable({.sink_name = "x", .hardware_id = "VBAudioHFVAIO"});
    // The cable's own endpoint nodes lose their hardware ids, which leaves the driver as the only
    // node that carries the identity.
    cables.update_node("sink/x", [](DeviceNode& node) { node.hardware_ids = std::vector<std::string>{}; });
    cables.update_node("source/x_output", [](DeviceNode& node) { node.hardware_ids = std::vector<std::string>{}; });
    const std::string parent = chain_below(cables, driver, level - 1);
    // At level 7 the chain has 6 links, so the driver is the 7th ancestor and is still seen. At
    // level 8 the 7 links use up all the ancestors looked at. The node's own missing hardware ids
    // do not stop the search upwards.
    cables.add_node({.instance_id = "deep", .hardware_ids = std::nullopt, .parent = parent, .endpoint_id = "deep"});
    EXPECT_EQ(is_vb_audio_endpoint(cables, "deep"), level == 7) << "level " << level;
  }

  // "hifi" was recognised above; with the tree unreachable the answer falls back to false and no
  // error is reported.
  fake.cables.set_unreachable(true);
  EXPECT_FALSE(is_vb_audio_endpoint(fake.cables, "hifi"));
}

// The whole id has to match apart from case: one character more or one less makes it a different
// device, so neither a prefix nor a longer id is taken for the cable.
TEST(CableIdentity, CaseIsIgnoredLengthIsNot) {
  struct Row {
    const char* hardware_id;
    CableStatusKind expected;
  };
  const Row rows[] = {
      {"vbaudiohfvaio", CableStatusKind::Ready},
      {"VBAUDIOHFVAIO", CableStatusKind::Ready},
      {"VBAudioHFVAIO1", CableStatusKind::NotInstalled},
      {"VBAudioHFVAI", CableStatusKind::NotInstalled},
  };
  for (const Row& row : rows) {
    testing::FakeRouting routing;
    routing.add_cable("hifi", row.hardware_id);
    auto detection = detect_windows_cables(routing.cables, routing.controllers);
    ASSERT_TRUE(detection.ok());
    EXPECT_EQ(detection->hifi_cable.kind, row.expected) << row.hardware_id;
  }
}

}  // namespace
}  // namespace kelvra::audio_routing
