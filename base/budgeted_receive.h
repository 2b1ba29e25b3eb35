#pragma once

#include <algorithm>
#include <chrono>

#include "base/channel.h"
#include "base/wait_budget.h"

namespace kelvra {

// Receives one message as receive_blocking does, but under the calling
// thread's wait budget (ScopedWaitBudget): Timeout once the budget is spent
// or its stop requested, the message left for a later receive. Without a
// budget it waits as long as it takes. Received or Disconnected otherwise.
template <class T>
ReceiveResult<T> receive_within_budget(Receiver<T>& receiver) {
  const BudgetedWait wait(std::chrono::steady_clock::time_point::max());
  if (!wait.budgeted()) {
    std::optional<T> value = receiver.receive_blocking();
    return {value ? ReceiveStatus::Received : ReceiveStatus::Disconnected, std::move(value)};
  }
  // The stop has no way into the channel's wait: it is looked at this often.
  constexpr auto stop_look = std::chrono::milliseconds(20);
  for (;;) {
    if (wait.over()) {
      ReceiveResult<T> ready = receiver.try_receive();
      if (ready.status == ReceiveStatus::Empty) ready.status = ReceiveStatus::Timeout;
      return ready;
    }
    const auto left = wait.deadline() - std::chrono::steady_clock::now();
    ReceiveResult<T> got = receiver.receive_for(std::min<std::chrono::steady_clock::duration>(left, stop_look));
    if (got.status != ReceiveStatus::Timeout) return got;
  }
}

}  // namespace kelvra
