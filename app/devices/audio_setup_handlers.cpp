/*
 * Carries out the actions of the audio setup: installing the virtual devices, adopting,
 * configuring or dismissing the Hi-Fi Cable, and testing the cables. Short steps run directly on
 * the caller's thread; long ones mark the state busy, go to a worker through start_worker, and
 * come back as a result applied to the window. Settings are changed and saved under their mutex,
 * which is released before the window is written. install_audio_setup_handlers shows the first
 * cable status and connects the window's callbacks to these actions.
 */
#include "app/devices/audio_setup_handlers.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <variant>

#include "api/main_window_weak.h"
#include "app/cable/cable_check_worker.h"
#include "app/cable/cable_routes.h"
#include "app/devices/audio_setup_results.h"
#include "app/devices/cable_status_view.h"
#include "app/devices/desktop_actions.h"
#include "app/devices/device_catalog.h"
#include "app/devices/hifi_cable_creation.h"
#include "app/devices/installed_cables.h"
#include "app/devices/virtual_driver_install.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/hifi_format.h"

namespace kelvra::app::devices {

namespace {

using audio_routing::CableStatusKind;
using audio_routing::WindowsCableDetection;

// Nothing that holds the audio devices runs or is being prepared.
bool audio_idle(const AudioSetupContext& context) {
  // `audio_setup_open` is not asked here, so these actions still work while the setup guide is
  // open.
  return !context.meeting_running() && !context.venue_running() && !context.state->audio_preparing;
}

// The operation takes no arguments and must own what it uses, because it outlives this call. The
// continuation receives the window and whatever the operation returned.
template <class Operation, class Continuation>
void start_worker(const AudioSetupContext& context, Operation operation, Continuation continuation) {
  start_worker_job(
      window::make_blocking_ui_worker_job(context.dispatcher, context.window, std::move(operation), std::move(continuation)),
      context.threads);
}

// Without device pickers this is an empty DeviceRefresh.
DeviceRefresh device_refresh(const AudioSetupContext& context) {
  return context.devices ? context.devices->refresh : DeviceRefresh{};
}

AudioSetupRoutes setup_routes(const AudioSetupContext& context) {
  return {context.settings, context.store, context.routing.routes, device_refresh(context), context.state};
}

// Detects the cables and makes the Hi-Fi Cable's pair the saved listen
// route. The settings change on a copy adopted only once it was saved.
Status adopt_hifi_routes(const AudioSetupContext& context) {
  // Held from the detection to the adoption, so no other holder of this mutex can change the
  // settings between the copy and its return; such a change would be overwritten.
  std::lock_guard lock(context.settings->mutex);
  auto detection = audio_routing::detect_windows_cables(context.routing.cables, context.routing.controllers);
  if (!detection) return fail(std::move(detection).error());
  // Detection can succeed and still find the cable unready; its ids are not taken over then.
  if (detection->hifi_cable.kind != CableStatusKind::Ready) {
    return fail(ErrorKind::Refused, std::string(hifi_cable_not_ready_text));
  }
  store::Settings copy = context.settings->settings;
  copy.windows_audio.listen_render_id = detection->routes.listen_render_id;
  copy.windows_audio.listen_capture_id = detection->routes.listen_capture_id;
  copy.windows_hifi_default_applied = true;
  copy.windows_meeting_speaker_default_applied = true;
  // Asked before the save, so a copy whose routes cannot be worked out is neither saved nor
  // adopted here.
  if (Status routes = cable::effective_audio_routes(copy, *detection, *context.store, context.routing.routes); !routes) {
    return routes;
  }
  if (Status saved = context.store->save_settings(copy); !saved) return saved;
  context.settings->settings = std::move(copy);
  return {};
}

// The first meeting-bus row, appended when the pickers have none.
std::size_t meeting_bus_row(AudioRouteState& state) {
  auto& rows = state.source_rows;
  auto found = std::find_if(rows.begin(), rows.end(),
                            [](const listen::ListenSource& source) { return std::holds_alternative<listen::ListenMeetingBus>(source); });
  // With only the "off" row present, the bus is appended and 1 is returned; a second call finds it
  // and returns 1 again.
  if (found != rows.end()) return static_cast<std::size_t>(found - rows.begin());
  rows.emplace_back(listen::ListenMeetingBus{});
  return rows.size() - 1;
}

// The callback shares ownership of the context, so the context lives as long as the window keeps
// the handler. The window itself is held weakly and looked up at each call; once it is gone the
// handler is not run.
template <class Handler>
std::function<void()> guarded(const std::shared_ptr<const AudioSetupContext>& context, Handler handler) {
  return [context, handler] {
    if (auto window = context->window.upgrade()) handler(*window, *context);
  };
}

}  // namespace

void install_virtual_devices(api::MainWindow& window, const AudioSetupContext& context) {
  // The flag is set before the worker starts, so a repeated request during an installation is
  // dropped.
  if (context.state->driver_installing) return;
  context.state->driver_installing = true;
  window.set_driver_installing(true);
  window.set_driver_setup_open(false);
  window.set_notice_text("正在安装虚拟声卡；系统音频将短暂中断");
  DriverInstallContext install{context.routing, context.settings, context.store, context.program_path,
                               context.timings, context.autostart};
  start_worker(
      context, [install = std::move(install)] { return install_virtual_driver(install); },
      [state = context.state, refresh = device_refresh(context)](api::MainWindow& shown, Status result) {
        apply_driver_install_result(shown, *state, refresh, result);
      });
}

void use_hifi_cable(api::MainWindow& window, const AudioSetupContext& context) {
  // `hifi_cable_ready` is what the last detection found; adopt_hifi_routes detects again, so a
  // cable lost since then is still refused.
  if (!audio_idle(context) || !context.state->hifi_cable_ready) return;
  if (Status adopted = adopt_hifi_routes(context); !adopted) {
    window.set_audio_setup_message(adopted.error().user_text);
    window.set_notice_text(adopted.error().user_text);
    return;
  }
  AudioRouteState& state = *context.state;
  state.meeting_bus_present = true;
  // The row must exist in the state before the window is given its index.
  const std::size_t row = meeting_bus_row(state);
  apply_device_catalog(window, state);
  window.set_source_index(static_cast<int>(row));
  // The picker and the connection are given the same row, so they name the same source.
  if (context.devices) connect_listen_source(*context.devices, static_cast<int>(row));
}

void dismiss_hifi_recommendation(api::MainWindow& window, const AudioSetupContext& context) {
  Status saved;
  {
    // The save's result is carried out of this block so that the window is written with the mutex
    // released.
    std::lock_guard lock(context.settings->mutex);
    context.settings->settings.hifi_recommendation_dismissed = true;
    saved = context.store->save_settings(context.settings->settings);
  }
  if (saved) {
    // The setup counts as confirmed only once the dismissal was saved; otherwise the window shows
    // why not.
    window.set_audio_setup_confirmed(true);
  } else {
    window.set_notice_text(saved.error().user_text);
  }
}

void start_cable_test(api::MainWindow& window, const AudioSetupContext& context) {
  if (!audio_idle(context)) return;
  // Raised before anything else so that audio_idle turns down a second test or configuration from
  // here on.
  show_audio_preparing(window, *context.state, true);
  window.set_routes_verified(false);
  Status saved;
  {
    std::lock_guard lock(context.settings->mutex);
    // The earlier verification is cleared and saved before the test, so a test that never finishes
    // leaves no old result in the saved settings.
    context.settings->settings.windows_cables_verified.clear();
    saved = context.store->save_settings(context.settings->settings);
  }
  if (!saved) {
    // No worker follows on this path, so no result will end the preparing state raised above; it
    // has to be ended here.
    show_audio_preparing(window, *context.state, false);
    window.set_notice_text(saved.error().user_text);
    return;
  }
  cable::CableWorkerContext test{context.routing, context.settings, context.store};
  start_worker(
      context,
      [test = std::move(test)] {
        Status outcome;
        // The check reports through a callback that writes to a local by reference, so it must
        // report before cable_check_worker returns.
        cable::cable_check_worker(test, [&outcome](Status result) { outcome = std::move(result); });
        return outcome;
      },
      [state = context.state, refresh = device_refresh(context)](api::MainWindow& shown, Status result) {
        apply_cable_test_result(shown, *state, refresh, result);
      });
}

void configure_hifi_cable(api::MainWindow& window, const AudioSetupContext& context) {
  if (!audio_idle(context) || device_refresh(context).shown->awaited) return;
  show_audio_preparing(window, *context.state, true);
  // Set beside the preparing state, which a cable test raises too: this flag tells a configuration
  // from a test.
  context.state->hifi_configuring = true;
  window.set_hifi_configuring(true);
  window.set_hifi_setup_failed(false);
  window.set_audio_setup_message("");
  window.set_routes_verified(false);
  start_worker(
      context,
      [routing = context.routing, formats = context.formats] {
        return audio_routing::configure_hifi_format(routing, *formats);
      },
      [setup = setup_routes(context), routes = context.state](api::MainWindow& shown,
                                                              Result<WindowsCableDetection> result) {
        apply_hifi_configuration_result(shown, *routes, setup, std::move(result));
      });
}

void install_audio_setup_handlers(api::MainWindow& window, const std::shared_ptr<const AudioSetupContext>& context,
                                  std::function<void()> start_translation) {
  window.on_start_translation(std::move(start_translation));
  // A failed detection only leaves the first status unshown; the handlers below are installed
  // either way.
  auto detection = audio_routing::detect_windows_cables(context->routing.cables, context->routing.controllers);
  if (detection) {
    // Shown from a copy: a window write may run handlers that take the lock.
    store::Settings shown;
    {
      std::lock_guard lock(context->settings->mutex);
      shown = context->settings->settings;
    }
    show_windows_audio_status(window, *context->state, shown, *detection);
  }
  // Needs no window, so it skips guarded(). The flag feeds audio_held(), which keeps a start from
  // beginning while the guide is open.
  window.on_audio_setup_shown([state = context->state](bool open) { state->audio_setup_open = open; });
  window.on_configure_hifi_route(guarded(context, configure_hifi_cable));
  window.on_open_cable_download_page(guarded(context, [](api::MainWindow& shown, const AudioSetupContext& c) {
    // The cable is remembered as installed only after the download page was opened; a failure
    // there ends the step.
    if (!open_hifi_cable_download(shown, *c.server, device_refresh(c))) return;
    if (Status noted = remember_installed_cable(*c.settings, *c.store, InstalledCable::HiFi, c.autostart.get());
        !noted) {
      shown.set_notice_text(noted.error().user_text);
    }
  }));
  window.on_open_sound_settings(
      guarded(context, [](api::MainWindow& shown, const AudioSetupContext&) { open_sound_control_panel(shown); }));
  window.on_confirm_audio_setup(guarded(context, dismiss_hifi_recommendation));
  window.on_test_cable_routes(guarded(context, start_cable_test));
}

}  // namespace kelvra::app::devices
