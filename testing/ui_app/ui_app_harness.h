#pragma once

#include <QPoint>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/environment.h"
#include "platform/fake/fake_file_chooser.h"
#include "platform/linux/keyring_user_key_gate.h"
#include "platform/linux/user_key_secret_store.h"
#include "testing/fake_capture/fake_capture_program.h"
#include "testing/fake_voice_services.h"
#include "testing/keyring/declining_prompter.h"
#include "testing/keyring/private_secret_service.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/scripted_browser.h"
#include "testing/temporary_folder.h"
#include "testing/ui_app/fake_account_service.h"

namespace kelvra::app::controller {
struct MainProgram;
}
namespace kelvra::ui {
class QtMainWindow;
}

namespace kelvra::testing {

using namespace std::chrono_literals;

class UiAppProgram;

// The whole program in this process with its real window on Qt's offscreen
// platform, for flows driven as a user would: the start-up and shut-down of
// `kelvra` (start_main_program / shut_down_main_program, the two halves of
// run_kelvra), a data folder and user key folder of its own (APPDATA,
// XDG_DATA_HOME), a PulseAudio daemon of its own, the account service faked
// on a local TLS server (`account`), `browser` as the user's browser, the
// voice creation services on another (`voices`), and `file_chooser` as the
// file dialog.
// The test runs the event loop only inside the waits and input calls below.
// One program per harness; the application object stays for the process.
// The controller's headers do not go with Qt's in one file (Qt's keywords
// take names they use): reach the program through `program()` in a file
// of its own, or through the window. Main thread only.
class UiAppHarness {
 public:
  struct Options {
    PrivatePulseOptions pulse{};
    // The program's file as the program sees it. Unset: this test program,
    // with the fake capture program named by KELVRA_AUDIO_HOST; set: the
    // capture program and the driver setup are found beside it.
    std::optional<std::filesystem::path> program{};
    // The user key in a keyring of the test's own (a private Secret
    // Service) whose login keyring is locked at start and whose unlock
    // prompt never answers (a prompter of the test's own that leaves every
    // prompt open): the window says so after 300 ms. A token seeded before
    // start is sealed while it is still unlocked.
    bool unanswered_keyring = false;
  };
  UiAppHarness() : UiAppHarness(Options{}) {}
  explicit UiAppHarness(Options options);
  ~UiAppHarness();
  UiAppHarness(const UiAppHarness&) = delete;
  UiAppHarness& operator=(const UiAppHarness&) = delete;

  // Writes the refresh token a signed-in earlier run would have left.
  void seed_token(const std::string& refresh_token = "refresh-0");
  // Writes the settings of a user who went through the first-run wizard on
  // an earlier run, so the wizard does not cover the window, with
  // `more_settings` (TOML lines) after it; before start.
  void seed_onboarding_complete(const std::string& more_settings = "");
  // Starts the program and shows the window; the account check may still run.
  void start();
  // seed_token, start, and waits until the start-up refresh signed in.
  void start_signed_in();
  // Starts signed out (no token) and waits until start-up is complete and
  // the account check is over.
  void start_signed_out();

  // The window's register members, by name; UI thread.
  QVariant member(const char* name) const;
  void set_member(const char* name, const QVariant& value);
  // Calls a function of the root, as a screen would (the window's own
  // callbacks such as "open_phone_link" included).
  void call(const char* function, const QVariantList& arguments = {});

  // The value of member `name` now and every value it takes from now on,
  // in order (also one that lasts less than a wait's poll).
  class MemberRecord {
   public:
    explicit MemberRecord(QJSValue seen) : seen_(std::move(seen)) {}
    QVariantList values() const { return seen_.toVariant().toList(); }
    bool saw(const QVariant& value) const { return values().contains(value); }

   private:
    QJSValue seen_;
  };
  MemberRecord record(const char* name);

  // Runs the event loop until `done` holds; false after `limit`.
  bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s);
  bool wait_member(const char* name, const QVariant& value, std::chrono::milliseconds limit = 30s);

  // The first visible item named `object_name` in the window, or null.
  QQuickItem* item(const QString& object_name) const;
  // Waits until it is there and visible; null after the limit.
  QQuickItem* wait_item(const QString& object_name, std::chrono::milliseconds limit = 30s);
  // A left click at the item's centre (at `at` in its own coordinates).
  void click(QQuickItem* item, std::optional<QPointF> at = std::nullopt);
  bool click(const QString& object_name);
  // Key presses to whatever has the keyboard focus.
  void type(const QString& text);
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  QQuickWindow& window() const;
  QObject& root() const;
  app::controller::MainProgram& program();
  const std::filesystem::path& data_folder() const { return data_.path(); }
  const PrivatePulseDaemon& pulse() const { return pulse_; }

  FakeAccountService account;
  ScriptedBrowser browser;
  FakeVoiceServices voices;
  std::shared_ptr<platform::FakeFileChooser> file_chooser = std::make_shared<platform::FakeFileChooser>();
  FakeEnvironment environment;

 private:
  Options options_;
  PrivatePulseDaemon pulse_{options_.pulse};
  std::optional<ScopedPulseServer> pulse_server_;
  TemporaryFolder data_;
  std::optional<PrivateSecretService> keyring_;
  std::optional<SilentPrompter> prompter_;
  std::optional<platform::KeyringUserKeyGate> gate_;
  std::optional<platform::UserKeySecretStore> secrets_;
  FakeCaptureProgram capture_{KELVRA_FAKE_CAPTURE};
  std::unique_ptr<UiAppProgram> program_;
  std::shared_ptr<ui::QtMainWindow> window_;
};

// The text an item shows; empty when there is no item.
inline std::string text_of(QQuickItem* item) {
  return item ? item->property("text").toString().toStdString() : "";
}

}  // namespace kelvra::testing
