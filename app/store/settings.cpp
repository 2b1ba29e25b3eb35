#include "app/store/settings.h"

namespace kelvra::app {

bool uses_personal_key_mode(const Settings& settings) {
  return settings.access_mode_user_selected && settings.access_mode == "personal_key";
}

}  // namespace kelvra::app
