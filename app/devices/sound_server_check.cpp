#include "app/devices/sound_server_check.h"

#include "platform/linux/pulse_server_socket.h"

namespace kelvra::app::devices {

using workers::SoundServerReach;

SoundServerReach sound_server_reach(const platform::PulseClient& client) {
  const Status reached = client.check_connection();
  if (reached.ok()) return SoundServerReach::Answers;
  if (reached.error().kind == ErrorKind::Timeout) return SoundServerReach::NotResponding;
  // A frozen server takes no connections from its queue; once the queue is
  // full new ones are refused at once. Its socket still has a listener.
  return platform::pulse_server_listening(client.server()) == true ? SoundServerReach::NotResponding
                                                                   : SoundServerReach::Down;
}

bool sound_server_down(const platform::PulseClient& client) {
  return sound_server_reach(client) == SoundServerReach::Down;
}

}  // namespace kelvra::app::devices
