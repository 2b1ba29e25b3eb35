#include "app/managed/session_account_refresh.h"


#include "app/account/profile_fetch.h"
#include "app/managed/delay.h"
#include "base/select.h"

namespace kelvra::app::managed {

boost::asio::awaitable<void> session_account_refresh_task(account::AccountService service,
                                                          std::shared_ptr<const audio::GenerationCounter> counter,
                                                          std::uint64_t generation, session::DirectionStop stop,
                                                          std::shared_ptr<session::SessionReports> reports,
                                                          std::chrono::milliseconds period) {
  auto observer = stop.subscribe();
  for (;;) {
    auto woken = co_await select(observer.changed(), delay(period));
    if (woken.index() == 0 && observer.current()) co_return;
    if (counter->load() != generation) co_return;
    auto profile = co_await account::refresh_profile(service);
    if (profile) continue;
    stop.request_stop();
    reports->stop_on_access_failure(session::GenerationStamp{counter, generation}, access_check_failed);
    co_return;
  }
}

}  // namespace kelvra::app::managed
