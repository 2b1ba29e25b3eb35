#pragma once

#include <chrono>

#include <boost/asio/awaitable.hpp>

namespace kelvra::app::managed {

// Completes after `duration` on the caller's runtime; cancellation ends it
// with operation_aborted, so it can be one branch of a select.
boost::asio::awaitable<void> delay(std::chrono::milliseconds duration);

}  // namespace kelvra::app::managed
