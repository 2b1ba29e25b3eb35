#pragma once

// The program half of UiAppHarness, kept apart from the UI toolkit's
// headers: the controller's code uses names that Qt's keywords ("signals",
// "slots") would take.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/main_window.h"
#include "base/environment.h"
#include "platform/file_chooser.h"
#include "platform/secret_store.h"
#include "platform/user_key_gate.h"
#include "platform/url_opener.h"
#include "providers/voice_enrollment/enrollment_route.h"

namespace kelvra::app::controller {
struct MainProgram;
}

namespace kelvra::testing {

// `kelvra` started in this process up to its event loop, with the real
// window (made by the UI toolkit's factory), the audio parts on the sound
// server `pulse_server` and `browser` as the user's browser; shut down and
// released on destruction (the window's dispatcher stopped first by the
// caller, as the end of the event loop would), which also waits for the
// workers it left. Main thread, with the
// application object alive.
class UiAppProgram {
 public:
  struct Peers {
    const Environment& environment;
    const platform::SecretStore& secrets;
    // The keyring's gate the secrets wait at; none: no gate.
    platform::UserKeyGate* user_key_gate = nullptr;
    std::string pulse_server;
    std::shared_ptr<platform::UrlOpener> browser;
    // The file dialog (none: every dialog is closed) and where voice
    // creation requests go.
    std::shared_ptr<platform::FileChooser> file_chooser;
    providers::EnrollmentRoute voice_enrollment_route;
    // The program's file as the program sees it; unset: this process's.
    std::optional<std::filesystem::path> program;
    // Runs as soon as the window exists, inside the start-up.
    std::function<void(const std::shared_ptr<api::MainWindow>&)> window_made;
  };
  explicit UiAppProgram(Peers peers);
  ~UiAppProgram();
  UiAppProgram(const UiAppProgram&) = delete;
  UiAppProgram& operator=(const UiAppProgram&) = delete;

  bool started() const;
  // The window behind the controller's interface (the UI toolkit's own).
  std::shared_ptr<api::MainWindow> window() const;
  app::controller::MainProgram& program();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes the refresh token of a signed-in earlier run for the account
// service at the official origin.
bool store_refresh_token(const Environment& environment, const platform::SecretStore& secrets,
                         const std::string& refresh_token);

}  // namespace kelvra::testing
