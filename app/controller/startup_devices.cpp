#include <utility>

#include "app/devices/device_catalog.h"
#include "app/controller/initial_window_state.h"
#include "app/devices/output_device_rows.h"
#include "app/controller/startup_steps.h"
#include "app/controller/startup_wiring.h"
#include "app/listen/capturable_apps.h"
#include "app/listen/listen_source_start.h"
#include "app/listen/listen_sources.h"
#include "app/workers/input_choices.h"
#include "audio-routing/device_lists.h"
#include "audio-routing/listing_failure_log.h"
#include "audio-routing/route_endpoints.h"
#include "base/log.h"

namespace kelvra::app::controller {
namespace {

void choose_microphone(devices::AudioRouteState& state, const store::Settings& settings,
                       const audio_routing::AudioRouting& routing) {
  auto choices = workers::input_device_choices(routing);
  if (!choices) audio_routing::note_listing_failure(choices.error().user_text);
  state.microphone_rows = choices ? std::move(*choices) : std::vector<workers::InputChoice>{workers::InputOff{}};
  // Only the saved "default" follows the system's default input.
  const std::optional<std::string> default_input =
      settings.mic_source.kind == audio_routing::DevicePreference::Kind::Default ? audio_routing::default_input_device_id(routing) : std::nullopt;
  state.selected_microphone = workers::input_device_index(state.microphone_rows, settings.mic_source, default_input);
  state.microphone_follows_default = settings.mic_source.kind == audio_routing::DevicePreference::Kind::Default;
}

void choose_listen_source(devices::AudioRouteState& state, const MainProgram& program) {
  const StartupParts& parts = program.parts;
  auto sources = listen::list_capturable_apps(parts.routing, program.process.audio_host, parts.own_pid, *parts.timings);
  std::vector<std::string> repeated_apps;
  if (sources) {
    state.source_rows = std::move(sources->sources);
    repeated_apps = std::move(sources->repeated_exes);
  } else {
    log::failure("KELVRA_SOURCES {}", sources.error().user_text);
    state.source_rows = {listen::ListenOff{}};
    if (audio_routing::meeting_bus_available(parts.routing)) state.source_rows.push_back(listen::ListenMeetingBus{});
    state.source_rows.push_back(listen::ListenSystem{});
  }
  state.meeting_bus_present = audio_routing::meeting_bus_available(parts.routing);
  state.selected_source =
      listen::listen_source_index(state.source_rows, program.process.settings.listen_source, repeated_apps);
}

void choose_output(devices::AudioRouteState& state, const store::Settings& settings,
                   const audio_routing::AudioRouting& routing) {
  const auto outputs = audio_routing::output_devices_or_empty(routing);
  state.output_rows = devices::build_output_device_rows(outputs, audio_routing::default_listen_output(routing));
  state.selected_output = device_row_index(state.output_rows, settings.listen_output);
}

void start_microphone(MainProgram& program, Sender<audio::CaptureChunk> capture, const workers::InputChoice& chosen) {
  auto started = audio_routing::spawn_microphone_follow(program.parts.routing, std::nullopt, std::move(capture));
  if (!started) {
    log::failure("KELVRA_MIC {}", started.error().user_text);
    return;
  }
  program.microphone = std::move(started.value());
  program.device_selection->microphone_ready = std::holds_alternative<workers::InputDevice>(chosen);
  const audio_routing::MicrophoneStatus status = audio_routing::microphone_follow_status(*program.microphone);
  if (status.ready && status.selected) {
    log::status("KELVRA_MIC opened={}", audio_routing::device_preference_text(*status.selected));
  } else if (status.error) {
    log::failure("KELVRA_MIC {}", *status.error);
  }
}

void start_source_control(MainProgram& program) {
  const StartupParts& parts = program.parts;
  auto selection = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::unique_ptr<listen::ListenSourceState> capture(new listen::ListenSourceState{
      .routing = parts.routing,
      .audio_host = program.process.audio_host,
      .own_pid = static_cast<std::uint32_t>(parts.own_pid),
      .listen_capture = program.listen_capture,
      .commands = program.audio.session.commands,
      .dispatcher = program.dispatcher,
      .window = program.weak_window,
      .generation = selection,
  });
  auto started = workers::spawn_source_control(listen::ListenOff{}, parts.listen_capture(std::move(capture)), selection, *parts.timings);
  if (!started) {
    log::failure("KELVRA_TAP {}", started.error().kind == ErrorKind::Io
                                      ? "source control worker: " + started.error().user_text
                                      : started.error().user_text);
    return;
  }
  program.source_control = std::move(started.value());
  devices::AudioRouteState& state = *program.device_selection;
  const listen::ListenSource& chosen = state.source_rows.at(state.selected_source);
  state.source_ready = std::holds_alternative<listen::ListenSystem>(chosen) || std::holds_alternative<listen::ListenApp>(chosen);
  const workers::SourceState snapshot = source_state_snapshot(*program.source_control->handle().state);
  if (snapshot.ready) {
    log::status("KELVRA_TAP source={}", listen::listen_source_label_zh(snapshot.source));
  } else if (snapshot.error) {
    log::failure("KELVRA_TAP {}", *snapshot.error);
  }
}

}  // namespace

void select_devices(MainProgram& program) {
  const store::Settings& settings = program.process.settings;
  const audio_routing::AudioRouting& routing = program.parts.routing;
  auto microphone_channel = make_channel<audio::CaptureChunk>(session::microphone_channel_capacity);
  program.microphone_capture = std::move(microphone_channel.receiver);

  devices::AudioRouteState& state = *program.device_selection;
  choose_microphone(state, settings, routing);
  choose_listen_source(state, program);
  choose_output(state, settings, routing);
  const workers::InputChoice chosen_microphone = state.microphone_rows.at(state.selected_microphone);
  state.virtual_mic_ready = program.audio.virtual_mic_ready;
  // As the window's first devices row said it.
  state.virtual_devices_missing = !state.virtual_mic_ready;
  state.playback_ready = program.audio.playback_ready;
  // As the window's first value says it.
  state.listen_via_meeting_bus = settings.listen_source.kind == store::ListenSourceSetting::Kind::MeetingBus;

  start_microphone(program, std::move(microphone_channel.sender), chosen_microphone);
  start_source_control(program);
  devices::apply_device_catalog(*program.window, state);
  write_playback_queue_text(*program.window, state.virtual_mic_ready, *program.audio.queue_a,
                            settings.ui_language == "en");
}

}  // namespace kelvra::app::controller
