/*
 * Stands in for the window's own functions: each one records its call first, then changes the
 * stored state as far as its conditions allow, and some then fire a callback to the controller.
 * The theme and text globals write to the same record, so calls across all of them keep one order.
 */
#include "testing/window/fake_main_window.h"

namespace kelvra::testing {

WindowState::WindowState() = default;
WindowState::WindowState(const WindowState&) = default;
WindowState& WindowState::operator=(const WindowState&) = default;
WindowState::~WindowState() = default;

FakeMainWindow::FakeMainWindow() = default;
FakeMainWindow::~FakeMainWindow() = default;

void FakeMainWindow::invoke_open_account_settings() {
  note("open_account_settings()");
  state_.settings_page = 3;
  state_.settings_open = true;
  // Fired after the page is set and open, so a handler that looks at the state finds the settings
  // already showing.
  if (state_.signed_in) callbacks().sync_account.invoke();
}

void FakeMainWindow::invoke_open_audio_setup(int step) {
  note("open_audio_setup(" + value_text(step) + ")");
  // The call is in the record even when this return leaves the state untouched.
  if (!state_.is_windows) return;
  state_.audio_setup_step = step;
  state_.audio_setup_cable_variant = state_.hifi_cable_missing ? 0 : 1;
  state_.device_picker_open = false;
  state_.voice_picker_open = false;
  state_.audio_setup_open = true;
}

namespace {

// The window's bindings the coach's test reads.
bool session_active(const WindowState& state) {
  if (api::is_page(state.active_page, api::MainPage::Venue)) return state.venue_running;
  return state.translation_running || api::start_waits_for_audio(state.meeting_start_state);
}

// On the venue page captions count only while the session is still starting; elsewhere a failed
// session keeps its rows showing.
bool captions_shown(const WindowState& state) {
  if (api::is_page(state.active_page, api::MainPage::Venue)) {
    return state.venue_running && state.venue_starting && !state.venue_caption_rows.empty();
  }
  const bool failed = state.session_phase == static_cast<int>(api::SessionPhase::Failed);
  return (state.translation_running || failed) && !state.caption_rows.empty();
}

}  // namespace

void FakeMainWindow::invoke_start_configuration_coach() {
  note("start_configuration_coach()");
  // An open dialog, a session or visible captions keep the coach away, and then the callback isn't
  // fired either.
  if (!state_.signed_in || session_active(state_) || state_.venue_running || state_.onboarding_open ||
      state_.settings_open || state_.sign_in_dialog_open || state_.audio_setup_open || state_.driver_setup_open ||
      captions_shown(state_))
    return;
  state_.coach_visible = true;
  callbacks().configuration_coach_shown.invoke();
}

void FakeMainWindow::FakeTheme::set_dark(bool dark) {
  window_.note("Theme.dark=" + value_text(dark));
  dark_ = dark;
}

void FakeMainWindow::FakeRuntimeText::set_english(bool english) {
  window_.note("RuntimeText.english=" + value_text(english));
  english_ = english;
}

void FakeMainWindow::FakeRuntimeText::set_enabled(bool enabled) {
  window_.note("RuntimeText.enabled=" + value_text(enabled));
  enabled_ = enabled;
}

}  // namespace kelvra::testing
