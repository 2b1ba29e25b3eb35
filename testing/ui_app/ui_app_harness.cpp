/*
 * Assembles the program with its test-side peers, starts it in this process and drives its window
 * with synthetic mouse and key events. The constructor prepares the sound server, environment and
 * secret store, the seed functions write what an earlier run would have left, and start hands all
 * of it to UiAppProgram and takes window_ from there. The functions that read members, find items
 * or send input go through window_, so they need a successful start first. Waits poll inside a
 * local event loop, which lets the program's UI work proceed between test steps.
 */
#include "testing/ui_app/ui_app_harness.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJSEngine>
#include <QQmlProperty>
#include <QTest>
#include <QTimer>

#include "base/check.h"
#include "testing/ui_app/ui_app_program.h"
#include "ui/qt_main_window.h"
#include "ui/quit_signals.h"
#include "ui/ui_application.h"

namespace kelvra::testing {
namespace {

// One application object for the whole test process, made on first use on
// the offscreen platform and never destroyed (one per process).
void ensure_application() {
  // Static storage, because Qt keeps using argc and argv for as long as the application object
  // lives.
  static int argc = 1;
  static char name[] = "kelvra-ui-app";
  static char* argv[] = {name, nullptr};
  static ui::UiApplication* application = [] {
    // The application watches the program's quit signals, as in `kelvra`.
    ui::install_quit_signal_handlers();
    auto started = ui::UiApplication::start(argc, argv, Environment::system(), ui::UiApplication::Platform::Offscreen);
    KELVRA_CHECK(started.ok(), "the offscreen application");
    return started.value().release();
  }();
  (void)application;
}

// Depth-first search in child order, a parent before its children. A hidden item ends the search
// of its whole subtree, so a hidden page with the same object name does not shadow the visible
// one.
QQuickItem* find_visible(QQuickItem* item, const QString& object_name) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (item->objectName() == object_name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = find_visible(child, object_name)) return found;
  }
  return nullptr;
}

}  // namespace

// Problems are reported with ADD_FAILURE because gtest's ASSERT macros cannot return from a
// constructor; construction goes on after one.
UiAppHarness::UiAppHarness(Options options) : options_(std::move(options)) {
  ensure_application();
  if (!pulse_.running()) ADD_FAILURE() << "no private sound server: " << pulse_.log();
  pulse_server_.emplace(pulse_.server());
  environment.set("APPDATA", data_.path().string());
  environment.set("XDG_DATA_HOME", (data_.path() / "keys").string());
  if (options_.unanswered_keyring) {
    // The daemon's own wait for a prompter that never takes its name ends
    // at 25 s and dismisses the prompt; this prompter keeps it open.
    keyring_.emplace(data_.path() / "keyring", SecretServiceSetup{});
    prompter_.emplace(keyring_->address());
    environment.set("DBUS_SESSION_BUS_ADDRESS", keyring_->address());
    // GLib finds the bus in the process's environment (one case per process).
    ::setenv("DBUS_SESSION_BUS_ADDRESS", keyring_->address().c_str(), 1);
    // Made before the secret store, which is handed a pointer to it. Members are destroyed in
    // reverse order of declaration, so the store also goes before the gate.
    gate_.emplace(environment, platform::KeyringUserKeyGate::default_recheck,
                  platform::KeyringUserKeyGate::default_stop_wait, 300ms);
    secrets_.emplace(environment, &*gate_);
  } else {
    secrets_.emplace(environment);
  }
  if (!options_.program) environment.set("KELVRA_AUDIO_HOST", capture_.path().string());
  capture_.prints("[]");
}

UiAppHarness::~UiAppHarness() {
  // Requests held at the service would keep their workers waiting.
  account.release_all();
  // Null when start was not called or failed before it took the window.
  if (window_) {
    window_->dispatcher()->set_running(false);
    window_->quick_window().hide();
  }
  // The harness gives up its share before the program goes; a share still held here would keep the
  // window alive past the program's own teardown.
  window_.reset();
  // Also waits for the workers, which use the environment, the secret
  // store and the browser.
  program_.reset();
}

// A failed ASSERT returns from this function alone, not from the test. A test that must stop on it
// wraps the call in ASSERT_NO_FATAL_FAILURE.
void UiAppHarness::seed_token(const std::string& refresh_token) {
  ASSERT_TRUE(store_refresh_token(environment, *secrets_, refresh_token));
}

// Each call replaces the file, so a second call drops the first one's settings. In more_settings,
// top-level keys must precede any table header: TOML would read an access_mode line placed after
// "[venue]" as part of that table.
void UiAppHarness::seed_onboarding_complete(const std::string& more_settings) {
  std::filesystem::create_directories(data_folder() / "Kelvra");
  std::ofstream(data_folder() / "Kelvra" / "settings.toml") << "onboarding_complete = true\n" << more_settings;
}

void UiAppHarness::start() {
  ASSERT_FALSE(program_) << "one start per harness";
  // Locked this late because a token seeded earlier has to be sealed while the login keyring is
  // still open.
  if (keyring_) {
    ASSERT_TRUE(keyring_->lock_login());
  }
  program_ = std::make_unique<UiAppProgram>(UiAppProgram::Peers{
      .environment = environment,
      .secrets = *secrets_,
      .user_key_gate = gate_ ? &*gate_ : nullptr,
      .pulse_server = pulse_.server(),
      // The browser lives as long as the harness, after every worker.
      .browser = std::shared_ptr<platform::UrlOpener>(&browser.opener(), [](platform::UrlOpener*) {}),
      .file_chooser = file_chooser,
      .voice_enrollment_route = {voices.service_host()},
      .program = options_.program,
      // The test runs the event loop inside its own waits, never through
      // the window's run(): posts run from the window's creation on.
      .window_made =
          [](const std::shared_ptr<api::MainWindow>& made) {
            // Runs inside the UiAppProgram constructor, when program_ and window_ are not set yet,
            // so it works from its argument.
            if (auto window = std::dynamic_pointer_cast<ui::QtMainWindow>(made)) window->dispatcher()->set_running(true);
          },
  });
  // Checked before window() is called, which dereferences the window without a test of its own.
  ASSERT_TRUE(program_->started());
  window_ = std::dynamic_pointer_cast<ui::QtMainWindow>(program_->window());
  ASSERT_TRUE(window_) << "the window is the UI toolkit's";
  window_->quick_window().show();
  // Keys go to the active window only.
  window_->quick_window().requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(static_cast<QWindow*>(&window_->quick_window())));
  ASSERT_TRUE(wait_member("startup_complete", true));
}

app::controller::MainProgram& UiAppHarness::program() { return program_->program(); }

void UiAppHarness::start_signed_in() {
  seed_token();
  start();
  // Both members are read in the same poll, so a sign-in seen while the account check still runs
  // does not end the wait.
  ASSERT_TRUE(wait_until([&] {
    return member("signed_in").toBool() && !member("account_check_pending").toBool();
  })) << "the start-up refresh did not sign in";
}

void UiAppHarness::start_signed_out() {
  start();
  ASSERT_TRUE(wait_member("account_check_pending", false));
  ASSERT_FALSE(member("signed_in").toBool());
}

QVariant UiAppHarness::member(const char* name) const {
  QVariant value = QQmlProperty::read(&root(), QString::fromUtf8(name));
  // A QML var property can read as a QJSValue wrapper. Unwrapping it gives callers a plain value,
  // which the comparison in wait_member relies on.
  if (value.userType() == qMetaTypeId<QJSValue>()) value = value.value<QJSValue>().toVariant();
  return value;
}

void UiAppHarness::set_member(const char* name, const QVariant& value) {
  ASSERT_TRUE(QQmlProperty::write(&root(), QString::fromUtf8(name), value)) << name;
}

// The function is looked up on the root and called with the root as its this object. A script
// exception comes back as an error value and is turned into a nonfatal failure here.
void UiAppHarness::call(const char* function, const QVariantList& arguments) {
  QJSEngine& engine = window_->engine();
  QJSValue object = engine.newQObject(&root());
  QJSValueList values;
  for (const QVariant& argument : arguments) values.push_back(engine.toScriptValue(argument));
  const QJSValue result = object.property(QString::fromUtf8(function)).callWithInstance(object, values);
  EXPECT_FALSE(result.isError()) << function << ": " << result.toString().toStdString();
}

// The script returns an array that its change handler keeps appending to, and the record holds
// that same array, so values() also shows later changes. A member at 0 when recorded that then
// goes to 1 and 2 gives 0, 1, 2.
UiAppHarness::MemberRecord UiAppHarness::record(const char* name) {
  QJSEngine& engine = window_->engine();
  const QJSValue recorder = engine.evaluate(QStringLiteral(
      "(function (target, name) {"
      "  var seen = [target[name]];"
      "  target[name + 'Changed'].connect(function () { seen.push(target[name]) });"
      "  return seen;"
      "})"));
  const QJSValue seen = recorder.call({engine.newQObject(&root()), QString::fromUtf8(name)});
  EXPECT_FALSE(seen.isError()) << name << ": " << seen.toString().toStdString();
  return MemberRecord(seen);
}

// Tests the condition at once, then every 5 ms, so up to about 6000 times within the default 30 s.
// The condition must therefore tolerate repeated calls. When it holds at the first test, no events
// are processed.
bool UiAppHarness::wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (done()) return true;
  QEventLoop loop;
  bool held = false;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) {
      held = true;
      loop.quit();
    }
  });
  // The loop is the timer's context object, so a timeout still pending when the wait ends early is
  // dropped with the loop.
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  check.start(5);
  loop.exec();
  // held keeps a success seen by a poll even if the state changes again before the loop returns;
  // the last call catches a condition that came true after the final poll.
  return held || done();
}

// A timeout already reports the member's current value as a nonfatal failure; the caller still
// needs ASSERT_TRUE to stop the test.
bool UiAppHarness::wait_member(const char* name, const QVariant& value, std::chrono::milliseconds limit) {
  const bool held = wait_until([&] { return member(name) == value; }, limit);
  if (!held) ADD_FAILURE() << name << " is " << member(name).toString().toStdString();
  return held;
}

QQuickItem* UiAppHarness::item(const QString& object_name) const {
  return find_visible(window().contentItem(), object_name);
}

// The pointer is the one found by the last poll. It does not own the item, so look it up again
// after a step that may rebuild the page.
QQuickItem* UiAppHarness::wait_item(const QString& object_name, std::chrono::milliseconds limit) {
  QQuickItem* found = nullptr;
  wait_until([&] { return (found = item(object_name)) != nullptr; }, limit);
  if (found == nullptr) ADD_FAILURE() << "no visible item " << object_name.toStdString();
  return found;
}

void UiAppHarness::click(QQuickItem* target, std::optional<QPointF> at) {
  ASSERT_NE(target, nullptr);
  // What a screen queued for later (a focus move once it is shown) happens
  // before a user could click.
  QCoreApplication::processEvents();
  // The point is in the item's coordinates until mapToScene turns it into window coordinates: a
  // 120 by 40 item is clicked at (60, 20) from its own corner. Whatever lies on top there receives
  // the click.
  const QPointF local = at.value_or(QPointF(target->width() / 2, target->height() / 2));
  QTest::mouseClick(static_cast<QWindow*>(&window()), Qt::LeftButton, Qt::NoModifier, target->mapToScene(local).toPoint());
}

bool UiAppHarness::click(const QString& object_name) {
  QQuickItem* target = wait_item(object_name);
  if (target == nullptr) return false;
  click(target);
  return true;
}

void UiAppHarness::type(const QString& text) {
  QCoreApplication::processEvents();
  QWindow* target = &window();
  for (const QChar character : text) {
    // Qt's key codes for Latin letters equal the upper-case character codes, so "l" is sent as
    // Key_L. The event's text still carries the original character, which keeps the typed case
    // without a Shift modifier.
    const auto code = static_cast<Qt::Key>(character.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, target, code, QString(character), Qt::NoModifier);
  }
}

void UiAppHarness::key(Qt::Key pressed, Qt::KeyboardModifiers modifiers) {
  QCoreApplication::processEvents();
  QTest::keyClick(static_cast<QWindow*>(&window()), pressed, modifiers);
}

QQuickWindow& UiAppHarness::window() const { return window_->quick_window(); }
QObject& UiAppHarness::root() const { return window_->root(); }

}  // namespace kelvra::testing
