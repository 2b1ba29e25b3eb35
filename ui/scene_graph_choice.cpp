#include "ui/scene_graph_choice.h"

#include <poll.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/log.h"
#include "platform/child_process.h"
#include "platform/own_environment.h"
#include "platform/running_program.h"
#include "ui/launch_token_variables.h"

namespace kelvra::ui {
namespace {

// Mesa's llvmpipe takes a few hundred milliseconds to start; a child that
// has not answered by then is not going to.
constexpr auto probe_deadline = std::chrono::seconds(5);

// The OpenGL renderer's name in lower case, empty when there is no OpenGL.
QByteArray opengl_renderer_name() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!context.makeCurrent(&surface)) return {};
  const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  const QByteArray name = QByteArray(renderer != nullptr ? renderer : "").toLower();
  context.doneCurrent();
  return name;
}

bool renders_on_the_cpu(const QByteArray& name) {
  // No OpenGL at all: the software backend is the one that works.
  return name.isEmpty() || name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast") ||
         name.contains("software rasterizer");
}

// What the child wrote until it closed its output or the deadline passed.
std::optional<std::string> read_until_closed(int descriptor) {
  const auto deadline = std::chrono::steady_clock::now() + probe_deadline;
  std::string answer;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd waiting{descriptor, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[256];
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return answer;
    if (answer.size() < 4096) answer.append(buffer, static_cast<std::size_t>(got));
  }
}

// The launcher's activation token and startup id, out of the environment
// while this lives: they are for the window alone, and the application
// object, made after the child, still takes them from there.
class LaunchTokensSetAside {
 public:
  LaunchTokensSetAside() {
    for (Variable& variable : variables_) {
      if (!qEnvironmentVariableIsSet(variable.name)) continue;
      variable.value = qgetenv(variable.name);
      qunsetenv(variable.name);
    }
  }
  ~LaunchTokensSetAside() {
    for (const Variable& variable : variables_) {
      if (variable.value) qputenv(variable.name, *variable.value);
    }
  }
  LaunchTokensSetAside(const LaunchTokensSetAside&) = delete;
  LaunchTokensSetAside& operator=(const LaunchTokensSetAside&) = delete;

 private:
  struct Variable {
    const char* name;
    std::optional<QByteArray> value;
  };
  Variable variables_[2] = {{activation_token_variable, std::nullopt}, {startup_id_variable, std::nullopt}};
};

// What a child of this program finds on the display: the platform it
// started and its renderer. None when the child could not be asked.
struct ChildAnswer {
  std::string platform;
  QByteArray renderer;
};

std::optional<ChildAnswer> ask_a_child() {
  const auto program = platform::running_program_path();
  if (!program) return std::nullopt;
  auto child = [&program] {
    const LaunchTokensSetAside launch_tokens;
    return platform::spawn_piped_child(*program, {std::string(renderer_probe_argument)}, "renderer probe");
  }();
  if (!child) {
    log::failure("KELVRA_DISPLAY renderer probe not started: {}", child.error().user_text);
    return std::nullopt;
  }
  const auto answer = read_until_closed(child->standard_output->get());
  if (!answer) {
    (void)platform::kill_and_wait_child(child->pid);
    log::failure("KELVRA_DISPLAY renderer probe gave no answer in time");
    return std::nullopt;
  }
  auto status = platform::wait_child(child->pid);
  constexpr std::string_view tag = "KELVRA_RENDERER platform=";
  constexpr std::string_view name_tag = " name=";
  const std::size_t name_at = answer->find(name_tag);
  if (!status || *status != 0 || !answer->starts_with(tag) || name_at == std::string::npos) return std::nullopt;
  std::string name = answer->substr(name_at + name_tag.size());
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  return ChildAnswer{answer->substr(tag.size(), name_at - tag.size()), QByteArray::fromStdString(name)};
}

bool backend_named_by_the_user() {
  return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

// Qt's Wayland client warns that the client buffer integration named does
// not load and lists those that would: with none asked for on purpose, the
// two lines say nothing. Everything else goes on as before.
QtMessageHandler handler_before_quieting = nullptr;

void drop_notes_on_the_integration_left_out(QtMsgType type, const QMessageLogContext& context,
                                            const QString& message) {
  if (type == QtWarningMsg && context.category != nullptr && qstrcmp(context.category, "qt.qpa.wayland") == 0 &&
      (message.startsWith(QLatin1String("Failed to load client buffer integration:")) ||
       message.startsWith(QLatin1String("Available client buffer integrations:")))) {
    return;
  }
  if (handler_before_quieting != nullptr) {
    handler_before_quieting(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

// Qt's X11 platform starts its GLX support with the application, and Qt's
// Wayland client its EGL buffer integration with the first window; either
// way Mesa then loads its whole driver and starts its threads, even for a
// window that never draws with OpenGL. On Wayland, though, Qt 6.4 draws
// the window's frame only with a buffer integration that says it can: the
// integration goes only where the compositor draws the frame itself, and
// elsewhere the window keeps its title bar and edges at Mesa's cost.
void keep_opengl_out_of_the_platform(const std::string& platform, bool compositor_decorates) {
  if (platform == "xcb" && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
    platform::set_own_variable("QT_XCB_GL_INTEGRATION", "none");
  }
  if (!platform.starts_with("wayland") || qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION")) return;
  if (!compositor_decorates) {
    log::status("KELVRA_DISPLAY frame=drawn by the window: OpenGL's buffer integration stays");
    return;
  }
  platform::set_own_variable("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
  handler_before_quieting = qInstallMessageHandler(drop_notes_on_the_integration_left_out);
  log::status("KELVRA_DISPLAY frame=drawn by the compositor: no buffer integration");
}

}  // namespace

void answer_renderer_probe_if_asked(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], renderer_probe_argument.data()) != 0) return;
  int application_argc = 1;
  QGuiApplication application(application_argc, argv);
  const QByteArray name = opengl_renderer_name();
  std::printf("KELVRA_RENDERER platform=%s name=%s\n", qPrintable(QGuiApplication::platformName()), name.constData());
  std::fflush(stdout);
  // Mesa's and Qt's teardown is the cost this child saves its parent; the
  // process's end frees it all.
  _exit(0);
}

std::optional<bool> ask_whether_opengl_renders_on_the_cpu(bool wayland_compositor_decorates) {
  if (backend_named_by_the_user() || qgetenv("QT_QPA_PLATFORM") == "offscreen") return std::nullopt;
  const auto answer = ask_a_child();
  if (!answer) return std::nullopt;
  log::status("KELVRA_DISPLAY renderer=" +
              (answer->renderer.isEmpty() ? std::string("none") : answer->renderer.toStdString()));
  const bool on_the_cpu = renders_on_the_cpu(answer->renderer);
  if (on_the_cpu) keep_opengl_out_of_the_platform(answer->platform, wayland_compositor_decorates);
  return on_the_cpu;
}

void choose_scene_graph_backend(std::optional<bool> renders_on_the_cpu_as_asked) {
  if (backend_named_by_the_user()) return;
  // Asked here only when no child could answer: the right choice matters
  // more than the memory.
  bool on_the_cpu = QGuiApplication::platformName() == QLatin1String("offscreen");
  if (!on_the_cpu) {
    on_the_cpu = renders_on_the_cpu_as_asked ? *renders_on_the_cpu_as_asked : renders_on_the_cpu(opengl_renderer_name());
  }
  if (on_the_cpu) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void draw_changes_in_the_next_turn() {
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) platform::set_own_variable("QT_QPA_UPDATE_IDLE_TIME", "0");
}

}  // namespace kelvra::ui
