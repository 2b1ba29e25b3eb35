#include "app/managed/session_account_refresh.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "app/account/profile_fetch.h"
#include "base/select.h"

namespace kelvra::app::managed {
namespace {

boost::asio::awaitable<void> wait_period(std::chrono::milliseconds period) {
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, period);
  auto [ec] = co_await timer.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  if (ec) throw boost::system::system_error(ec);
}

}  // namespace

boost::asio::awaitable<void> session_account_refresh_task(account::AccountService service,
                                                          std::shared_ptr<const audio::GenerationCounter> counter,
                                                          std::uint64_t generation, DirectionStop stop,
                                                          std::shared_ptr<SessionReports> reports,
                                                          std::chrono::milliseconds period) {
  auto observer = stop.subscribe();
  for (;;) {
    auto woken = co_await select(observer.changed(), wait_period(period));
    if (woken.index() == 0 && observer.current()) co_return;
    if (counter->load() != generation) co_return;
    auto profile = co_await account::refresh_profile(service);
    if (profile) continue;
    stop.request_stop();
    reports->stop_on_access_failure(GenerationStamp{counter, generation}, access_check_failed);
    co_return;
  }
}

}  // namespace kelvra::app::managed
