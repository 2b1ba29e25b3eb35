#include "platform/linux/sound_client_icon.h"

#include <stdlib.h>

#include <atomic>
#include <string_view>

extern char** environ;

namespace kelvra::platform {

namespace {

constexpr const char* icon_variable = "PULSE_PROP_application.icon_name";
std::atomic<bool> announced{false};

}  // namespace

void announce_sound_client_icon(const std::string& icon_name) {
  if (getenv(icon_variable) != nullptr) return;
  if (setenv(icon_variable, icon_name.c_str(), 0) == 0) announced.store(true);
}

std::vector<char*> foreign_program_environment() {
  const std::string prefix = std::string(icon_variable) + "=";
  const bool ours = announced.load();
  std::vector<char*> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (ours && std::string_view(*entry).starts_with(prefix)) continue;
    environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  return environment;
}

}  // namespace kelvra::platform
