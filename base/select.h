#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/wait_list.h"

namespace kelvra {

template <class T>
using SelectValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

namespace detail {

std::size_t random_below(std::size_t bound);

// What a branch yields, and whether it is a Wait (see base/wait_list.h).
template <class Branch>
struct SelectBranch;
template <class T>
struct SelectBranch<boost::asio::awaitable<T>> {
  using Value = T;
  static constexpr bool quiet = false;
};
template <class T>
struct SelectBranch<Wait<T>> {
  using Value = T;
  static constexpr bool quiet = true;
};

// Shared by the selecting coroutine and its branches, all on one executor.
template <class Variant, std::size_t Count>
struct SelectState {
  SelectState(boost::asio::any_io_executor executor, std::array<bool, Count> quiet)
      : quiet(quiet), wake(std::move(executor)) {}

  // The losers of a decided select: a Wait ends with a value, any other
  // branch with operation_aborted. When the select itself is cancelled,
  // every branch is cancelled as an aborted task is.
  void cancel_losers(std::size_t winner) {
    for (std::size_t index = 0; index < Count; ++index) {
      if (index == winner) continue;
      signals[index].emit(quiet[index] ? lost_select_cancellation : boost::asio::cancellation_type::terminal);
    }
  }
  void cancel_all() {
    for (auto& signal : signals) signal.emit(boost::asio::cancellation_type::terminal);
  }

  const std::array<bool, Count> quiet;
  bool decided = false;
  std::optional<Variant> value;
  std::exception_ptr error;
  std::size_t finished = 0;
  std::array<boost::asio::cancellation_signal, Count> signals;
  boost::asio::steady_timer wake;
};

template <std::size_t Index, bool Quiet, class Variant, std::size_t Count, class T>
boost::asio::awaitable<void> select_branch(std::shared_ptr<SelectState<Variant, Count>> state,
                                           boost::asio::awaitable<T> branch) {
  // A branch that starts after the choice was made does not run at all, so it
  // cannot take a message that nobody will see.
  if (state->decided) co_return;
  if constexpr (Quiet) {
    // Lets a loser's total type reach the Wait; what its I/O sees stays
    // terminal cancellation.
    co_await boost::asio::this_coro::reset_cancellation_state(boost::asio::enable_total_cancellation(),
                                                              boost::asio::enable_terminal_cancellation());
  }
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(branch);
      if (!state->decided) state->value.emplace(std::in_place_index<Index>);
    } else {
      auto value = co_await std::move(branch);
      if (!state->decided) state->value.emplace(std::in_place_index<Index>, std::move(value));
    }
  } catch (...) {
    if (!state->decided) state->error = std::current_exception();
  }
  if (!state->decided) {
    state->decided = true;
    state->cancel_losers(Index);
  }
}

}  // namespace detail

// Runs the branches together on the calling coroutine's executor and completes
// with the first to finish (its index is the variant's index); the others are
// cancelled and awaited before select returns, so they may refer to the
// caller's objects. Branches start in turn from a random one, so when several
// are ready at once none is favoured for good. A branch's exception is
// rethrown when that branch finishes first.
//
// Branches are awaitables or Waits (base/wait_list.h). A losing branch may
// already have finished its wait when it is cancelled, so a branch must
// check for cancellation before it commits and then leave what it waited on
// untouched: the waits of Receiver, Sender, WatchReceiver, TaskHandle,
// AsyncLock and timer.h do. As Waits they then end with a value that takes
// nothing, which is discarded; any other losing branch ends with
// operation_aborted, which is discarded too.
template <class... Branches>
boost::asio::awaitable<std::variant<SelectValue<typename detail::SelectBranch<Branches>::Value>...>> select(
    Branches... branches) {
  using Variant = std::variant<SelectValue<typename detail::SelectBranch<Branches>::Value>...>;
  constexpr std::size_t count = sizeof...(Branches);
  using State = detail::SelectState<Variant, count>;

  auto executor = co_await boost::asio::this_coro::executor;
  auto state = std::make_shared<State>(executor, std::array<bool, count>{detail::SelectBranch<Branches>::quiet...});
  state->wake.expires_at(boost::asio::steady_timer::time_point::max());

  std::array<boost::asio::awaitable<void>, count> wrapped = [&]<std::size_t... Indices>(
      std::index_sequence<Indices...>) {
    return std::array<boost::asio::awaitable<void>, count>{
        detail::select_branch<Indices, detail::SelectBranch<Branches>::quiet>(
            state, boost::asio::awaitable<typename detail::SelectBranch<Branches>::Value>(std::move(branches)))...};
  }(std::index_sequence_for<Branches...>{});

  const std::size_t first = detail::random_below(count);
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t index = (first + step) % count;
    boost::asio::co_spawn(executor, std::move(wrapped[index]),
                          boost::asio::bind_cancellation_slot(state->signals[index].slot(),
                                                              [state](std::exception_ptr) {
                                                                ++state->finished;
                                                                state->wake.cancel();
                                                              }));
  }

  // Our own cancellation is passed to every branch; we still wait for them.
  // The task stays cancelled: only the throwing is paused while we wait, so
  // a task that catches the abort still sees it at its next operation.
  auto cancellation = co_await boost::asio::this_coro::cancellation_state;
  const bool throw_if_cancelled = co_await boost::asio::this_coro::throw_if_cancelled();
  co_await boost::asio::this_coro::throw_if_cancelled(false);
  bool cancelled = false;
  while (state->finished < count) {
    if (!cancelled && cancellation.cancelled() != boost::asio::cancellation_type::none) {
      cancelled = true;
      state->decided = true;
      state->cancel_all();
      continue;
    }
    co_await state->wake.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    state->wake.expires_at(boost::asio::steady_timer::time_point::max());
  }
  co_await boost::asio::this_coro::throw_if_cancelled(throw_if_cancelled);

  if (cancelled) throw boost::system::system_error(boost::asio::error::operation_aborted);
  if (state->error) std::rethrow_exception(state->error);
  co_return std::move(*state->value);
}

}  // namespace kelvra
