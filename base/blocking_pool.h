#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/thread_pool.hpp>

#include "base/channel.h"

namespace kelvra {

// A few threads for calls that block (the audio control thread's answers),
// so that a single-threaded runtime never waits on them itself.
class BlockingPool {
 public:
  explicit BlockingPool(std::size_t threads);
  // Waits for the work that runs or is queued.
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  void post(std::function<void()> work);

 private:
  boost::asio::thread_pool pool_;
};

// The failure of work that never ran (the pool was torn down first), which
// engine/failure_reason.cpp gives its words for the window.
inline constexpr std::string_view blocking_work_dropped_text = "blocking work was dropped";

// A value, or why the work ended without one (an exception escaped it).
template <class T>
struct BlockingOutcome {
  std::optional<T> value;
  std::string failure;
};

// Runs `work` on the pool and waits for its value on the calling coroutine.
// A caller that is cancelled meanwhile leaves the value to be dropped on the
// pool's thread once the work is done; the work owns what it touches.
template <class Work>
boost::asio::awaitable<BlockingOutcome<std::invoke_result_t<Work&>>> run_blocking(BlockingPool& pool, Work work) {
  using T = std::invoke_result_t<Work&>;
  auto channel = make_channel<BlockingOutcome<T>>(1);
  auto job = std::make_shared<std::pair<Work, Sender<BlockingOutcome<T>>>>(std::move(work), std::move(channel.sender));
  pool.post([job] {
    BlockingOutcome<T> outcome;
    try {
      outcome.value.emplace(job->first());
    } catch (const std::exception& failure) {
      outcome.failure = failure.what();
    } catch (...) {
      outcome.failure = "unknown exception";
    }
    (void)job->second.try_send(std::move(outcome));
  });
  std::optional<BlockingOutcome<T>> received = co_await channel.receiver.receive();
  if (!received) {
    BlockingOutcome<T> dropped;
    dropped.failure = std::string(blocking_work_dropped_text);
    co_return dropped;
  }
  co_return std::move(*received);
}

}  // namespace kelvra
