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
// One that is ending lets the lock go after its shut-down, which gives the
// session thread 9 s at most.
constexpr auto ending_wait = std::chrono::seconds(15);

}  // namespace

ProgramInstance claim_program_instance(const Environment& environment, std::stop_token quit) {
  const platform::ShowRequest request{.activation_token = environment.get("XDG_ACTIVATION_TOKEN").value_or("")};
  platform::InstanceClaim claim = platform::claim_or_hand_over(
      environment, instance_name, request, {.answer = answer_wait, .ending = ending_wait}, std::move(quit));
  switch (claim.kind) {
    case platform::InstanceClaim::Kind::First:
      return ProgramInstance{.guard = std::move(claim.guard), .exit_code = std::nullopt};
    case platform::InstanceClaim::Kind::Unguarded:
      log::failure("KELVRA_INSTANCE running without the one-program guard: {}", claim.reason);
      return {};
    case platform::InstanceClaim::Kind::HandedOver:
      log::status("KELVRA_INSTANCE Kelvra is running already: its window is shown");
      return ProgramInstance{.guard = nullptr, .exit_code = 0};
    case platform::InstanceClaim::Kind::Stopped:
      return ProgramInstance{.guard = nullptr, .exit_code = 0};
    case platform::InstanceClaim::Kind::AnotherRuns:
    case platform::InstanceClaim::Kind::NotHandedOver:
      break;
  }
  log::failure("KELVRA_INSTANCE Kelvra is running but did not answer: {}", claim.reason);
  return ProgramInstance{.guard = nullptr, .exit_code = 1};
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
