#include "app/session/direction_shutdown.h"

namespace kelvra::app::session {

namespace {

boost::asio::awaitable<void> wait_until(DirectionHandle& handle, std::chrono::steady_clock::time_point deadline) {
  const auto remaining = deadline - std::chrono::steady_clock::now();
  if (handle.is_finished() || remaining <= std::chrono::steady_clock::duration::zero()) co_return;
  (void)co_await handle.wait_for(remaining);
}

}  // namespace

boost::asio::awaitable<DirectionWait> wait_for_direction_tasks(DirectionHandle& speak, DirectionHandle& listen,
                                                               std::chrono::steady_clock::time_point deadline) {
  // Both tasks run meanwhile on the same runtime, so waiting for one and then
  // the other under the same deadline is a join of the two.
  co_await wait_until(speak, deadline);
  co_await wait_until(listen, deadline);
  DirectionWait result;
  result.ended = {speak.is_finished(), listen.is_finished()};
  result.both_ended = result.ended[0] && result.ended[1];
  co_return result;
}

boost::asio::awaitable<DirectionWait> end_direction_tasks(DirectionHandle& speak, DirectionHandle& listen,
                                                          std::chrono::steady_clock::time_point deadline) {
  const DirectionWait waited = co_await wait_for_direction_tasks(speak, listen, deadline);
  if (waited.both_ended) co_return waited;
  std::array<DirectionHandle*, 2> handles{&speak, &listen};
  for (std::size_t index = 0; index < handles.size(); ++index) {
    if (!waited.ended[index]) handles[index]->abort();
  }
  // An aborted task ends at its next suspension point.
  for (std::size_t index = 0; index < handles.size(); ++index) {
    if (!waited.ended[index]) (void)co_await handles[index]->wait();
  }
  co_return waited;
}

}  // namespace kelvra::app::session
