#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_service.h"
#include "app/session/direction_stop.h"
#include "app/session/session_reports.h"

namespace kelvra::app::managed {

inline constexpr const char* access_check_failed = "访问校验失败";

// Beside one started direction: refreshes the profile every `period` (and
// at once when the stop signal changes without stopping). Ends silently
// once the direction must stop or was started or stopped again; a failed
// refresh stops the direction and reports "访问校验失败" to the window.
boost::asio::awaitable<void> session_account_refresh_task(account::AccountService service,
                                                          std::shared_ptr<const audio::GenerationCounter> counter,
                                                          std::uint64_t generation, session::DirectionStop stop,
                                                          std::shared_ptr<session::SessionReports> reports,
                                                          std::chrono::milliseconds period);

}  // namespace kelvra::app::managed
