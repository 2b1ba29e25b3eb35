#include "app/devices/device_choice_handlers.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "api/runtime_text.h"
#include "app/devices/catalog_drain.h"
#include "app/devices/device_catalog.h"
#include "app/devices/device_labels.h"
#include "base/log.h"

namespace kelvra::app::devices {

namespace {

using api::MeetingDirection;

constexpr std::size_t listen_index = static_cast<std::size_t>(MeetingDirection::Listen);

// At least one direction can run.
// Changes the settings and saves them under the lock; a failed save is
// logged and the change stays in memory.
template <class Change>
void save_choice(const DeviceChoiceContext& context, Change change) {
  std::lock_guard lock(context.settings->mutex);
  change(context.settings->settings);
  if (Status saved = context.store->save_settings(context.settings->settings); !saved) {
    log::failure("KELVRA_SETTINGS save failed: {}", saved.error().user_text);
  }
}

// Sources the tap captures from: the meeting bus, the system or a listed
// application.
bool capturable(const listen::ListenSource& source) {
  return std::holds_alternative<listen::ListenMeetingBus>(source) || std::holds_alternative<listen::ListenSystem>(source) ||
         std::holds_alternative<listen::ListenApp>(source);
}

bool source_ready_after(const listen::ListenSource& source, bool running, bool worker, bool meeting_bus_present) {
  if (!worker || running) return false;
  if (std::holds_alternative<listen::ListenSystem>(source) || std::holds_alternative<listen::ListenApp>(source)) return true;
  if (std::holds_alternative<listen::ListenMeetingBus>(source)) return meeting_bus_present;
  return false;
}

// The application chosen while a meeting runs is captured as a new list
// finds it, unless another choice or a stop came meanwhile; not running
// now, it leaves Listen stopped and the row says so.
void capture_after_listing(const DeviceChoiceContext& context, std::uint64_t generation) {
  auto kept = std::make_shared<const DeviceChoiceContext>(context);
  context.apps->list(context.window, [kept, generation](api::MainWindow& window, const Result<listen::ListenSource>&) {
    const DeviceChoiceContext& now = *kept;
    if (now.commands.current_generation(MeetingDirection::Listen) != generation || !now.meeting.running()) return;
    const AudioRouteState& state = *now.state;
    const listen::ListenSource source =
        state.selected_source < state.source_rows.size() ? state.source_rows[state.selected_source] : listen::ListenSource{};
    if (!std::holds_alternative<listen::ListenApp>(source)) {
      now.meeting.restart_direction(MeetingDirection::Listen, false, generation);
      window.set_listen_enabled(false);
      return;
    }
    if (auto requested = workers::request_listen_source(*now.source_control, source); !requested) {
      now.meeting.restart_direction(MeetingDirection::Listen, false, generation);
      window.set_notice_text(requested.error().user_text);
    }
  });
}

// The window's handler: nothing off the UI thread or once the window is
// gone; the closure keeps the context.
template <class Handler>
auto guarded(const std::shared_ptr<const DeviceChoiceContext>& context, Handler handler) {
  return [context, handler](auto... arguments) {
    if (context->window.upgrade()) handler(*context, arguments...);
  };
}

}  // namespace

void change_speaker_volume(const DeviceChoiceContext& context, int percent) {
  const auto volume = static_cast<std::uint32_t>(std::clamp(percent, 0, 100));
  context.commands.playback_queues[listen_index]->set_speaker_volume(volume);
  Status saved;
  {
    std::lock_guard lock(context.settings->mutex);
    context.settings->settings.speaker_volume = volume;
    saved = context.store->save_settings(context.settings->settings);
  }
  if (saved) return;
  if (auto window = context.window.upgrade()) {
    window->set_notice_text(api::phrase("音量保存失败：{0}", false, {saved.error().user_text}));
  }
}

void change_playback_device(const DeviceChoiceContext& context, int row) {
  auto window = context.window.upgrade();
  if (!window) return;
  AudioRouteState& state = *context.state;
  if (row < 0 || static_cast<std::size_t>(row) >= state.output_rows.size()) return;
  const audio_routing::DevicePreference value = state.output_rows[static_cast<std::size_t>(row)].preference;
  if (state.selected_output < state.output_rows.size() && state.output_rows[state.selected_output].preference == value) {
    return;
  }

  Status result = context.output ? audio_routing::set_listen_output_preference(*context.output, value)
                                 : Status(fail(ErrorKind::Closed, std::string(output_worker_missing_text)));
  state.selected_output = static_cast<std::size_t>(row);
  state.playback_ready = false;
  save_choice(context, [&](store::Settings& settings) { settings.listen_output = value; });

  window->set_playback_enabled(state.playback_ready);
  window->set_audio_routes_ready(state.any_route_ready());
  if (!result) window->set_notice_text(result.error().user_text);
}

void change_microphone(const DeviceChoiceContext& context, int row) {
  auto window = context.window.upgrade();
  if (!window) return;
  AudioRouteState& state = *context.state;
  if (row < 0 || static_cast<std::size_t>(row) >= state.microphone_rows.size()) return;
  const workers::InputChoice choice = state.microphone_rows[static_cast<std::size_t>(row)];
  const audio_routing::DevicePreference key = workers::input_choice_preference(choice);
  if (state.selected_microphone < state.microphone_rows.size() &&
      workers::input_choice_preference(state.microphone_rows[state.selected_microphone]) == key) {
    return;
  }

  const bool running = context.meeting.running();
  const bool device = std::holds_alternative<workers::InputDevice>(choice);
  Status result;
  if (!context.microphone) {
    result = fail(ErrorKind::Closed, std::string(microphone_worker_missing_text));
  } else {
    // Idle, the follower captures nothing: the microphone opens with the meeting.
    auto selected = audio_routing::select_followed_microphone(
        *context.microphone, running && device ? workers::input_choice_device(choice) : std::nullopt);
    if (!selected) result = fail(std::move(selected).error());
  }
  state.selected_microphone = static_cast<std::size_t>(row);
  state.microphone_follows_default = false;  // a row is a device of its own, or off
  state.microphone_ready = !running && device && context.microphone != nullptr;
  save_choice(context, [&](store::Settings& settings) { settings.mic_source = key; });

  if (!result) window->set_notice_text(result.error().user_text);
  window->set_input_summary(api::phrase("输入 {0}", false, {workers::input_choice_label(choice)}));
  window->set_speak_enabled(state.microphone_ready);
  window->set_listen_enabled(state.source_ready);
  window->set_audio_routes_ready(state.any_route_ready());
}

void connect_listen_source(const DeviceChoiceContext& context, int row) {
  auto window = context.window.upgrade();
  if (!window) return;
  AudioRouteState& state = *context.state;
  if (state.audio_preparing) {
    window->set_source_index(static_cast<int>(state.selected_source));
    return;
  }
  if (row < 0 || static_cast<std::size_t>(row) >= state.source_rows.size()) return;
  const listen::ListenSource source = state.source_rows[static_cast<std::size_t>(row)];

  const std::uint64_t generation = session::send_stop_command(context.commands, MeetingDirection::Listen);
  const bool running = context.meeting.running();
  const bool wanted = running && capturable(source);
  bool waits = wanted && state.playback_ready;

  Status result;
  if (!context.source_control) {
    result = fail(ErrorKind::Closed, std::string(source_worker_missing_text));
    waits = false;
  } else {
    // The tap captures only for a running meeting.
    const bool fresh = waits && context.apps && std::holds_alternative<listen::ListenApp>(source);
    auto requested =
        workers::request_listen_source(*context.source_control, waits && !fresh ? source : listen::ListenSource{});
    if (!requested) {
      result = fail(std::move(requested).error());
      waits = false;
    } else if (fresh) {
      capture_after_listing(context, generation);
    }
  }
  context.meeting.restart_direction(MeetingDirection::Listen, waits, generation);
  state.selected_source = static_cast<std::size_t>(row);
  state.listen_capture_lost = false;
  state.listen_app_awaited_at_start = false;
  state.source_ready =
      source_ready_after(source, running, context.source_control != nullptr, state.meeting_bus_present);

  audio_routing::WindowsAudioRoutes routes;
  save_choice(context, [&](store::Settings& settings) {
    settings.listen_source = listen::listen_source_setting(source);
    settings.listen_source_user_selected = true;
    settings.windows_hifi_default_applied = true;
    settings.windows_meeting_speaker_default_applied = true;
    routes = settings.windows_audio;
  });
  // Window writes after the lock is released: they may run handlers that take it.
  show_listen_via_meeting_bus(*window, state, std::holds_alternative<listen::ListenMeetingBus>(source));
  apply_meeting_device_labels(*window, context.controllers, routes, state.listen_via_meeting_bus,
                              window->get_ui_english());

  window->set_listen_enabled(state.source_ready);
  window->set_audio_routes_ready(state.any_route_ready());
  const bool any_pending = context.meeting.pending(MeetingDirection::Speak) || context.meeting.pending(MeetingDirection::Listen);
  if (!state.any_route_ready() && !any_pending) context.meeting.session_ended(*window, session::MeetingEnd::NoRoute);
  if (!result) window->set_notice_text(result.error().user_text);
}

void select_listen_source(const DeviceChoiceContext& context) {
  auto window = context.window.upgrade();
  if (!window) return;
  if (context.meeting.running() || context.venue_running() || context.state->audio_preparing ||
      !context.state->listen_via_meeting_bus) {
    return;
  }
  const auto& rows = context.state->source_rows;
  auto system = std::find_if(rows.begin(), rows.end(),
                             [](const listen::ListenSource& source) { return std::holds_alternative<listen::ListenSystem>(source); });
  if (system == rows.end()) return;
  const int row = static_cast<int>(system - rows.begin());
  window->set_source_index(row);
  window.reset();
  connect_listen_source(context, row);
}

void refresh_audio_devices(const DeviceChoiceContext& context) {
  const Status requested = ask_for_device_lists(context.refresh);
  if (auto window = context.window.upgrade()) show_device_refresh_request(*window, context.refresh, requested);
}

void start_device_detection(const DeviceChoiceContext& context) {
  context.refresh.shown->detection_pending = true;
  if (auto window = context.window.upgrade()) window->set_device_detection_pending(true);
  refresh_audio_devices(context);
}

void install_device_choice_handlers(api::MainWindow& window, const std::shared_ptr<const DeviceChoiceContext>& context) {
  window.on_change_microphone(guarded(context, change_microphone));
  window.on_change_playback_device(guarded(context, change_playback_device));
  window.on_change_speaker_volume(guarded(context, change_speaker_volume));
  window.on_connect_listen_source(guarded(context, connect_listen_source));
  window.on_select_listen_source(guarded(context, select_listen_source));
  window.on_refresh_audio_devices(guarded(context, refresh_audio_devices));
  window.on_start_device_detection(guarded(context, start_device_detection));
}

}  // namespace kelvra::app::devices
