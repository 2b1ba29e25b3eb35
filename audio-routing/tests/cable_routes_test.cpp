/*
 * Pins the rules for Windows virtual cable routes using made-up ids and no real devices. A route
 * set is four strings in the order Speak render, Speak capture, Listen render, Listen capture, and
 * an empty string means that end is not set. The tests go from validating a set, through the
 * registry that holds the installed one, to resolving its ids against device lists and opening the
 * Speak cable through a faked routing. The last tests go the other way and derive a route set from
 * device labels. Error texts are compared in full, so rewording one in the library means changing
 * it here too.
 */
#include <gtest/gtest.h>

#include "audio-routing/route_endpoints.h"
#include "audio-routing/route_registry.h"
#include "audio-routing/tests/routing_fakes.h"
#include "audio-routing/vb_cable_endpoints.h"
#include "audio-routing/windows_audio_routes.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using audio::AudioDevice;
using audio::StreamDirection;

// Leaves the label at its default, so devices made here can be told apart by id and direction but
// not by name.
AudioDevice record(const char* id, StreamDirection direction) {
  AudioDevice device;
  device.id = id;
  device.direction = direction;
  return device;
}

// Expected whenever the registry holds no routes: before the first install, after a rejected one,
// after an empty one, and when the Speak cable is opened in that state.
constexpr const char* setup_hint =
    "Open Settings > Audio devices to detect VB-CABLE and follow the Hi-Fi Cable setup guide; system/app capture "
    "remains available";

TEST(WindowsRoutes, Validation) {
  struct Row {
    WindowsAudioRoutes routes;
    const char* error;  // nullptr: valid
  };
  // One complete pair is enough, and it may be either one. Two half pairs count as no complete
  // pair, while a half pair beside a complete one gets the pairing error. Surrounding whitespace
  // makes an id malformed, the no-break space included, and an id may not repeat either across the
  // cables or within one pair.
  const Row rows[] = {
      {{"sr", "sc", "", ""}, nullptr},
      {{"", "", "lr", "lc"}, nullptr},
      {{"sr", "sc", "lr", "lc"}, nullptr},
      {{"", "", "", ""}, "at least one complete Windows virtual cable pair is required"},
      {{"sr", "", "lr", ""}, "at least one complete Windows virtual cable pair is required"},
      {{"sr", "sc", "lr", ""}, "Windows virtual cable render/capture IDs must be configured in pairs"},
      {{"", "sc", "lr", "lc"}, "Windows virtual cable render/capture IDs must be configured in pairs"},
      {{"sr ", "sc", "", ""}, "Windows virtual audio route speak_render_id is malformed"},
      {{"sr", "sc", "lr", "\u00a0lc"}, "Windows virtual audio route listen_capture_id is malformed"},
      {{"sr", "sc", "lr", "sc"}, "Windows virtual audio endpoint sc is reused; Speak and Listen require separate cables"},
      {{"sr", "sr", "", ""}, "Windows virtual audio endpoint sr is reused; Speak and Listen require separate cables"},
  };
  for (const Row& row : rows) {
    const Status status = validate_windows_routes(row.routes);
    if (row.error == nullptr) {
      EXPECT_TRUE(status.ok()) << status.error().user_text;
    } else {
      // Has to be an ASSERT: the next line reads the error, which an ok status does not hold.
      ASSERT_FALSE(status.ok()) << row.error;
      EXPECT_EQ(status.error().user_text, row.error);
    }
  }
}

// With only the Speak pair set, two of the fields are empty strings, so a plain comparison against
// all four would report the empty id as part of the route.
TEST(WindowsRoutes, ContainsOnlyNonEmptyIds) {
  const WindowsAudioRoutes routes{"sr", "sc", "", ""};
  EXPECT_TRUE(routes_contain_endpoint(routes, "sc"));
  EXPECT_FALSE(routes_contain_endpoint(routes, ""));
  EXPECT_FALSE(routes_contain_endpoint(routes, "lr"));
}

// Follows one registry through its states: nothing installed, a valid set, a rejected set, and an
// explicit clear.
TEST(RouteRegistry, InstallsReplaceAndARejectedOneLeavesNone) {
  WindowsRouteRegistry registry;
  auto empty = registry.current();
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().user_text, setup_hint);

  const WindowsAudioRoutes speak{"sr", "sc", "", ""};
  ASSERT_TRUE(registry.install(speak).ok());
  EXPECT_EQ(value_of(registry.current()), speak);
  EXPECT_TRUE(registry.contains_endpoint("sr"));

  // A rejected install does not keep the earlier routes. After it the registry answers as if
  // nothing had ever been installed, so callers cannot go on using sr by accident.
  const Status rejected = registry.install({"sr", "sc", "lr", ""});
  ASSERT_FALSE(rejected.ok());
  EXPECT_EQ(rejected.error().user_text, "Windows virtual cable render/capture IDs must be configured in pairs");
  EXPECT_EQ(error_of(registry.current()).user_text, setup_hint);
  EXPECT_FALSE(registry.contains_endpoint("sr"));

  // Installed again so that the empty set below has something to remove.
  ASSERT_TRUE(registry.install(speak).ok());
  // Validation refuses an empty set, but install accepts it: this is the way to clear the
  // registry.
  ASSERT_TRUE(registry.install({}).ok());
  EXPECT_EQ(error_of(registry.current()).user_text, setup_hint);
}

TEST(RouteEndpoints, LookupAndResolution) {
  // The id twice appears two times among the outputs to provoke the ambiguity error, while lr
  // exists only here, so that looking it up among the inputs finds nothing.
  const std::vector<AudioDevice> outputs = {
      record("sr", StreamDirection::Output),
      record("twice", StreamDirection::Output),
      record("twice", StreamDirection::Output),
      record("lr", StreamDirection::Output),
  };
  const std::vector<AudioDevice> inputs = {
      record("sc", StreamDirection::Input),
      record("sr", StreamDirection::Input),
      record("lc", StreamDirection::Input),
  };
  // The window's text names no endpoint id; the log's does.
  const Error twice = error_of(find_route_endpoint(outputs, "twice", StreamDirection::Output));
  EXPECT_EQ(twice.user_text, "多个设备使用同一 ID");
  EXPECT_EQ(twice.detail, "configured Output endpoint twice is ambiguous");
  const Error missing = error_of(find_route_endpoint(inputs, "lr", StreamDirection::Input));
  EXPECT_EQ(missing.user_text, "设备未连接");
  EXPECT_EQ(missing.detail, "configured Input endpoint lr is unavailable");
  // An input record with the render id does not make it ambiguous.
  EXPECT_EQ(value_of(find_route_endpoint(outputs, "sr", StreamDirection::Output)).id, "sr");

  // Inputs come before outputs. Both are vectors of the same type, so swapped arguments would
  // still compile.
  auto both = resolve_route_endpoints({"sr", "sc", "lr", "lc"}, inputs, outputs);
  ASSERT_TRUE(both.ok()) << both.error().user_text;
  EXPECT_EQ(both->speak.capture.id, "sc");
  EXPECT_EQ(both->listen.render.id, "lr");

  // Resolving a single cable fails when its own pair is empty, even though the other pair is
  // complete, and the text names the cable that is missing.
  EXPECT_EQ(error_of(resolve_listen_endpoints({"sr", "sc", "", ""}, inputs, outputs)).user_text,
            "Windows Listen cable is not configured");
  EXPECT_EQ(error_of(resolve_speak_endpoints({"", "", "lr", "lc"}, inputs, outputs)).user_text,
            "Windows Speak cable is not configured");
  EXPECT_EQ(error_of(resolve_speak_endpoints({"twice", "sc", "", ""}, inputs, outputs)).detail,
            "configured Output endpoint twice is ambiguous");
  // A half pair is reported as a pairing mistake and not as a Listen cable that is not configured.
  EXPECT_EQ(error_of(resolve_listen_endpoints({"sr", "sc", "lr", ""}, inputs, outputs)).user_text,
            "Windows virtual cable render/capture IDs must be configured in pairs");
  EXPECT_EQ(error_of(resolve_route_endpoints({"sr", "sc", "lr", "gone"}, inputs, outputs)).detail,
            "configured Input endpoint gone is unavailable");
}

// The meeting bus depends on the Listen pair and the virtual microphone on the Speak pair, so each
// install below makes one of them work and the other fail.
TEST(RouteEndpoints, MeetingBusAndVirtualMicrophoneThroughTheController) {
  testing::FakeRouting fake;
  // The ids match the routes installed below, so both cables are present throughout and only the
  // installed routes decide what is available.
  fake.cubeb.outputs = {{.id = "sr", .name = "Speak"}, {.id = "lr", .name = "Listen"}};
  fake.cubeb.inputs = {{.id = "sc", .name = "Speak Out"}, {.id = "lc", .name = "Listen Out"}};
  EXPECT_FALSE(meeting_bus_available(fake.routing));
  EXPECT_EQ(error_of(open_speak_cable_output(fake.routing, audio::new_playback_queue(480))).user_text, setup_hint);

  ASSERT_TRUE(fake.routes.install({"sr", "sc", "", ""}).ok());
  EXPECT_FALSE(meeting_bus_available(fake.routing));
  auto opened = open_speak_cable_output(fake.routing, audio::new_playback_queue(480));
  ASSERT_TRUE(opened.ok()) << opened.error().user_text;
  // Audio for the virtual microphone is played into the render end of the Speak cable, hence sr
  // and not the capture id sc.
  EXPECT_EQ(opened->device().id, "sr");

  // An install replaces the whole set and does not merge with the last one, so the Speak pair is
  // gone after this.
  ASSERT_TRUE(fake.routes.install({"", "", "lr", "lc"}).ok());
  EXPECT_TRUE(meeting_bus_available(fake.routing));
  EXPECT_EQ(error_of(open_speak_cable_output(fake.routing, audio::new_playback_queue(480))).user_text,
            "Windows Speak cable is not configured");
  // The Listen routes are still installed; a failed enumeration alone turns the answer to false,
  // without an error reaching the caller.
  fake.cubeb.enumerate_result = CUBEB_ERROR;
  EXPECT_FALSE(meeting_bus_available(fake.routing));
}

TEST(VbCableEndpoints, RecognisedByName) {
  struct Row {
    const char* name;
    StreamDirection direction;
    bool expected;
  };
  // The label must match in full and in case, and must fit the direction: CABLE Input is the end
  // programs play into, so it is an output device, and CABLE Output is an input device. The
  // 16-channel names, a lower-case vendor part and a trailing space are all refused.
  const Row rows[] = {
      {"CABLE Input (VB-Audio Virtual Cable)", StreamDirection::Output, true},
      {"CABLE Output (VB-Audio Virtual Cable)", StreamDirection::Input, true},
      {"CABLE Output (VB-Audio Virtual Cable)", StreamDirection::Output, false},
      {"cable input (VB-Audio Virtual Cable)", StreamDirection::Input, false},
      {"CABLE In 16ch (VB-Audio Virtual Cable)", StreamDirection::Output, false},
      {"CABLE In 16 CH (VB-Audio Virtual Cable)", StreamDirection::Output, false},
      {"CABLE Input (vb-audio virtual cable)", StreamDirection::Output, false},
      {"CABLE Input (VB-Audio Virtual Cable) ", StreamDirection::Output, false},
  };
  for (const Row& row : rows) {
    const AudioDevice record{.id = "x", .label = row.name, .direction = row.direction};
    EXPECT_EQ(is_vb_cable_endpoint(record, row.direction), row.expected) << row.name;
  }
  // The rows pass the same direction in the record and as the argument; here the label fits an
  // output while an input is asked for.
  const AudioDevice output{.id = "o", .label = "CABLE Input (VB-Audio Virtual Cable)"};
  EXPECT_FALSE(is_vb_cable_endpoint(output, StreamDirection::Input));
}

TEST(VbCableEndpoints, FoundAsSpeakRoutes) {
  const AudioDevice render{.id = "r", .label = "CABLE Input (VB-Audio Virtual Cable)",
                           .direction = StreamDirection::Output};
  const AudioDevice capture{.id = "c", .label = "CABLE Output (VB-Audio Virtual Cable)",
                            .direction = StreamDirection::Input};
  EXPECT_EQ(value_of(find_cable_endpoints({render, capture})), (WindowsAudioRoutes{"r", "c", "", ""}));
  // A render end without its capture end is no error: the call succeeds with an empty optional,
  // unlike the duplicate below, which fails.
  EXPECT_EQ(value_of(find_cable_endpoints({render})), std::nullopt);
  // A monitor is an input whose label contains the full name of the render end. It must neither be
  // taken for the capture end nor count as a second match.
  const AudioDevice monitor{.id = "r.monitor", .label = "Monitor of CABLE Input (VB-Audio Virtual Cable)",
                            .direction = StreamDirection::Input};
  EXPECT_EQ(value_of(find_cable_endpoints({render, monitor, capture})), (WindowsAudioRoutes{"r", "c", "", ""}));
  // Same label and direction as the first render end and only the id differs, so nothing tells
  // which cable is meant.
  AudioDevice second = render;
  second.id = "r2";
  EXPECT_EQ(error_of(find_cable_endpoints({render, capture, second})).user_text,
            "Multiple VB-CABLE endpoints match; reconnect the intended cable");
}

}  // namespace
}  // namespace kelvra::audio_routing
