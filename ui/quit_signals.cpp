#include "ui/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "base/check.h"

namespace kelvra::ui {
namespace {

int signal_pipe[2] = {-1, -1};

void on_quit_signal(int) {
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up; nothing else may happen here.
  [[maybe_unused]] const ssize_t written = write(signal_pipe[1], &byte, 1);
  errno = saved_errno;
}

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

void watch_quit_signals() {
  KELVRA_CHECK(signal_pipe[0] >= 0, "quit signals watched before their handlers were installed");
  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
  });
}

}  // namespace kelvra::ui
