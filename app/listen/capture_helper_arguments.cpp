/*
 * Builds the capture program's argument list by starting from the whole-system form and, for an
 * application, overwriting the target in place and appending identity checks.
 */
#include "app/listen/capture_helper_arguments.h"

namespace kelvra::app::listen {
namespace {

constexpr const char* identity_missing_text = "Windows process identity is missing; refresh the list";

}  // namespace

Result<std::vector<std::string>> capture_helper_arguments(const ListenSource& source, std::uint32_t own_pid) {
  std::vector<std::string> arguments{"--target", "system", "--exclude-pids", std::to_string(own_pid)};
  if (std::holds_alternative<ListenSystem>(source)) return arguments;
  const auto* app = std::get_if<ListenApp>(&source);
  // A stream number takes precedence over the process id and needs no start time.
  if (app != nullptr && app->sink_input) {
    arguments[1] = "stream:" + std::to_string(*app->sink_input);
    arguments.insert(arguments.end(), {"--expected-exe", app->exe});
    return arguments;
  }
  // Sources that are neither system nor an application also end here, with the same error.
  if (app == nullptr || !app->start_time) return fail(ErrorKind::InvalidInput, identity_missing_text);
  arguments[1] = "pid:" + std::to_string(app->pid);
  arguments.insert(arguments.end(), {"--expected-exe", app->exe, "--expected-start", std::to_string(*app->start_time)});
  return arguments;
}

}  // namespace kelvra::app::listen
