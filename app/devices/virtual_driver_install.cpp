/*
 * Installs the virtual cable driver through a separate setup program and brings the audio routes
 * in line with the result. install_virtual_driver detects the cable first and starts the setup
 * only when it is not installed. run_setup_program turns the exit status into a message or goes on
 * to wait_for_endpoints, which reconciles the routes on each pass until the endpoints appear. The
 * cable is remembered after success alone, and errors from detection are passed on as they are.
 */
#include "app/devices/virtual_driver_install.h"

#include <sys/wait.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "app/cable/cable_routes.h"
#include "app/devices/installed_cables.h"
#include "app/devices/setup_failure.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/vb_cable_endpoints.h"
#include "base/log.h"
#include "platform/child_process.h"
#include "platform/running_program.h"

namespace kelvra::app::devices {

namespace {

using audio_routing::CableStatusKind;
using Clock = std::chrono::steady_clock;

Failure<Error> refused(std::string text) { return fail(ErrorKind::Refused, std::move(text)); }

// Detection outside the settings lock; the reconciliation on a copy that
// replaces the shared settings only once it was saved. Reloading
// settings.toml here instead would turn an unreadable file into defaults
// and save those over the user's settings.
Status reconcile_after_install(const DriverInstallContext& context) {
  auto detection = audio_routing::detect_windows_cables(context.routing.cables, context.routing.controllers);
  if (!detection) return fail(std::move(detection).error());
  // Held from the copy to the replacement, so a change made by another holder of this mutex cannot
  // be overwritten by an older copy.
  std::lock_guard lock(context.settings->mutex);
  store::Settings copy = context.settings->settings;
  if (Status applied = cable::effective_audio_routes(copy, *detection, *context.store, context.routing.routes); !applied) {
    return applied;
  }
  context.settings->settings = std::move(copy);
  return {};
}

// Looks for the new cable's endpoints until they appear or the wait is over.
Status wait_for_endpoints(const DriverInstallContext& context) {
  const auto deadline = Clock::now() + context.timings.driver_endpoint_wait;
  for (;;) {
    // Checked before the work of a pass, so a zero wait refuses without looking once, and a pass
    // begun just before the deadline still finishes.
    if (Clock::now() >= deadline) {
      return refused("驱动已安装，但端点尚未就绪；请重启 Windows 后打开 Kelvra");
    }
    // Detection and routes are redone on each pass, since the endpoints may have appeared since
    // the last one. An error here or in the listing ends the wait at once; just the absence of
    // endpoints is retried.
    if (Status reconciled = reconcile_after_install(context); !reconciled) return reconciled;
    auto endpoints = audio_routing::list_audio_endpoints(context.routing.controllers);
    if (!endpoints) return fail(std::move(endpoints).error());
    auto found = audio_routing::find_cable_endpoints(*endpoints);
    if (!found) return fail(std::move(found).error());
    // Two layers: the result says whether the search worked, the optional inside it whether the
    // endpoints are there yet.
    if (found->has_value()) return {};
    std::this_thread::sleep_for(context.timings.driver_endpoint_poll);
  }
}

Status run_setup_program(const DriverInstallContext& context) {
  const auto program = context.program_path();
  if (!program) return refused("无法读取程序路径");
  const std::filesystem::path folder = program->parent_path();
  if (folder.empty()) return refused("缺少应用目录");
  const std::filesystem::path setup = platform::helper_program_path(*program, setup_program_name);
  std::error_code error;
  // The error_code overload returns false instead of throwing when the path cannot be examined, so
  // that case gets the same message as a missing file.
  if (!std::filesystem::is_regular_file(setup, error)) {
    return refused("当前开发目录没有驱动安装组件，请使用完整 Kelvra 安装包");
  }
  auto child = platform::run_child_keeping_errors(setup, {}, setup_program_name);
  if (!child) {
    // Refused here means the program did not get to run, so the detail is shown; other errors get
    // the general message.
    if (child.error().kind == ErrorKind::Refused) {
      return refused("安装未获授权或无法启动（" + child.error().detail + "）");
    }
    return refused("驱动安装失败（1），请查看系统提示");
  }
  const int status = child->wait_status;
  const std::string reason = setup_failure_reason(child->standard_error);
  const auto failed = [&](const std::string& code) { return refused(setup_failure_text(code, reason)); };
  // Has to come before WEXITSTATUS, which has a meaning only for a child that exited by itself.
  if (WIFSIGNALED(status)) return failed(platform::exit_status_text(status));
  const int code = WEXITSTATUS(status);
  // Tested ahead of the general nonzero check to get its own message. It is still a refusal, so
  // the cable is not remembered now; a later call that finds it Ready does that.
  if (code == setup_restart_status) return refused("驱动已安装；请保存工作并重启 Windows 后打开 Kelvra");
  if (code != 0) return failed(std::to_string(code));
  return wait_for_endpoints(context);
}

// The user keeps the cable from now on; a lost flag costs a later install,
// never this one's result.
Status remember_virtual_cable(const DriverInstallContext& context) {
  // A failed save is logged and then dropped, so the caller still sees a successful install.
  if (Status noted = remember_installed_cable(*context.settings, *context.store, InstalledCable::Virtual,
                                              context.autostart.get());
      !noted) {
    log::failure("KELVRA_CABLES {}", noted.error().user_text);
  }
  return {};
}

}  // namespace

// Runs the reconciliation alone, without the installation mutex or the setup program.
Status reconcile_cable_routes(const DriverInstallContext& context) { return reconcile_after_install(context); }

Status install_virtual_driver(const DriverInstallContext& context) {
  // Held through detection, setup and the wait for endpoints. A second install blocks here and
  // then detects what the first one left, instead of starting another setup beside it.
  std::lock_guard installing(cable_installation_mutex(InstalledCable::Virtual));
  auto detection = audio_routing::detect_windows_cables(context.routing.cables, context.routing.controllers);
  if (!detection) return fail(std::move(detection).error());
  switch (detection->vb_cable.kind) {
    case CableStatusKind::Ready:
      // Nothing to install, but the cable is still noted as the user's, just as after a fresh
      // install.
      return remember_virtual_cable(context);
    case CableStatusKind::NotReady:
    case CableStatusKind::RestartRequired:
      // A registered cable without endpoints must not reach the setup program, which would install
      // it a second time.
      return refused("VB-CABLE 已注册但端点尚未就绪，请重新检测或重启 Windows；不会重复安装");
    case CableStatusKind::NeedsAttention:
      return refused("VB-CABLE 异常：" + detection->vb_cable.text + "；请在设备管理器检查，不会覆盖现有驱动");
    case CableStatusKind::NotInstalled:
      break;
  }
  if (Status installed = run_setup_program(context); !installed) return installed;
  return remember_virtual_cable(context);
}

}  // namespace kelvra::app::devices
