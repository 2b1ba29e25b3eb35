#include "app/controller/program_instance.h"

#include <chrono>
#include <string>

#include "app/controller/terminal_language.h"
#include "base/log.h"

namespace kelvra::app::controller {
namespace {

constexpr std::string_view instance_name = "kelvra";
// A first instance answers from its own thread at once; one that has just
// taken the lock gets this long to bind its socket.
constexpr auto answer_wait = std::chrono::seconds(5);

}  // namespace

ProgramInstance claim_program_instance(const Environment& environment) {
  const bool chinese = terminal_speaks_chinese(environment);
  platform::InstanceClaim claim = platform::claim_single_instance(environment, instance_name);
  switch (claim.kind) {
    case platform::InstanceClaim::Kind::First:
      return ProgramInstance{.guard = std::move(claim.guard), .exit_code = std::nullopt};
    case platform::InstanceClaim::Kind::Unguarded:
      if (chinese) {
        log::failure("KELVRA_INSTANCE 未启用单实例保护：{}", claim.reason);
      } else {
        log::failure("KELVRA_INSTANCE running without the one-program guard: {}", claim.reason);
      }
      return {};
    case platform::InstanceClaim::Kind::AnotherRuns:
      break;
  }
  // X11 launchers give a startup id, Wayland ones an activation token; some both.
  const platform::ShowRequest request{.activation_token = environment.get("XDG_ACTIVATION_TOKEN").value_or(""),
                                      .startup_id = environment.get("DESKTOP_STARTUP_ID").value_or("")};
  if (Status asked = platform::ask_running_instance(environment, instance_name, request, answer_wait); !asked) {
    if (chinese) {
      log::failure("KELVRA_INSTANCE Kelvra 已在运行，但没有应答：{}", asked.error().user_text);
    } else {
      log::failure("KELVRA_INSTANCE Kelvra is running but did not answer: {}", asked.error().user_text);
    }
    return ProgramInstance{.guard = nullptr, .exit_code = 1};
  }
  log::status(chinese ? "KELVRA_INSTANCE Kelvra 已在运行：已显示它的窗口"
                      : "KELVRA_INSTANCE Kelvra is running already: its window is shown");
  return ProgramInstance{.guard = nullptr, .exit_code = 0};
}

void serve_show_requests(platform::InstanceGuard& guard, ProgramWindow& window) {
  std::shared_ptr<api::UiDispatcher> dispatcher = window.dispatcher();
  guard.serve([dispatcher, shown = &window](platform::ShowRequest request) {
    log::status("KELVRA_INSTANCE another start asked to show the window");
    // Posted closures run only inside the event loop, which `shown` runs.
    dispatcher->post([shown, request = std::move(request)] { shown->present(request); });
  });
}

}  // namespace kelvra::app::controller
