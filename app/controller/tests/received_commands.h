#pragma once

#include <vector>

#include "app/session/session_commands.h"

namespace kelvra::app::controller {

// Everything queued for the session loop so far, oldest first.
inline std::vector<session::SessionCommand> received_commands(Receiver<session::QueuedSessionCommand>& receiver) {
  std::vector<session::SessionCommand> commands;
  for (auto next = receiver.try_receive(); next.status == ReceiveStatus::Received; next = receiver.try_receive())
    commands.push_back(next.value->command);
  return commands;
}

}  // namespace kelvra::app::controller
