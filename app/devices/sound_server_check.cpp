#include "app/devices/sound_server_check.h"

namespace kelvra::app::devices {

bool sound_server_down(const platform::PulseClient& client) {
  const Status reached = client.check_connection();
  return !reached.ok() && reached.error().kind != ErrorKind::Timeout;
}

}  // namespace kelvra::app::devices
