#include "engine/wait_clock.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace kelvra::engine {
namespace {

class SystemWaitClock final : public WaitClock {
 public:
  std::chrono::steady_clock::time_point steady_now() const override { return std::chrono::steady_clock::now(); }
  std::chrono::system_clock::time_point system_now() const override { return std::chrono::system_clock::now(); }

  boost::asio::awaitable<void> wait_until(std::chrono::steady_clock::time_point deadline) override {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, deadline);
    co_await timer.async_wait(boost::asio::use_awaitable);
  }
};

}  // namespace

WaitClock& WaitClock::system() {
  static SystemWaitClock clock;
  return clock;
}

}  // namespace kelvra::engine
