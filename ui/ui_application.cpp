#include "ui/ui_application.h"

#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "api/desktop_id.h"
#include "base/log.h"
#include "ui/controls_style.h"
#include "ui/display_platform.h"
#include "ui/quit_signals.h"
#include "ui/scene_graph_choice.h"
#include "ui/wayland_globals.h"
#include "ui/window_presenting.h"
#include "platform/own_environment.h"

namespace kelvra::ui {
namespace {

// The program's end when the Wayland compositor or the X server is gone;
// UI thread only. Whether it is set, and the handler Qt had before ours,
// are read by any thread that logs (Qt's Wayland event thread too, also
// while the handler is being installed).
std::function<void()> display_lost_quit;
std::atomic<bool> display_lost_quit_set = false;
std::atomic<QtMessageHandler> handler_after_start = nullptr;
bool handler_installed = false;  // UI thread only
// Noted as the handler is installed: by the time a thread meets the loss,
// the application object (and the thread object Qt keeps for this thread)
// may already be gone with the program's teardown.
std::atomic<std::thread::id> ui_thread;
// The program's own shut-down after the event loop: running (UI thread
// only), and done with what it saves (any thread).
bool own_shutdown_running = false;
std::mutex own_shutdown_mutex;
std::condition_variable own_shutdown_saved_changed;
bool own_shutdown_done = false;
std::atomic<bool> loss_logged = false;

// Which display went away, by Qt's warning just before it ends the process.
const char* lost_display(QtMsgType type, const QString& message) {
  if (type != QtWarningMsg) return nullptr;
  if (message.startsWith(QLatin1String("The Wayland connection broke")) ||
      message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"))) {
    return "the Wayland compositor";
  }
  if (message.startsWith(QLatin1String("The X11 connection broke"))) return "the X server";
  return nullptr;
}

void log_loss_once(const char* lost) {
  if (!loss_logged.exchange(true)) log::failure("KELVRA_DISPLAY {} went away; ending", lost);
}

[[noreturn]] void end_after_own_shutdown(const char* lost) {
  log_loss_once(lost);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(0);
}

// Qt warns, then ends the process with status 1 once this returns (the
// Wayland client with _exit, the X11 one with exit): for the lost display
// the program's own quit runs here instead. Another thread (Qt's Wayland
// frame-event thread, the X11 reader) must not return, and must not stay
// here either once the program has saved: the toolkit's end waits for it.
// While the event loop runs, the UI thread meets the same broken
// connection at its next flush and its quit ends the process; one already
// in its own shut-down never meets it, and this thread ends the process
// once that shut-down has saved what it saves. A loss during that
// shut-down on the UI thread itself ends the way Qt would have. Nothing of
// Qt's is asked here: the loss may come after the application object went.
void end_when_display_lost(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (const QtMessageHandler previous = handler_after_start.load(); previous != nullptr) {
    previous(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  }
  const char* lost = lost_display(type, message);
  if (lost == nullptr || !display_lost_quit_set.load()) return;
  if (std::this_thread::get_id() != ui_thread.load()) {
    std::unique_lock lock(own_shutdown_mutex);
    own_shutdown_saved_changed.wait(lock, [] { return own_shutdown_done; });
    end_after_own_shutdown(lost);
  }
  if (std::lock_guard lock(own_shutdown_mutex); own_shutdown_done) end_after_own_shutdown(lost);
  static bool quitting = false;
  if (quitting || own_shutdown_running) return;
  quitting = true;
  log_loss_once(lost);
  display_lost_quit();
}

class QtUiApplication final : public UiApplication {
 public:
  QtUiApplication(int& argc, char** argv, std::optional<bool> renders_on_the_cpu)
      : application_(argc, argv) {
    choose_scene_graph_backend(renders_on_the_cpu);
    watch_quit_signals();
  }

  void on_display_lost(std::function<void()> quit_now) override {
    display_lost_quit = std::move(quit_now);
    display_lost_quit_set.store(true);
    if (!handler_installed) {
      handler_installed = true;
      ui_thread.store(std::this_thread::get_id());
      handler_after_start.store(qInstallMessageHandler(end_when_display_lost));
    }
  }

  void own_shutdown_begins() override { own_shutdown_running = true; }

  void own_shutdown_saved() override {
    {
      std::lock_guard lock(own_shutdown_mutex);
      own_shutdown_done = true;
    }
    own_shutdown_saved_changed.notify_all();
  }

 private:
  // A widget application: the file dialog is a widget.
  QApplication application_;
};

// While the application object is made, a fatal message is Qt finding no
// platform that starts (a display named but not there): the program's own
// end instead of Qt's abort.
QtMessageHandler handler_before_start = nullptr;
std::string platforms_tried;

void end_without_platform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (handler_before_start != nullptr) {
      handler_before_start(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    return;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "KELVRA_FATAL window: no display: no Qt platform of %s could start; %s\n",
               platforms_tried.c_str(), no_display_message);
  std::fflush(stderr);
  _exit(1);
}

// Qt 6.4's Wayland client takes the compositor's text-input protocol as
// the input method when no client-side one (fcitx5, ibus) is asked for,
// and then reads the text input of the first seat without checking that
// there is one: on a compositor without a seat (a headless one) the first
// text item's direction query dereferences null. Without a seat nothing
// can be typed anyway, so the compose method, which asks no seat, stands
// in; wherever there is a seat the compositor's method stays.
void avoid_seatless_text_input(const std::string& platforms, const Environment& environment,
                               const std::optional<WaylandGlobals>& globals) {
  const auto seat = [&globals]() -> std::optional<bool> {
    if (!globals) return std::nullopt;
    return globals->seat;
  };
  if (auto method = input_method_override(platforms, environment, seat)) {
    platform::set_own_variable("QT_IM_MODULE", *method);
  }
}

}  // namespace

Result<std::unique_ptr<UiApplication>> UiApplication::start(int& argc, char** argv, const Environment& environment,
                                                            Platform platform) {
  std::optional<WaylandGlobals> wayland;
  if (platform == Platform::Offscreen) {
    platforms_tried = "offscreen";
  } else {
    auto platforms = display_platforms(environment);
    if (!platforms) return fail(ErrorKind::InvalidInput, no_display_message);
    platforms_tried = *platforms;
    if (platforms_tried.starts_with("wayland")) wayland = wayland_compositor_globals();
    avoid_seatless_text_input(platforms_tried, environment, wayland);
  }
  platform::set_own_variable("QT_QPA_PLATFORM", platforms_tried);
  draw_changes_in_the_next_turn();
  // Qt would take argv[0]'s name, a link's when started through one: the
  // QML cache folder and X11's WM_CLASS class follow the application name,
  // WM_CLASS's instance RESOURCE_NAME (unless the user names one).
  QCoreApplication::setApplicationName(QStringLiteral("kelvra"));
  if (!environment.contains("RESOURCE_NAME")) platform::set_own_variable("RESOURCE_NAME", "kelvra");
  QGuiApplication::setDesktopFileName(QString::fromLatin1(api::desktop_id));
  const std::optional<bool> renders_on_the_cpu = ask_whether_opengl_renders_on_the_cpu(wayland && wayland->decorates_windows);
  keep_controls_style_from_widget_option(argc, argv, environment);
  handler_before_start = qInstallMessageHandler(end_without_platform);
  std::unique_ptr<UiApplication> application = std::make_unique<QtUiApplication>(argc, argv, renders_on_the_cpu);
  qInstallMessageHandler(handler_before_start);
  take_the_launch_tokens();
  log::status("KELVRA_DISPLAY platform=" + QGuiApplication::platformName().toStdString());
  return application;
}

}  // namespace kelvra::ui
