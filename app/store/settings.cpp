/*
 * Gives an access mode's stored text and tells whether personal keys apply, which takes the user's
 * explicit choice too.
 */
#include "app/store/settings.h"

namespace kelvra::app::store {

std::string_view access_mode_name(AccessMode mode) {
  return mode == AccessMode::PersonalKey ? "personal_key" : "managed";
}

bool uses_personal_key_mode(const Settings& settings) {
  return settings.access_mode_user_selected && settings.access_mode == AccessMode::PersonalKey;
}

}  // namespace kelvra::app::store
