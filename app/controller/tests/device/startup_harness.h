#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/controller/run_kelvra.h"
#include "app/window/ui_worker.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/route_registry.h"
#include "audio/audio_controller.h"
#include "base/log.h"
#include "platform/linux/pulse_cable_driver.h"
#include "platform/linux/user_key_secret_store.h"
#include "testing/fake_capture/fake_capture_program.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::controller {

// The window host of the tests: the fake window, a dispatcher and timers
// the test drives, and an event loop that is whatever the test runs.
class FakeProgramWindow final : public ProgramWindow {
 public:
  FakeProgramWindow(std::shared_ptr<kelvra::testing::FakeMainWindow> window,
                    std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher, api::UiTimers& timers,
                    std::function<Status()> loop)
      : window_(std::move(window)), dispatcher_(std::move(dispatcher)), timers_(timers), loop_(std::move(loop)) {}

  std::shared_ptr<api::MainWindow> window() const override { return window_; }
  std::shared_ptr<api::UiDispatcher> dispatcher() const override { return dispatcher_; }
  api::UiTimers& timers() override { return timers_; }
  Status run() override { return loop_ ? loop_() : Status(); }
  platform::ShowOutcome present(const platform::ShowRequest&) override {  // nothing is on a screen
    return platform::ShowOutcome::Shown;
  }

 private:
  std::shared_ptr<kelvra::testing::FakeMainWindow> window_;
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher_;
  api::UiTimers& timers_;
  std::function<Status()> loop_;
};

// Everything run_kelvra is built from, for one test: a data folder of its
// own, the fake capture program listing no application, an audio
// controller and cable driver on the PulseAudio the test points at, the
// fake window, and the session thread started for real with its inputs kept
// for the test to look at.
class StartupHarness {
 public:
  explicit StartupHarness(std::optional<std::string> pulse_server = std::nullopt)
      : cables_(pulse_server ? platform::PulseClient(*pulse_server) : platform::PulseClient()) {
    environment.set("APPDATA", data.path().string());
    environment.set("XDG_DATA_HOME", (data.path() / "keys").string());
    environment.set("KELVRA_AUDIO_HOST", capture.path().string());
    capture.prints("[]");
    dispatcher->start();
  }
  ~StartupHarness() {
    // Workers (the start-up refresh) use the environment and secret store.
    EXPECT_TRUE(window::wait_for_worker_jobs(std::chrono::seconds(60)));
    dispatcher->stop();
  }

  StartupParts parts() {
    StartupParts made{
        .toolkit = {.create_window = [this]() -> Result<std::unique_ptr<ProgramWindow>> {
                      if (window_refusal) return fail(*window_refusal);
                      return std::unique_ptr<ProgramWindow>(
                          std::make_unique<FakeProgramWindow>(window, dispatcher, timers, loop));
                    },
                    .select_translation_language = [](std::string_view) { return Status(); },
                    .file_chooser = nullptr,
                    .clipboard = nullptr},
        .environment = environment,
        .secrets = secrets,
        .timings = timings,
        .routing = {controllers, routes, cables_},
        .start_session_thread =
            [this](session::MeetingSessionInputs inputs, Sender<std::monostate> confirmation) {
              session_settings = inputs.settings;
              session_keys = inputs.personal_keys;
              session_history = inputs.history;
              if (start_session_thread) start_session_thread(std::move(inputs), std::move(confirmation));
            },
        .url_opener = nullptr,
        .voice_enrollment_route = {},
        .own_pid = 4242,
        .list_audio_devices = [] { return 7; },
    };
    made.user_key_gate = user_key_gate;
    if (listen_capture) made.listen_capture = listen_capture;
    if (spawn_audio_catalog) made.spawn_audio_catalog = spawn_audio_catalog;
    if (spawn_venue_catalog) made.spawn_venue_catalog = spawn_venue_catalog;
    if (program_path) made.program_path = program_path;
    return made;
  }

  // Start-up to the event loop.
  std::unique_ptr<MainProgram> start(std::vector<std::string> arguments = {"kelvra"}) {
    parts_.emplace(parts());
    return start_main_program(std::move(arguments), *parts_);
  }

  kelvra::testing::WindowState& shown() { return window->state(); }
  bool recorded(const std::string& entry) const {
    const auto& record = window->record();
    return std::find(record.begin(), record.end(), entry) != record.end();
  }
  std::vector<std::string> lines(log::Stream stream, std::string_view prefix = "") const {
    return capture_lines.matching(stream, prefix);
  }
  // Runs posted continuations until `done` holds (generous deadline).
  bool drain_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (dispatcher->run_pending() == 0) std::this_thread::yield();
    }
    return true;
  }
  // The same with the window's timers running, `step` of their time per turn.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      dispatcher->run_pending();
      timers.advance(step);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  log::Capture capture_lines;
  kelvra::testing::TemporaryFolder data;
  FakeEnvironment environment;
  platform::UserKeySecretStore secrets{environment};
  kelvra::testing::FakeCaptureProgram capture{KELVRA_FAKE_CAPTURE};
  std::shared_ptr<Timings> timings = std::make_shared<Timings>();
  audio_routing::AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  audio_routing::WindowsRouteRegistry routes;

  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher =
      std::make_shared<kelvra::testing::ManualDispatcher>();
  kelvra::testing::ManualTimers timers;
  std::function<Status()> loop;
  std::optional<Error> window_refusal;
  SessionThreadStart start_session_thread = app::session::start_session_thread;  // empty: never started
  ListenCaptureFactory listen_capture;  // empty: the real one
  AudioCatalogStart spawn_audio_catalog;  // empty: the real one
  VenueStart spawn_venue_catalog;         // empty: the real one
  std::function<std::optional<std::filesystem::path>()> program_path;  // empty: the test's own
  platform::UserKeyGate* user_key_gate = nullptr;  // none: the keys are read before the window

  // What the session thread was given.
  std::shared_ptr<store::SharedSettings> session_settings;
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> session_keys;
  std::shared_ptr<history::SharedSessionHistory> session_history;

 private:
  platform::PulseCableDriver cables_;
  std::optional<StartupParts> parts_;
};

}  // namespace kelvra::app::controller
