#include "app/devices/device_health.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "api/runtime_text.h"
#include "app/devices/device_catalog.h"
#include "app/devices/device_causes.h"

namespace kelvra::app::devices {
namespace {

using api::MeetingDirection;

constexpr std::string_view two_cables_prefix = "Windows virtual audio requires";

const workers::InputChoice* selected_microphone(const AudioRouteState& routes) {
  return routes.selected_microphone < routes.microphone_rows.size() ? &routes.microphone_rows[routes.selected_microphone]
                                                                    : nullptr;
}
const listen::ListenSource* selected_source(const AudioRouteState& routes) {
  return routes.selected_source < routes.source_rows.size() ? &routes.source_rows[routes.selected_source] : nullptr;
}

// Same kind; an application also by its process, whatever its label says.
bool same_source(const listen::ListenSource& a, const listen::ListenSource& b) {
  if (a.index() != b.index()) return false;
  if (const auto* app = std::get_if<listen::ListenApp>(&a)) {
    const auto& other = std::get<listen::ListenApp>(b);
    return app->exe == other.exe && app->pid == other.pid && app->start_time == other.start_time &&
           app->sink_input == other.sink_input;
  }
  return a == b;
}

// While the sound server is down that is the one thing the window says
// about the devices: each of them fails for that reason.
void raise_device_notice(api::MainWindow& window, const AudioRouteState& routes, RaisedNotice& notice,
                         std::string text) {
  if (!routes.sound_server_down) raise_notice(window, notice, std::move(text));
}

// Whether the follower plays on what the selected output row names.
bool plays_selected_output(const audio_routing::OutputFollowStatus& status, const AudioRouteState& routes) {
  if (!status.ready || routes.selected_output >= routes.output_rows.size()) return false;
  const audio_routing::DevicePreference& row = routes.output_rows[routes.selected_output].preference;
  if (row.kind == audio_routing::DevicePreference::Kind::Default) return status.preference == row;
  return row.names_id(status.device_id);
}

void apply_output(api::MainWindow& window, const audio_routing::OutputFollowStatus& status, DeviceHealthSeen& seen,
                  AudioRouteState& routes) {
  if (seen.output_changes == status.changes) return;
  seen.output_changes = status.changes;
  routes.playback_ready = plays_selected_output(status, routes);
  window.set_output_summary("译语输出 " + status.device_label);
  if (status.error) {
    raise_device_notice(window, routes, seen.output_notice,
                        "译语输出不可用：" + std::string(device_failure_text(*status.error)));
  } else if (status.ready) {
    take_down_notice(window, seen.output_notice);
  }
}

// A hung or gone server, or the moment a stream is lost, before the open
// that follows tells whether the cable is still listed.
bool says_nothing_of_the_cable(const std::string& error) {
  const DeviceCause cause = device_cause_of(error);
  return cause == DeviceCause::ServerUnavailable || cause == DeviceCause::Interrupted;
}

// A status that is ready again after losses the timer has not yet seen has
// recovered: its error is an old one and raises no notice.
void apply_virtual_mic(api::MainWindow& window, const audio_routing::VirtualMicStatus& status, DeviceHealthSeen& seen,
                       AudioRouteState& routes) {
  if (seen.virtual_mic_changes == status.changes) return;
  seen.virtual_mic_changes = status.changes;
  routes.virtual_mic_ready = status.ready;
  routes.virtual_mic_server_trouble = !status.ready && status.error && says_nothing_of_the_cable(*status.error);
  if (status.ready) take_down_notice(window, seen.virtual_mic_notice);
  bool recovered = false;
  if (status.ready && status.reconnects != seen.virtual_mic_losses) {
    seen.virtual_mic_losses = status.reconnects;
    recovered = true;
  }
  if (status.error && !recovered) {
    raise_device_notice(window, routes, seen.virtual_mic_notice,
                        "虚拟麦克风不可用：" + std::string(device_failure_text(*status.error)));
  }
}

std::string source_notice(const std::string& error) {
  if (error.size() >= 30 && error.starts_with(two_cables_prefix)) {
    return "对方音频来源不可用：请配置两条独立的 Windows 虚拟线缆";
  }
  return "对方音频来源不可用：" + std::string(device_failure_text(error));
}

bool source_ready_now(const workers::SourceState& status, const AudioRouteState& routes, bool running) {
  const listen::ListenSource* row = selected_source(routes);
  if (!row) return false;
  if (std::holds_alternative<listen::ListenOff>(*row) || std::holds_alternative<listen::ListenMissingApp>(*row)) return false;
  const bool bus = std::holds_alternative<listen::ListenMeetingBus>(*row);
  if (bus && !routes.meeting_bus_present) return false;
  if (!running) return true;
  return same_source(status.source, *row) && status.ready;
}

void apply_source(api::MainWindow& window, const workers::SourceState& status, DeviceHealthSeen& seen, AudioRouteState& routes,
                  const session::MeetingActions& meeting, const std::function<void()>& stop_meeting) {
  const bool running = meeting.running();
  if (seen.source_revision != status.revision) {
    seen.source_revision = status.revision;
    seen.source_selection = status.selection;
    seen.source_failures = status.failures;
    const listen::ListenSource* row = selected_source(routes);
    if (running && row && same_source(status.source, *row)) {
      if (status.error) {
        // A capture that ended on its own (a failure counted) takes only the
        // Listen direction down, which its readers have stopped: Speak goes
        // on and the user picks the source again.
        const bool capture_lost = status.failures != 0;
        if (!std::holds_alternative<listen::ListenMeetingBus>(status.source)) {
          meeting.restart_direction(MeetingDirection::Listen, false, 0);
          if (capture_lost) {
            window.set_listen_enabled(false);
            routes.listen_capture_lost = true;
          } else {
            if (stop_meeting) stop_meeting();
            meeting.session_ended(window, session::MeetingEnd::SourceLost);
          }
        }
        raise_device_notice(window, routes, seen.source_notice, source_notice(*status.error));
      } else if (status.ready) {
        take_down_notice(window, seen.source_notice);
      }
    }
  }
  routes.source_ready = source_ready_now(status, routes, meeting.running());
}

// Names the microphone as the user chose it: the system default, or the
// device by its last known description.
std::string microphone_notice(const AudioRouteState& routes, const workers::InputChoice& row, const std::string& error) {
  const std::string_view cause = device_failure_text(error);
  if (routes.microphone_follows_default) return api::phrase("麦克风（系统默认）不可用，正在重试：{0}", false, {cause});
  return api::phrase("麦克风「{0}」不可用，正在重试：{1}", false, {workers::input_choice_name(row), cause});
}

void apply_microphone(api::MainWindow& window, const audio_routing::MicrophoneStatus& status, DeviceHealthSeen& seen,
                      AudioRouteState& routes, bool running) {
  const workers::InputChoice* row = selected_microphone(routes);
  const std::optional<audio_routing::DevicePreference> device = row ? workers::input_choice_device(*row) : std::nullopt;
  const bool follows_selected = device && status.selected == device;
  if (seen.microphone_changes != status.changes) {
    seen.microphone_changes = status.changes;
    if (running && follows_selected && status.error) {
      raise_device_notice(window, routes, seen.microphone_notice, microphone_notice(routes, *row, *status.error));
    }
  }
  routes.microphone_ready = running && device ? follows_selected && status.ready : device.has_value();
  if (running && routes.microphone_ready) take_down_notice(window, seen.microphone_notice);
}

}  // namespace

DeviceReadings read_device_statuses(const DeviceHealthContext& context) {
  DeviceReadings readings;
  if (context.output) readings.output = audio_routing::device_follow_status(*context.output);
  if (context.virtual_mic) readings.virtual_mic = audio_routing::virtual_mic_follow_status(*context.virtual_mic);
  if (context.source_control) readings.source = workers::source_state_snapshot(*context.source_control->handle().state);
  if (context.microphone) readings.microphone = audio_routing::microphone_follow_status(*context.microphone);
  return readings;
}

void apply_device_readings(api::MainWindow& window, const DeviceReadings& readings, DeviceHealthSeen& seen,
                           AudioRouteState& routes, const session::MeetingActions& meeting,
                           const std::function<void()>& stop_meeting) {
  if (readings.output) apply_output(window, *readings.output, seen, routes);
  if (readings.virtual_mic) apply_virtual_mic(window, *readings.virtual_mic, seen, routes);
  if (readings.source) apply_source(window, *readings.source, seen, routes, meeting, stop_meeting);
  if (readings.microphone) apply_microphone(window, *readings.microphone, seen, routes, meeting.running());
  // The meter moves only with captured audio: a stream that is lost, or a
  // server that went, would leave its last bars standing.
  if (!routes.microphone_ready || routes.sound_server_down) window.set_mic_level(0);
}

void device_health_tick(const api::MainWindowWeak& weak, const DeviceHealthContext& context, DeviceHealthSeen& seen) {
  const DeviceReadings readings = read_device_statuses(context);
  auto window = weak.upgrade();
  if (!window) return;
  AudioRouteState& routes = *context.routes;
  apply_device_readings(*window, readings, seen, routes, context.meeting, context.stop_meeting);
  if (context.server_probe) context.server_probe->tick(weak, context.routes);
  if (context.send_starts) context.send_starts(*window);
  window->set_speak_enabled(routes.microphone_ready);
  window->set_listen_enabled(routes.source_ready);
  window->set_playback_enabled(routes.playback_ready);
  // "Not installed" only once a server that answers lacks the cable; until
  // then the row keeps what it said (the listing asked for meanwhile tells
  // whether the server answers).
  if (!routes.virtual_mic_server_trouble) show_virtual_devices_missing(*window, routes, !routes.virtual_mic_ready);
  window->set_audio_routes_ready(routes.any_route_ready());
}

}  // namespace kelvra::app::devices
