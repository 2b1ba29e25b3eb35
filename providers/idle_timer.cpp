#include "providers/idle_timer.h"

#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>

#include "net/asio_types.h"

namespace kelvra::providers {
namespace {

class SteadyIdleTimer final : public IdleTimer {
 public:
  boost::asio::awaitable<void> wait(std::chrono::nanoseconds period) override {
    net::SteadyTimer timer(co_await boost::asio::this_coro::executor,
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(period));
    auto [ec] = co_await timer.async_wait();
    if (ec) throw boost::system::system_error(ec);
  }
};

}  // namespace

std::shared_ptr<IdleTimer> system_idle_timer() {
  static const auto timer = std::make_shared<SteadyIdleTimer>();
  return timer;
}

}  // namespace kelvra::providers
