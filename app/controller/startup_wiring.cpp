#include "app/controller/startup_wiring.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "app/account/account_queries.h"
#include "app/controller/catalog_drain.h"
#include "app/controller/device_health.h"
#include "app/controller/main_program.h"
#include "app/controller/meeting_start_handler.h"
#include "app/controller/meeting_stop_handler.h"
#include "app/controller/window_text_ticks.h"
#include "app/managed/account_window_tasks.h"
#include "app/managed/recharge_actions.h"
#include "app/workers/meeting_languages.h"

namespace kelvra::app {
namespace {

using namespace std::chrono_literals;

// Starts one of the main routine's repeating timers; it runs until exit.
void keep_timer(MainProgram& program, std::chrono::milliseconds interval, std::function<void()> tick) {
  program.timers.push_back(program.window_host->timers().start_repeating(interval, std::move(tick)));
}

// A tick or handler body that needs the window: nothing once it is gone or
// off the UI thread.
template <class Body>
std::function<void()> with_window(api::MainWindowWeak weak, Body body) {
  return [weak = std::move(weak), body = std::move(body)] {
    if (auto window = weak.upgrade()) body(*window);
  };
}

AudioSetupRoutes setup_routes(MainProgram& program) {
  return AudioSetupRoutes{*program.shared_settings, *program.process.store, program.parts.routing.routes};
}

ServiceChoiceState service_choice_state(MainProgram& program) {
  ServiceChoiceState state{
      .settings = program.shared_settings,
      .selected_service = program.selected_service,
      .personal_key_mode = program.personal_mode,
      .active_keys = program.provider_keys,
      .stored_credentials = program.stored_credentials,
      .pending_starts = program.pending_starts,
      .session_commands = program.audio.session.commands,
      .account_snapshot = {},
  };
  if (program.account && program.account->service) {
    state.account_snapshot = [account = program.account] { return account::account_snapshot(*account->service); };
  }
  return state;
}

}  // namespace

void wire_clock_timer(MainProgram& program) {
  keep_timer(program, 250ms, [weak = program.weak_window, clock = program.session_clock, &time = program.parts.clock] {
    session_clock_tick(weak, *clock, time);
  });
}

void wire_desktop_handlers(MainProgram&) {}
void wire_record_handlers(MainProgram&) {}

void wire_stop_audio_capture_handler(MainProgram& program) {
  program.window->on_session_stopped([weak = program.weak_window, stop = program.stop_context] {
    on_translation_stopped(weak, *stop);
  });
}

void wire_device_timers(MainProgram& program) {
  auto health = std::make_shared<DeviceHealthContext>(program.audio.session.commands);
  health->pending = program.pending_starts;
  health->routes = program.device_selection;
  health->output = program.audio.output;
  health->virtual_mic = program.audio.virtual_mic;
  health->source_control = program.source_control;
  health->microphone = program.microphone;
  health->service = program.selected_service;
  health->meeting_pair = program.meeting_language_pair;
  keep_timer(program, 250ms, [weak = program.weak_window, health, seen = DeviceHealthSeen{}]() mutable {
    device_health_tick(weak, *health, seen);
  });
  keep_timer(program, 100ms,
             [weak = program.weak_window, routes = program.device_selection, commands = program.audio.session.commands] {
               queue_status_tick(weak, *routes, commands);
             });
}

void wire_speaker_and_node_handlers(MainProgram&) {}

void wire_meeting_language_handlers(MainProgram& program) {
  MeetingLanguageHandlers handlers = install_meeting_language_handlers(
      program.window, program.shared_settings, program.meeting_language_pair,
      stop_both_directions_action(program.audio.session.commands, program.pending_starts),
      program.window_host->timers());
  program.meeting_languages = std::move(handlers.context);
  program.timers.push_back(std::move(handlers.timer));
}

void wire_start_handlers(MainProgram& program) {
  auto start = std::make_shared<MeetingStartContext>(*program.stop_context);
  start->routes = program.device_selection;
  start->languages = program.meeting_languages;
  start->service = program.selected_service;
  start->personal_keys = program.provider_keys;
  start->personal_key_mode = program.personal_mode;
  start->account = program.account;
  start->preflight = MeetingPreflight{
      .dispatcher = program.dispatcher,
      .routing = &program.parts.routing,
      .formats = &program.endpoint_formats,
      .setup = std::make_shared<AudioSetupRoutes>(setup_routes(program)),
  };
  const api::MainWindowWeak& weak = program.weak_window;
  api::MainWindow& window = *program.window;
  window.on_start_translation([weak, start] { on_start_pressed(weak, *start); });
  window.on_start_meeting_session([weak, start] { begin_meeting_session(weak, *start); });
  window.on_stop_translation([weak, stop = program.stop_context] { on_stop_pressed(weak, *stop); });
  window.on_change_direction([weak, stop = program.stop_context](int value) { on_direction_changed(weak, *stop, value); });
}

void wire_preference_handlers(MainProgram&) {}

void wire_account_timers(MainProgram& program) {
  const api::MainWindowWeak& weak = program.weak_window;
  keep_timer(program, 5s, with_window(weak, [account = program.account](api::MainWindow& window) {
               managed::account_refresh_tick(account, window);
             }));
  keep_timer(program, 1s, with_window(weak, [account = program.account](api::MainWindow& window) {
               managed::recharge_url_tick(*account, window);
               managed::account_poll_tick(account, window);
             }));
}

void wire_service_handlers(MainProgram&) {}
void wire_voice_handlers(MainProgram&) {}
void wire_key_handlers(MainProgram&) {}
void wire_device_handlers(MainProgram&) {}

void wire_catalog_timers(MainProgram& program) {
  auto catalog = std::make_shared<CatalogDrainContext>(CatalogDrainContext{
      .catalog = program.audio_catalog.get(),
      .setup = setup_routes(program),
      .routes = program.device_selection,
      .microphone = program.microphone.get(),
      .output = program.audio.output.get(),
  });
  // The raw workers in the record stay alive with the program's own handles.
  auto keep = [catalog, worker = program.audio_catalog, microphone = program.microphone, output = program.audio.output] {
    return catalog;
  };
  const api::MainWindowWeak& weak = program.weak_window;
  keep_timer(program, 2s, [weak, keep] { catalog_request_tick(weak, *keep()); });
  keep_timer(program, 50ms, [weak, keep] { catalog_drain_tick(weak, *keep()); });
}

void wire_session_and_account_handlers(MainProgram& program) {
  keep_timer(program, 1s, [weak = program.weak_window] { sms_countdown_tick(weak); });
}

void wire_route_and_coach_timers(MainProgram&) {}

void wire_state_timer(MainProgram& program) {
  keep_timer(program, 250ms, [weak = program.weak_window, state = service_choice_state(program)] {
    start_button_tick(weak, state);
  });
}

}  // namespace kelvra::app
