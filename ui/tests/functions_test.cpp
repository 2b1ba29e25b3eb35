/*
 * Calls the window's invoke functions and checks the state each leaves behind. A test sets up a
 * starting state through setters or root properties, makes the call, then reads members back by
 * name. For account settings a counting callback also shows whether a sync was asked for.
 */
#include <gtest/gtest.h>

#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

// Page and open flag change even when signed out; the sync alone depends on the sign-in.
TEST_F(WindowTest, OpenAccountSettingsSignedOutInvokesNothing) {
  int syncs = 0;
  window->on_sync_account([&] { ++syncs; });
  window->invoke_open_account_settings();
  EXPECT_EQ(window->read_member<int>("settings_page"), 3);
  EXPECT_TRUE(window->read_member<bool>("settings_open"));
  EXPECT_EQ(syncs, 0);
}

TEST_F(WindowTest, OpenAccountSettingsSignedInSynchronisesFromAnotherPage) {
  int syncs = 0;
  window->on_sync_account([&] { ++syncs; });
  window->set_signed_in(true);
  // Starting on page 1 with settings already open shows that the call switches the page itself.
  window->set_settings_page(1);
  window->set_settings_open(true);
  window->invoke_open_account_settings();
  EXPECT_EQ(window->read_member<int>("settings_page"), 3);
  EXPECT_TRUE(window->read_member<bool>("settings_open"));
  EXPECT_EQ(syncs, 1);
}

TEST_F(WindowTest, OpenAudioSetupOpensTheGuideOnlyWhereItExists) {
  window->set_signed_in(true);
  // Without is_windows the call opens nothing and drops the requested step 2, so the step stays 0.
  window->invoke_open_audio_setup(2);
  EXPECT_FALSE(window->get_audio_setup_open());
  EXPECT_EQ(window->read_member<int>("audio_setup_step"), 0);

  struct Case {
    bool cable_missing;
    int variant;
  };
  // A present cable gives variant 1, a missing one 0. Both pickers are reopened on each pass, so
  // each call has to close them again.
  for (const Case& cable : {Case{false, 1}, Case{true, 0}}) {
    window->set_is_windows(true);
    window->set_hifi_cable_missing(cable.cable_missing);
    root().setProperty("device_picker_open", true);
    root().setProperty("voice_picker_open", true);
    window->invoke_open_audio_setup(2);
    EXPECT_TRUE(window->get_audio_setup_open());
    EXPECT_EQ(window->read_member<int>("audio_setup_step"), 2);
    EXPECT_EQ(window->read_member<int>("audio_setup_cable_variant"), cable.variant);
    EXPECT_FALSE(window->read_member<bool>("device_picker_open"));
    EXPECT_FALSE(window->read_member<bool>("voice_picker_open"));
  }
}

TEST_F(WindowTest, StartConfigurationCoachOpensTheCoachAtItsFirstStep) {
  window->set_signed_in(true);
  root().setProperty("coach_step", 2);
  window->invoke_start_configuration_coach();
  EXPECT_TRUE(window->read_member<bool>("coach_visible"));
  EXPECT_EQ(window->read_member<int>("coach_step"), 0);
}

}  // namespace
}  // namespace kelvra::ui
