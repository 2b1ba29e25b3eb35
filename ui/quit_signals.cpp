#include "ui/quit_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <mutex>
#include <thread>

#include "base/check.h"
#include "base/thread_name.h"

namespace kelvra::ui {
namespace {

int signal_pipe[2] = {-1, -1};

void on_quit_signal(int) {
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up; nothing else may happen here (a
  // stop request takes locks and runs callbacks: the watching thread's work).
  [[maybe_unused]] const ssize_t written = write(signal_pipe[1], &byte, 1);
  errno = saved_errno;
}

struct QuitWatch {
  std::stop_source quit;
  std::once_flag started;
};

// Never destroyed: the watching thread uses it until the process ends.
QuitWatch& quit_watch() {
  static auto* watch = new QuitWatch;
  return *watch;
}

void request_quit_on_signal(std::stop_source quit) {
  set_current_thread_name("kelvra-quit-signals");
  pollfd ready{signal_pipe[0], POLLIN, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
  quit.request_stop();
}

struct QuitLoop {
  void operator()() const {
    if (QCoreApplication* application = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }
  }
};
// Kept for the rest of the process.
std::stop_callback<QuitLoop>* loop_quit = nullptr;

}  // namespace

void install_quit_signal_handlers() {
  if (signal_pipe[0] >= 0) return;
  KELVRA_CHECK(pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) == 0, "cannot create the signal pipe");
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

std::stop_source quit_signal_source() {
  KELVRA_CHECK(signal_pipe[0] >= 0, "quit signals watched before their handlers were installed");
  QuitWatch& watch = quit_watch();
  std::call_once(watch.started, [&watch] { std::thread(request_quit_on_signal, watch.quit).detach(); });
  return watch.quit;
}

void watch_quit_signals() {
  if (loop_quit != nullptr) return;
  // It runs on the thread that requests the quit (or here, when that has
  // happened): a queued call reaches the loop once it runs.
  loop_quit = new std::stop_callback<QuitLoop>(quit_signal_source().get_token(), QuitLoop{});
}

}  // namespace kelvra::ui
