/*
 * Gathers venue device catalogs through the routing code over PulseAudio, once by a direct call
 * and once from the running worker loop. The loop test loads a sink, waits for a catalog that
 * lists it, unloads it and waits for one that does not. Catalogs arrive through a channel, and no
 * request is sent until the loop is being stopped.
 */
#include "app/workers/venue_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/linux/pulse_cable_driver.h"
#include "testing/joined_thread.h"
#include "testing/pulse/private_pulse.h"

namespace kelvra::app::workers {
namespace {

using namespace std::chrono_literals;

bool lists(const std::vector<audio_routing::DeviceEntry>& entries, const std::string& id) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const audio_routing::DeviceEntry& entry) { return entry.id == id; });
}

struct VenueCatalogOnTheFixture : ::testing::Test {
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  // Built from the two members above, so it has to stay below them: members are initialised in
  // declaration order and destroyed in reverse.
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
};

TEST_F(VenueCatalogOnTheFixture, ListsPhysicalDevicesWithoutTheCables) {
  const VenueCatalogResult catalog = gather_venue_catalog(routing);
  ASSERT_TRUE(catalog.ok()) << catalog.error().user_text;
  EXPECT_TRUE(lists(catalog->inputs, "kelvra_test_mic"));
  // The microphone found above shows that the input list was filled, so the absent cable is not
  // just the effect of an empty list.
  EXPECT_FALSE(lists(catalog->inputs, "kelvra_speak_cable_output"));
  EXPECT_FALSE(lists(catalog->outputs, "kelvra_listen_cable"));
  ASSERT_TRUE(catalog->default_input.has_value());
  EXPECT_TRUE(lists(catalog->inputs, *catalog->default_input));
}

// Devices that come and go reach the venue pages without a request.
TEST_F(VenueCatalogOnTheFixture, AnUnpluggedSpeakerLeavesTheNextCatalogs) {
  auto results = make_unbounded_channel<VenueCatalogResult>();
  auto requests = make_channel<VenueCatalogRequest>(1);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  VenueCatalogContext context{results.sender, std::move(requests.receiver), stop,
                              [this] { return gather_venue_catalog(routing); }, 10ms};
  // Stopped and joined however the test ends.
  kelvra::testing::JoinedThread worker([context = std::move(context)]() mutable { run_venue_catalog(std::move(context)); },
                                       [&] {
                                         // The flag is set before the request is sent, because the
                                         // request is there to wake the loop, which must then find
                                         // stop already true. If the slot is full, a request is
                                         // waiting anyway, so the result can be ignored.
                                         stop->store(true);
                                         (void)requests.sender.try_send({});
                                       });

  // Skips failed gatherings and catalogs that do not fit, since some taken before the change may
  // still be queued. A single receive could judge one of those.
  auto next_catalog_that = [&](auto wanted) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      // Each wait is short, so the 30 s limit is checked even when nothing arrives.
      auto received = results.receiver.receive_for(1s);
      if (received.status == ReceiveStatus::Received && received.value->ok() && wanted(received.value->value())) {
        return true;
      }
    }
    return false;
  };
  auto sink = std::make_unique<kelvra::testing::ScratchSink>("Venue Speaker", 48000, 2);
  ASSERT_TRUE(sink->loaded());
  // Copied while the sink exists, because the last check still needs the name after the sink is
  // destroyed.
  const std::string name = sink->name();
  EXPECT_TRUE(next_catalog_that([&](const VenueDeviceCatalog& catalog) { return lists(catalog.outputs, name); }));
  sink.reset();
  EXPECT_TRUE(next_catalog_that([&](const VenueDeviceCatalog& catalog) { return !lists(catalog.outputs, name); }));

}

}  // namespace
}  // namespace kelvra::app::workers
