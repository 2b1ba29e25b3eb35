/*
 * Puts the key file under the user's data folder; HOME is consulted only when XDG_DATA_HOME yields
 * nothing, and an empty HOME counts as unset.
 */
#include "platform/linux/user_key_path.h"

namespace kelvra::platform {

Result<std::filesystem::path> user_key_path(const Environment& environment) {
  std::filesystem::path data;
  if (auto value = xdg_base_directory(environment, "XDG_DATA_HOME")) {
    data = *value;
  } else if (auto home = environment.get("HOME"); home && !home->empty()) {
    // HOME=/home/u gives /home/u/.local/share/kelvra-keys/user.key.
    data = std::filesystem::path(*home) / ".local" / "share";
  } else {
    return fail(ErrorKind::InvalidInput, "XDG_DATA_HOME or HOME is required for the Kelvra user key");
  }
  return data / "kelvra-keys" / "user.key";
}

}  // namespace kelvra::platform
