#include "app/controller/program_instance.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/controller/terminal_language.h"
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

// What the loop did with the window for one request, none when it did not
// present it; the first word holds. Any thread.
class PresentOutcome {
 public:
  void settle(std::optional<platform::ShowOutcome> shown) {
    {
      std::lock_guard lock(mutex_);
      if (!settled_once_) {
        settled_once_ = true;
        shown_ = shown;
      }
    }
    settled_.notify_all();
  }
  // None as soon as either stop is requested, unless settled first.
  std::optional<platform::ShowOutcome> wait(const std::stop_token& quit, const std::stop_token& serving) {
    const std::stop_callback quitting(quit, [this] { settle(std::nullopt); });
    const std::stop_callback ending(serving, [this] { settle(std::nullopt); });
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return settled_once_; });
    return shown_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable settled_;
  bool settled_once_ = false;
  std::optional<platform::ShowOutcome> shown_;
};

// Goes with the posted closure: a closure destroyed unrun settles as not shown.
class SettleOnce {
 public:
  explicit SettleOnce(std::shared_ptr<PresentOutcome> outcome) : outcome_(std::move(outcome)) {}
  SettleOnce(const SettleOnce&) = delete;
  SettleOnce& operator=(const SettleOnce&) = delete;
  ~SettleOnce() { outcome_->settle(std::nullopt); }
  void settle(platform::ShowOutcome shown) { outcome_->settle(shown); }

 private:
  std::shared_ptr<PresentOutcome> outcome_;
};

}  // namespace

ProgramInstance claim_program_instance(const Environment& environment, std::stop_token quit) {
  const bool chinese = terminal_speaks_chinese(environment);
  // X11 launchers give a startup id, Wayland ones an activation token; some both.
  const platform::ShowRequest request{.activation_token = environment.get("XDG_ACTIVATION_TOKEN").value_or(""),
                                      .startup_id = environment.get("DESKTOP_STARTUP_ID").value_or("")};
  platform::InstanceClaim claim = platform::claim_or_hand_over(
      environment, instance_name, request, {.answer = answer_wait, .ending = ending_wait}, std::move(quit));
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
    case platform::InstanceClaim::Kind::HandedOver:
      if (claim.outcome == platform::ShowOutcome::Asked) {
        log::status(chinese ? "KELVRA_INSTANCE Kelvra 已在运行：已请求显示它的窗口"
                            : "KELVRA_INSTANCE Kelvra is running already: asked to show its window");
      } else {
        log::status(chinese ? "KELVRA_INSTANCE Kelvra 已在运行：已显示它的窗口"
                            : "KELVRA_INSTANCE Kelvra is running already: its window is shown");
      }
      return ProgramInstance{.guard = nullptr, .exit_code = 0};
    case platform::InstanceClaim::Kind::Stopped:
      return ProgramInstance{.guard = nullptr, .exit_code = 0};
    case platform::InstanceClaim::Kind::AnotherRuns:
    case platform::InstanceClaim::Kind::NotHandedOver:
      break;
  }
  if (chinese) {
    log::failure("KELVRA_INSTANCE Kelvra 已在运行，但没有应答（它可能已停止或卡住）");
  } else {
    log::failure("KELVRA_INSTANCE Kelvra is running but did not answer: {}", claim.reason);
  }
  return ProgramInstance{.guard = nullptr, .exit_code = 1};
}

void serve_show_requests(platform::InstanceGuard& guard, ProgramWindow& window, std::stop_token quit) {
  std::shared_ptr<api::UiDispatcher> dispatcher = window.dispatcher();
  guard.serve([dispatcher, shown = &window, quit](platform::ShowRequest request,
                                                  std::stop_token serving) -> std::optional<platform::ShowOutcome> {
    log::status("KELVRA_INSTANCE another start asked to show the window");
    if (quit.stop_requested()) return std::nullopt;
    auto outcome = std::make_shared<PresentOutcome>();
    // Posted closures run only inside the event loop, which `shown` runs.
    // One the loop drops unrun (it has ended) settles unshown as it goes.
    dispatcher->post([shown, quit, request = std::move(request), settle = std::make_shared<SettleOnce>(outcome)] {
      if (quit.stop_requested()) return;
      settle->settle(shown->present(request));
    });
    return outcome->wait(quit, serving);
  });
}

}  // namespace kelvra::app::controller
