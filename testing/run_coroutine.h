#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace kelvra::testing {

// Runs `task` on a fresh single-threaded io_context on the calling thread
// until it and everything it started have finished; returns its result or
// rethrows its exception. Whatever the task opens must be closed or dropped
// inside it, since the io_context ends with this call.
template <class T>
T run_coroutine(boost::asio::awaitable<T> task) {
  boost::asio::io_context io;
  if constexpr (std::is_void_v<T> || std::is_default_constructible_v<T>) {
    auto future = boost::asio::co_spawn(io, std::move(task), boost::asio::use_future);
    io.run();
    return future.get();
  } else {
    // A future needs a value to start from; Result and the like have none.
    auto held = [](boost::asio::awaitable<T> inner) -> boost::asio::awaitable<std::optional<T>> {
      co_return co_await std::move(inner);
    };
    auto future = boost::asio::co_spawn(io, held(std::move(task)), boost::asio::use_future);
    io.run();
    return *future.get();
  }
}

}  // namespace kelvra::testing
