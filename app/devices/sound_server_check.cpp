#include "app/devices/sound_server_check.h"

#include "platform/linux/pulse_server_socket.h"

namespace kelvra::app::devices {

bool sound_server_down(const platform::PulseClient& client) {
  const Status reached = client.check_connection();
  if (reached.ok() || reached.error().kind == ErrorKind::Timeout) return false;
  // A frozen server takes no connections from its queue; once the queue is
  // full new ones are refused at once. Its socket still has a listener.
  return platform::pulse_server_listening(client.server()) != true;
}

}  // namespace kelvra::app::devices
