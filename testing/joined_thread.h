#pragma once

// A test's own thread that is told to stop and joined however the scope
// that owns it ends. A std::thread still joinable when an assertion returns
// from the test body ends the whole process in std::terminate, so that one
// failed check reads as "terminate called without an active exception"
// (SIGABRT) and every later case of the process is lost.

#include <functional>
#include <thread>
#include <utility>

namespace kelvra::testing {

class JoinedThread {
 public:
  // Runs `body` on a new thread; `stop` is called on the owner's thread, once,
  // before the join, and must make `body` return.
  template <class Body>
  JoinedThread(Body body, std::function<void()> stop) : stop_(std::move(stop)), thread_(std::move(body)) {}
  ~JoinedThread() { stop_and_join(); }
  JoinedThread(const JoinedThread&) = delete;
  JoinedThread& operator=(const JoinedThread&) = delete;

  void stop_and_join() {
    if (!thread_.joinable()) return;
    stop_();
    thread_.join();
  }

 private:
  std::function<void()> stop_;
  std::thread thread_;
};

}  // namespace kelvra::testing
