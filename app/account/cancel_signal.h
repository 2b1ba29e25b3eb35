#pragma once

// How the window calls off an account operation it started on a worker:
// a watched boolean that begins false. The window keeps the sender; to
// cancel it sends true and then drops the sender. Operations check in two
// ways: the value (true means cancelled) before and between steps, and the
// change (any new value, or the sender gone) while a request is out.

#include <optional>
#include <utility>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "base/select.h"
#include "base/watch.h"

namespace kelvra::app::account {

using CancelSignal = WatchReceiver<bool>;
using CancelSender = WatchSender<bool>;

// A new cell holding false: the sender for the window, the signal for the
// operation.
inline Watch<bool> make_cancel_signal() { return make_watch(false); }

// Sends true and drops the sender, as the window does.
inline void cancel_and_drop(CancelSender sender) { sender.send(true); }

// The value check: true once the window has sent true.
inline bool cancel_requested(const CancelSignal& cancel) { return cancel.current(); }

// The change check: a value was sent since the signal was made, or the
// sender is gone (also without sending true).
inline bool cancel_changed(const CancelSignal& cancel) { return cancel.has_changed() || cancel.sender_gone(); }

namespace detail {

inline boost::asio::awaitable<void> wait_for_change(CancelSignal cancel) {
  if (cancel_changed(cancel)) co_return;
  (void)co_await cancel.changed();
}

// A Wait, so that losing to the work costs no exception.
inline Wait<void> wait_for_cancel_change(CancelSignal cancel) { return Wait<void>(wait_for_change(std::move(cancel))); }

}  // namespace detail

// Runs `work` until it finishes or the signal changes, whichever comes
// first; nothing when the change won. The losing side is cancelled and
// awaited before this returns, so `work` may refer to the caller's objects.
// Biased towards cancellation: select starts its branches at random, so
// after either side completes the signal is looked at once more, and a
// change that is already there wins over a result that came at the same
// time (the result is then dropped).
template <class T>
boost::asio::awaitable<std::optional<T>> race_cancellation(CancelSignal cancel, boost::asio::awaitable<T> work) {
  if (cancel_changed(cancel)) co_return std::nullopt;
  auto winner = co_await select(detail::wait_for_cancel_change(cancel), std::move(work));
  if (winner.index() == 0 || cancel_changed(cancel)) co_return std::nullopt;
  co_return std::move(std::get<1>(winner));
}

}  // namespace kelvra::app::account
