#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "base/budgeted_receive.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/thread_name.h"

namespace kelvra::audio_routing {

// Held by a follower thread until its first pass is over, whatever that
// pass's open attempt gave.
class FollowerStartup {
 public:
  explicit FollowerStartup(Sender<std::monostate> sender) : sender_(std::move(sender)) {}

  // The first call tells the spawner; later calls do nothing.
  void signal_once() {
    if (!sender_) return;
    (void)sender_->try_send(std::monostate{});
    sender_.reset();
  }

 private:
  std::optional<Sender<std::monostate>> sender_;
};

// Starts the thread `thread_name` running `body(FollowerStartup&)` and
// blocks until the body has signalled its first pass, without a time limit
// unless the calling thread has a wait budget (base/wait_budget.h). Fails
// with "<monitor> monitor: <system text>" when the thread cannot be
// created, and with "<monitor> monitor exited during initialization" when
// the body ends before it signals; that thread is let go unjoined. `body` must own (or share) everything it touches.
template <class Body>
Result<std::thread> start_follower_thread(std::string_view thread_name, std::string_view monitor, Body body) {
  auto startup = make_channel<std::monostate>(1);
  std::thread thread;
  try {
    thread = std::thread([name = std::string(thread_name), body = std::move(body),
                          signal = FollowerStartup(std::move(startup.sender))]() mutable {
      set_current_thread_name(name);
      body(signal);
    });
  } catch (const std::system_error& error) {
    return fail(ErrorKind::Io, fmt::format("{} monitor: {}", monitor, error.code().message()));
  }
  // Past the calling thread's wait budget the follower carries on with its
  // first pass unwatched: its status tells when it has one.
  if (receive_within_budget(startup.receiver).status == ReceiveStatus::Disconnected) {
    thread.detach();
    return fail(ErrorKind::Closed, fmt::format("{} monitor exited during initialization", monitor));
  }
  return thread;
}

}  // namespace kelvra::audio_routing
