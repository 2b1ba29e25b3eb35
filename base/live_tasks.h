#pragma once

#include <boost/asio/cancellation_signal.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace kelvra::detail {

// The tasks of one runtime that have not finished yet, so that the runtime
// can end them before its io_context goes. add() and remove() may be called
// from any thread; abort_all() only by the thread that runs the io_context,
// and never while another thread spawns on it.
class LiveTasks {
 public:
  using Id = std::uint64_t;

  // `cancel` is the task's cancellation signal, already bound to it.
  Id add(std::shared_ptr<boost::asio::cancellation_signal> cancel);
  void remove(Id id);
  bool empty() const;

  // Emits terminal cancellation once to every task not yet aborted this way;
  // a task that catches it may still run its own short clean-up.
  void abort_all();

 private:
  struct Entry {
    std::shared_ptr<boost::asio::cancellation_signal> cancel;
    bool aborted = false;
  };

  mutable std::mutex mutex_;
  Id next_id_ = 0;
  std::map<Id, Entry> tasks_;
};

}  // namespace kelvra::detail
