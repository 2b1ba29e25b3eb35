/*
 * Runs the program's real start and shut-down functions with peers supplied by the test, and keeps
 * what they use together in one State. During the start, the create_window callback makes the real
 * window, stores it in State, announces it through window_made and returns it wrapped in a
 * HarnessWindow. The destructor takes things down in a fixed order and then waits for worker jobs
 * while the peers still exist. A separate helper stores a refresh token the way the account code
 * does, for use before a start.
 */
#include "testing/ui_app/ui_app_program.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/account/account_service.h"
#include "app/account/token_store.h"
#include "app/controller/run_kelvra.h"
#include "app/window/ui_worker.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/route_registry.h"
#include "audio/audio_controller.h"
#include "platform/linux/pulse_cable_driver.h"
#include "ui/main_window_factory.h"
#include "ui/qt_clipboard.h"

namespace kelvra::testing {
namespace {

// The real window as the main routine drives it; the test's waits run its
// event loop, so `run` has nothing to do.
class HarnessWindow final : public app::controller::ProgramWindow {
 public:
  explicit HarnessWindow(std::shared_ptr<ui::UiWindow> window) : window_(std::move(window)) {}

  std::shared_ptr<api::MainWindow> window() const override { return window_->window(); }
  std::shared_ptr<api::UiDispatcher> dispatcher() const override { return window_->dispatcher(); }
  api::UiTimers& timers() override { return window_->timers(); }
  Status run() override { return {}; }
  platform::ShowOutcome present(const platform::ShowRequest& launch) override { return window_->present(launch); }

 private:
  std::shared_ptr<ui::UiWindow> window_;
};

}  // namespace

// Declaration order matters: peers is initialised before cables, whose initialiser reads
// peers.pulse_server because given has been moved from by then. On destruction the order reverses,
// so the program and window go before the parts and peers.
struct UiAppProgram::State {
  explicit State(Peers given)
      : peers(std::move(given)), cables(platform::PulseClient(peers.pulse_server)) {}

  Peers peers;
  audio_routing::AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  // Optional because it is filled after State exists: its create_window callback needs a reference
  // to the finished State.
  std::optional<app::controller::StartupParts> parts;
  // Kept past the program so the window goes last, as in the program.
  std::shared_ptr<ui::UiWindow> window;
  std::unique_ptr<app::controller::MainProgram> program;
};

// A failed start leaves program or window null instead of throwing from here, so callers ask
// started() first. The callback's reference points at the heap-held State and stays valid after
// this constructor returns.
UiAppProgram::UiAppProgram(Peers peers) : state_(std::make_unique<State>(std::move(peers))) {
  State& state = *state_;
  state.parts.emplace(app::controller::StartupParts{
      .toolkit = {.create_window = [&state]() -> Result<std::unique_ptr<app::controller::ProgramWindow>> {
                    auto made = ui::create_main_window();
                    if (!made) return fail(std::move(made.error()));
                    // Stored before window_made runs and before the wrapper is made, so State and
                    // HarnessWindow share one window. On the error path above it stays null and
                    // started() is false.
                    state.window = std::move(made.value());
                    if (state.peers.window_made) state.peers.window_made(state.window->window());
                    return std::unique_ptr<app::controller::ProgramWindow>(std::make_unique<HarnessWindow>(state.window));
                  },
                  .select_translation_language = ui::select_translation_language,
                  .file_chooser = state.peers.file_chooser,
                  .clipboard = std::make_shared<ui::QtClipboard>()},
      .environment = state.peers.environment,
      .secrets = state.peers.secrets,
      .user_key_gate = state.peers.user_key_gate,
      .routing = {state.controllers, state.routes, state.cables},
      .url_opener = state.peers.browser,
      .voice_enrollment_route = state.peers.voice_enrollment_route,
      .own_pid = 4242,
      .list_audio_devices = [] { return 0; },
  });
  // Set just when the test names a program file; the closure holds its own copy of the path.
  if (state.peers.program) state.parts->program_path = [program = *state.peers.program] { return std::optional(program); };
  state.program = app::controller::start_main_program({"kelvra"}, *state.parts);
}

// Also runs after a failed start, hence the null test. State is destroyed after this body, so jobs
// still finishing during the wait of up to 60 s can use the peers it holds.
UiAppProgram::~UiAppProgram() {
  if (state_->program) app::controller::shut_down_main_program(*state_->program);
  state_->program.reset();
  state_->window.reset();
  if (!app::window::wait_for_worker_jobs(std::chrono::seconds(60))) ADD_FAILURE() << "a worker outlived the program";
}

bool UiAppProgram::started() const { return state_->program && state_->window; }
std::shared_ptr<api::MainWindow> UiAppProgram::window() const { return state_->window->window(); }
app::controller::MainProgram& UiAppProgram::program() { return *state_->program; }

// The account service is created just to learn the base URL that the token is stored with. A
// service that could not be created gives false before its URL is read, and so does a failed
// write.
bool store_refresh_token(const Environment& environment, const platform::SecretStore& secrets,
                         const std::string& refresh_token) {
  const app::account::AccountContext context{environment, secrets, Clock::system(), Timings::defaults()};
  auto service = app::account::create_account_service(context);
  return service.ok() && app::account::store_token_file(environment, secrets, service->base_url(), refresh_token).ok();
}

}  // namespace kelvra::testing
