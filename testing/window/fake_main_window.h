#pragma once

#include <string>
#include <vector>

#include "api/main_window.h"
#include "testing/window/window_value_text.h"

namespace kelvra::testing {

using api::AccountRows;
using api::BoolList;
using api::CaptionRows;
using api::FloatList;
using api::IntList;
using api::LatestRecordRows;
using api::MeetingLanguageRows;
using api::RecordRows;
using api::Rect;
using api::SavedVoiceRows;
using api::Text;
using api::TextList;
using api::TranscriptRows;
using api::VenueOutputRows;

// Every member of the window with the register's start values (for a bound
// property, what its binding gives in a fresh Chinese window). Built, copied
// and destroyed out of line: done inline, every test file would compile the
// whole register's initialisation.
struct WindowState {
  WindowState();
  WindowState(const WindowState&);
  WindowState& operator=(const WindowState&);
  ~WindowState();

#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) type name = type{__VA_ARGS__};
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) type name = type{__VA_ARGS__};
#include "api/window_members.def"
};

// A MainWindow without a UI toolkit, for tests of the controller.
//
// It keeps the members in `state()` (bindings are not evaluated: a bound
// property keeps its start value until it is written), records every setter
// and function call in order, and fires callbacks when the test asks, as the
// window would: `window.callbacks().copy_to_clipboard.invoke("text")`.
// The window's functions change the members as the real window's do (a
// parity test runs both from the same states); the window's reactions to
// those changes are not run.
class FakeMainWindow final : public api::MainWindow {
 public:
  FakeMainWindow();
  ~FakeMainWindow() override;

#define KELVRA_WINDOW_FAKE_SETTER(name, type)       \
  void set_##name(type value) override {            \
    note(#name "=" + value_text(value));            \
    state_.name = std::move(value);                 \
  }
#define KELVRA_WINDOW_FAKE_GETTER(name, type) \
  type get_##name() const override { return state_.name; }
#define KELVRA_WINDOW_FAKE_None(name, type)
#define KELVRA_WINDOW_FAKE_Set(name, type) KELVRA_WINDOW_FAKE_SETTER(name, type)
#define KELVRA_WINDOW_FAKE_Get(name, type) KELVRA_WINDOW_FAKE_GETTER(name, type)
#define KELVRA_WINDOW_FAKE_SetGet(name, type) \
  KELVRA_WINDOW_FAKE_SETTER(name, type) KELVRA_WINDOW_FAKE_GETTER(name, type)
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) KELVRA_WINDOW_FAKE_##access(name, type)
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) KELVRA_WINDOW_FAKE_##access(name, type)
#include "api/window_members.def"
#undef KELVRA_WINDOW_FAKE_SETTER
#undef KELVRA_WINDOW_FAKE_GETTER
#undef KELVRA_WINDOW_FAKE_None
#undef KELVRA_WINDOW_FAKE_Set
#undef KELVRA_WINDOW_FAKE_Get
#undef KELVRA_WINDOW_FAKE_SetGet

  void invoke_open_account_settings() override;
  void invoke_open_audio_setup(int step) override;
  void invoke_start_configuration_coach() override;

  api::Theme& theme() override { return theme_; }
  api::RuntimeText& runtime_text() override { return runtime_text_; }

  using api::MainWindow::callbacks;

  WindowState& state() { return state_; }
  const WindowState& state() const { return state_; }

  // "name=value" per setter call, "name(arguments)" per function call, in
  // call order; the globals' setters appear as "Theme.dark=...",
  // "RuntimeText.english=..." and "RuntimeText.enabled=...".
  const std::vector<std::string>& record() const { return record_; }
  void clear_record() { record_.clear(); }

 private:
  class FakeTheme final : public api::Theme {
   public:
    explicit FakeTheme(FakeMainWindow& window) : window_(window) {}
    void set_dark(bool dark) override;
    bool get_dark() const override { return dark_; }

   private:
    FakeMainWindow& window_;
    bool dark_ = false;
  };

  class FakeRuntimeText final : public api::RuntimeText {
   public:
    explicit FakeRuntimeText(FakeMainWindow& window) : window_(window) {}
    void set_english(bool english) override;
    bool get_english() const override { return english_; }
    void set_enabled(bool enabled) override;
    bool get_enabled() const override { return enabled_; }

   private:
    FakeMainWindow& window_;
    bool english_ = false;
    bool enabled_ = false;
  };

  void note(std::string entry) { record_.push_back(std::move(entry)); }

  WindowState state_;
  FakeTheme theme_{*this};
  FakeRuntimeText runtime_text_{*this};
  std::vector<std::string> record_;
};

}  // namespace kelvra::testing
