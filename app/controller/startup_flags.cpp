#include "app/controller/startup_flags.h"

#include <algorithm>
#include <mutex>

#include "base/log.h"

namespace kelvra::app::controller {

namespace {

template <class Change>
void change_and_save(store::SharedSettings& shared, std::string_view failure_line, Change change) {
  std::lock_guard lock(shared.mutex);
  change(shared.settings);
  if (Status saved = shared.save(shared.settings); !saved) log::failure("{}{}", failure_line, saved.error().user_text);
}

}  // namespace

bool has_hifi_setup_flag(std::span<const std::string> arguments) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [](const std::string& argument) { return argument == "--hifi-setup"; });
}

void save_dark_mode(store::SharedSettings& settings, bool dark) {
  change_and_save(settings, "KELVRA_SETTINGS appearance save failed: ",
                  [dark](store::Settings& record) { record.dark_mode = dark; });
}

void complete_onboarding(store::SharedSettings& settings) {
  change_and_save(settings, "KELVRA_SETTINGS onboarding save failed: ",
                  [](store::Settings& record) { record.onboarding_complete = true; });
}

}  // namespace kelvra::app::controller
