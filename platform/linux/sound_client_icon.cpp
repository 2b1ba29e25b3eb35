/*
 * Puts the icon name into the process environment only when getenv finds no value; an empty one
 * counts as set.
 */
#include "platform/linux/sound_client_icon.h"

#include <stdlib.h>

#include "platform/own_environment.h"

namespace kelvra::platform {

void announce_sound_client_icon(const std::string& icon_name) {
  constexpr const char* icon_variable = "PULSE_PROP_application.icon_name";
  if (getenv(icon_variable) == nullptr) set_own_variable(icon_variable, icon_name);
}

}  // namespace kelvra::platform
