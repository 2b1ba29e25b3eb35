#include "app/controller/program_instance.h"

#include <chrono>
#include <string>

#include "base/log.h"

namespace kelvra::app::controller {
namespace {

constexpr std::string_view instance_name = "kelvra";
// A first instance answers from its own thread at once; one that has just
// taken the lock gets this long to bind its socket.
constexpr auto answer_wait = std::chrono::seconds(5);

}  // namespace

ProgramInstance claim_program_instance(const Environment& environment) {
  platform::InstanceClaim claim = platform::claim_single_instance(environment, instance_name);
  switch (claim.kind) {
    case platform::InstanceClaim::Kind::First:
      return ProgramInstance{.guard = std::move(claim.guard), .exit_code = std::nullopt};
    case platform::InstanceClaim::Kind::Unguarded:
      log::failure("KELVRA_INSTANCE running without the one-program guard: {}", claim.reason);
      return {};
    case platform::InstanceClaim::Kind::AnotherRuns:
      break;
  }
  const platform::ShowRequest request{.activation_token = environment.get("XDG_ACTIVATION_TOKEN").value_or("")};
  if (Status asked = platform::ask_running_instance(environment, instance_name, request, answer_wait); !asked) {
    log::failure("KELVRA_INSTANCE Kelvra is running but did not answer: {}", asked.error().user_text);
    return ProgramInstance{.guard = nullptr, .exit_code = 1};
  }
  log::status("KELVRA_INSTANCE Kelvra is running already: its window is shown");
  return ProgramInstance{.guard = nullptr, .exit_code = 0};
}

void serve_show_requests(platform::InstanceGuard& guard, ProgramWindow& window) {
  std::shared_ptr<api::UiDispatcher> dispatcher = window.dispatcher();
  guard.serve([dispatcher, shown = &window](platform::ShowRequest request) {
    log::status("KELVRA_INSTANCE another start asked to show the window");
    // Posted closures run only inside the event loop, which `shown` runs.
    dispatcher->post([shown, token = std::move(request.activation_token)] { shown->present(token); });
  });
}

}  // namespace kelvra::app::controller
