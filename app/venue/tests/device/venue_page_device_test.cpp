/*
 * Gathers the venue catalogue from the running sound server, builds the page from it, chooses the
 * test microphone's row and checks what was saved and what the window then shows. The state links
 * the steps: building the view fills its row lists, and a choice is an index into them, so the
 * catalogue has to be set and the view built before anything is chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/venue/tests/venue_page_fixture.h"
#include "app/venue/venue_choices.h"
#include "app/venue/venue_view.h"
#include "app/workers/venue_catalog.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"

namespace kelvra::app::venue {
namespace {

// The venue page on the shared daemon of the "pulse" fixture, read only.
struct VenuePageOnTheFixture : venue::VenuePageFixture {
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
};

TEST_F(VenuePageOnTheFixture, TheRoomMicrophoneIsChosenSavedAndFound) {
  workers::VenueCatalogResult catalog = workers::gather_venue_catalog(routing);
  ASSERT_TRUE(catalog.ok()) << catalog.error().user_text;
  state.catalog = *catalog;
  window->state().ui_english = true;
  {
    // The lock covers only the build, which reads the settings directly; it is released before
    // choose_venue_option is handed the whole store.
    std::lock_guard lock(settings->mutex);
    venue::build_venue_view(*window, state, settings->settings, true);
  }
  const auto& rows = state.input_rows;
  const auto test_mic = audio_routing::DevicePreference::id("kelvra_test_mic");
  auto mic = std::find_if(rows.begin(), rows.end(),
                          [&](const venue::VenueDeviceRow& row) { return row.choice == test_mic; });
  ASSERT_NE(mic, rows.end());
  EXPECT_EQ(mic->label, "Test Microphone");
  // No cable end is offered as a room input or a speaker.
  for (const venue::VenueDeviceRows* list : {&state.input_rows, &state.output_rows}) {
    for (const venue::VenueDeviceRow& row : *list) {
      EXPECT_FALSE(row.choice.value.starts_with("kelvra_speak_cable")) << row.label;
    }
  }

  // The choice is passed as a row position. The iterator is not used after this call, which
  // receives the state that owns the rows.
  venue::choose_venue_option(*window, state, *settings, true, 0, static_cast<int>(mic - rows.begin()));

  EXPECT_EQ(saved().venue.input, test_mic);
  EXPECT_TRUE(window->state().venue_input_device_found);
  EXPECT_EQ(window->state().venue_input_device_label, "Test Microphone");
  // The selected index must lead to the same label in the list.
  EXPECT_EQ(window->state().venue_input_devices[static_cast<std::size_t>(window->state().venue_input_device_index)],
            "Test Microphone");
}

}  // namespace
}  // namespace kelvra::app::venue
