/*
 * Runs the controller on its fixture and checks when devices are enumerated, what the first page
 * writes, and how page actions reach the settings. Enumerations go through the fixture's
 * CatalogSource, which can hold one open and counts them as they begin. A later catalog shows on
 * the page only once the manual timers advance, which tick and tick_until do. The refresh is an
 * hour away unless spawn is given a shorter one, so the build counts move on request only.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/venue/tests/venue_controller_fixture.h"

namespace kelvra::app::venue {
namespace {

using testing::VenueControllerTest;

using VenueCatalog = VenueControllerTest;

TEST_F(VenueCatalog, ABurstOfRequestsDuringAnEnumerationGivesOneMore) {
  spawn_with_catalog();
  // The hold must be set before the request, or the second enumeration could finish before the
  // burst arrives.
  catalog->set_hold(true);
  callbacks().refresh_venue_devices.invoke();
  ASSERT_TRUE(catalog->wait_for_builds(2));  // held inside the second enumeration
  // Build 1 came from the spawn and build 2 is held, so these ten requests must collapse into
  // build 3.
  for (int press = 0; press < 10; ++press) callbacks().refresh_venue_devices.invoke();
  catalog->set_hold(false);
  ASSERT_TRUE(catalog->wait_for_builds(3));
  // Ending the worker first means the count can no longer grow when it is compared with exactly 3.
  controller.reset();
  EXPECT_EQ(catalog->builds(), 3u);
}

TEST_F(VenueCatalog, ANewCatalogReachesThePageWithoutAnyAction) {
  // A 1 ms refresh lets the worker gather again by itself, so no callback is invoked in this test.
  spawn(std::chrono::milliseconds(1));
  ASSERT_TRUE(tick_until([&] { return view().catalog.outputs.size() == 3; }));
  const std::size_t rows = shown().venue_output_devices.size();
  catalog->set(workers::VenueDeviceCatalog{{testing::catalog_device("mic-1", "Room Microphone")},
                                  {testing::catalog_device("spk-1", "Speaker One")},
                                  "mic-1",
                                  "spk-1"});
  // The list also holds rows that are not devices, so the test compares the difference: three
  // speakers become one, which takes away two rows.
  EXPECT_TRUE(tick_until([&] { return shown().venue_output_devices.size() == rows - 2; }));
}

TEST_F(VenueCatalog, ReleaseEndsAWorkerWaitingForItsRefresh) {
  spawn_with_catalog();
  ASSERT_EQ(catalog->builds(), 1u);
  controller.reset();  // the refresh is an hour away: this returns only if the wait is cut short
  EXPECT_EQ(catalog->builds(), 1u);
}

TEST_F(VenueCatalog, TheFirstPageIsShownAtOnceAndEveryHandlerInstalled) {
  spawn();
  // The page's one repeating timer has the same 150 ms period that tick() advances by.
  EXPECT_EQ(timers.repeating_started(), (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(150)}));
  EXPECT_GT(writes_of("venue_input_devices"), 0u);
  auto& slots = callbacks();
  EXPECT_TRUE(slots.change_venue_setting.installed());
  EXPECT_TRUE(slots.add_venue_output.installed());
  EXPECT_TRUE(slots.set_venue_multi_output.installed());
  EXPECT_TRUE(slots.remove_venue_output.installed());
  EXPECT_TRUE(slots.change_venue_output.installed());
  EXPECT_TRUE(slots.refresh_venue_devices.installed());
  EXPECT_TRUE(slots.swap_venue_languages.installed());
  EXPECT_TRUE(slots.start_venue.installed());
  EXPECT_TRUE(slots.stop_venue.installed());
  EXPECT_TRUE(slots.main_page_changed.installed());
  EXPECT_TRUE(slots.check_venue_running.installed());
  EXPECT_TRUE(slots.export_venue_record.installed());
  EXPECT_TRUE(slots.open_venue_record.installed());
  EXPECT_TRUE(slots.save_venue_key.installed());
  EXPECT_TRUE(slots.recharge_or_sign_in.installed());
  EXPECT_TRUE(slots.normalize_venue_settings.installed());
}

TEST_F(VenueCatalog, ThePagesChoicesReachTheSettings) {
  spawn_with_catalog();
  tick();
  callbacks().change_venue_setting.invoke(2, 3);  // the Qwen row
  callbacks().set_venue_multi_output.invoke(true);
  // Turning multi-output on already creates one additional output, so this request makes the
  // second.
  callbacks().add_venue_output.invoke();
  // Copies the venue settings under their lock, since the controller shares the same record.
  const auto stored = [&] {
    std::lock_guard lock(settings->mutex);
    return settings->settings.venue;
  };
  ASSERT_TRUE(stored().multi_output);
  ASSERT_EQ(stored().additional_outputs.size(), 2u);
  callbacks().remove_venue_output.invoke(0);
  ASSERT_EQ(stored().additional_outputs.size(), 1u);
  const auto& targets = view().target_rows;
  // The row is looked up by value because the target list depends on the chosen service.
  const auto japanese = std::find_if(targets.begin(), targets.end(), [](const VenueRow& row) { return row.value == "ja"; });
  ASSERT_NE(japanese, targets.end());
  callbacks().change_venue_output.invoke(0, 4, static_cast<int>(japanese - targets.begin()));
  EXPECT_EQ(stored().additional_outputs[0].target_language, "ja");
  EXPECT_EQ(stored().provider, "qwen");
  // The in-memory record and the saved file must agree once the callbacks have returned.
  EXPECT_EQ(store.load_settings().venue, stored());
}

}  // namespace
}  // namespace kelvra::app::venue
