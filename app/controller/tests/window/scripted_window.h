#pragma once

// The main routine in the test's process with the real window offscreen,
// signed in at a local account service over TLS: what the window tests
// share.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "api/service_origins.h"
#include "app/account/account_service.h"
#include "app/account/token_store.h"
#include "app/controller/tests/device/startup_harness.h"
#include "app/store/settings_store.h"
#include "providers/provider_factory.h"
#include "testing/fake_doubao_server.h"
#include "testing/http_test_server.h"
#include "testing/result_assertions.h"
#include "testing/test_certificates.h"
// Qt's keyword macros after the project's headers, which use the words.
#include <QCoreApplication>
#include <QJSValue>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "ui/main_window_factory.h"
#include "ui/qt_main_window.h"
#include "ui/qt_ui_timers.h"
#include "ui/ui_application.h"
#include "ui/window_presenting.h"

namespace kelvra::app::controller {

inline constexpr int generous_ms = 30'000;

// The real window and its toolkit, with a script the test runs on the UI
// thread once the event loop runs; the window closes when it ends.
class ScriptedWindow final : public ProgramWindow {
 public:
  using Script = std::function<void(ui::QtMainWindow&)>;

  ScriptedWindow(std::unique_ptr<ui::UiApplication> application, std::shared_ptr<ui::QtMainWindow> window,
                 Script script)
      : application_(std::move(application)), window_(std::move(window)), script_(std::move(script)) {}

  std::shared_ptr<api::MainWindow> window() const override { return window_; }
  std::shared_ptr<api::UiDispatcher> dispatcher() const override { return window_->dispatcher(); }
  api::UiTimers& timers() override { return timers_; }
  platform::ShowOutcome present(const platform::ShowRequest& launch) override { return ui::present_window(window_->quick_window(), launch); }
  Status run() override {
    QTimer::singleShot(0, &window_->quick_window(), [this] {
      script_(*window_);
      window_->quick_window().close();
      QCoreApplication::quit();
    });
    return window_->run();
  }

 private:
  std::unique_ptr<ui::UiApplication> application_;  // goes last
  std::shared_ptr<ui::QtMainWindow> window_;
  ui::QtUiTimers timers_;
  Script script_;
};

inline WindowToolkit offscreen_toolkit(const Environment& environment, ScriptedWindow::Script script) {
  static int argc = 1;
  static char program_name[] = "kelvra";
  static char* argv[] = {program_name, nullptr};
  return WindowToolkit{
      .create_window = [&environment, script]() -> Result<std::unique_ptr<ProgramWindow>> {
        auto application = ui::UiApplication::start(argc, argv, environment, ui::UiApplication::Platform::Offscreen);
        if (!application) return fail(std::move(error_of(application)));
        auto window = ui::create_qt_main_window();
        if (!window) return fail(std::move(error_of(window)));
        return std::unique_ptr<ProgramWindow>(
            std::make_unique<ScriptedWindow>(std::move(value_of(application)), std::move(value_of(window)), script));
      },
      .select_translation_language = ui::select_translation_language,
      .file_chooser = nullptr,
      .clipboard = nullptr,
  };
}

// Calls a function of the window's root from script, as a control does.
inline void press(ui::QtMainWindow& window, const char* function) {
  QJSValue root = window.engine().newQObject(&window.root());
  QJSValue result = root.property(function).callWithInstance(root);
  EXPECT_FALSE(result.isError()) << function << ": " << result.toString().toStdString();
}

// The user in another window, then back in Kelvra's: the window's own
// activation, as the platform reports it, reaches the root.
inline void leave_and_come_back(ui::QtMainWindow& window) {
  QWindow other;
  other.resize(120, 80);
  other.show();
  other.requestActivate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return other.isActive() && !window.quick_window().isActive(); }, generous_ms));
  other.close();
  window.quick_window().requestActivate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.quick_window().isActive(); }, generous_ms));
}

inline std::string status_of(ui::QtMainWindow& window) {
  return "status \"" + window.get_status_text() + "\", notice \"" + window.read_member<std::string>("notice_text") +
         "\"";
}

// What a user signed in at `account` answers (the test's CA trusted, the
// service origins pointed at it), for a saved sign-in's refresh.
inline void serve_saved_sign_in(kelvra::testing::HttpTestServer& account) {
  EXPECT_TRUE(api::replace_service_origins({account.url("localhost"), account.url("localhost"), "rci_"}));
  account.reply("POST", "/v1/auth/refresh", {200, kelvra::testing::token_response_body("access-1", "refresh-2", 3600)});
  account.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1")});
  account.reply("GET", "/v1/auth/capabilities", {200, R"({"google":true,"sms":true})"});
}

// Settings of a user who translates their own voice from the test
// microphone with a personal Doubao key, in Chinese, past the onboarding.
inline store::Settings speak_with_doubao_settings() {
  store::Settings settings;
  settings.provider = "doubao";
  settings.access_mode = store::AccessMode::PersonalKey;
  settings.access_mode_user_selected = true;
  settings.mic_source = audio_routing::DevicePreference::id("kelvra_test_mic");
  settings.listen_source = store::ListenSourceSetting::off();
  settings.listen_source_user_selected = true;
  settings.ui_language = "zh";
  settings.onboarding_complete = true;
  return settings;
}

// Saves `settings`, the Doubao key and the sign-in the program reads at start.
inline void save_signed_in_user(StartupHarness& harness, const store::Settings& settings) {
  harness.environment.set("KELVRA_DOUBAO_API_KEY", "doubao-key");
  ASSERT_TRUE(store::SettingsStore(harness.environment).save_settings(settings).ok());
  auto service =
      account::create_account_service({harness.environment, harness.secrets, Clock::system(), Timings::defaults()});
  ASSERT_TRUE(service.ok());
  ASSERT_TRUE(account::store_token_file(harness.environment, harness.secrets, service->base_url(), "refresh-1"));
}

// A user signed in at `account` who speaks with Doubao (the two above).
inline void sign_in_to_speak_with_doubao(StartupHarness& harness, kelvra::testing::HttpTestServer& account) {
  serve_saved_sign_in(account);
  save_signed_in_user(harness, speak_with_doubao_settings());
}

// Every provider the program makes talks to `doubao`.
inline session::ProviderFactory pointed_at(const kelvra::testing::FakeDoubaoServer& doubao) {
  return [&doubao](providers::ProviderKind kind, const providers::EnvProviderKeys& keys,
                   const providers::ProviderOptions& options) {
    auto pointed = options;
    pointed.endpoint_override = doubao.url("/api/v4/ast/v2/translate");
    return providers::create_provider(kind, keys, pointed);
  };
}

}  // namespace kelvra::app::controller
