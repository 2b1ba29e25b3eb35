#include "platform/linux/sound_client_icon.h"

#include <stdlib.h>
#include <unistd.h>  // environ

namespace kelvra::platform {

namespace {

constexpr const char* icon_variable = "PULSE_PROP_application.icon_name";

// The environment entry announce_sound_client_icon made; written before any
// thread starts, read afterwards.
std::string& announced_entry() {
  static std::string entry;
  return entry;
}

}  // namespace

void announce_sound_client_icon(const std::string& icon_name) {
  if (getenv(icon_variable) != nullptr) return;
  if (setenv(icon_variable, icon_name.c_str(), 0) == 0) announced_entry() = std::string(icon_variable) + "=" + icon_name;
}

std::vector<char*> foreign_program_environment() {
  const std::string& ours = announced_entry();
  std::vector<char*> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!ours.empty() && ours == *entry) continue;
    environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  return environment;
}

}  // namespace kelvra::platform
