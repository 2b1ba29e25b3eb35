/*
 * Connects the finished parts of the program to the window: callbacks for what the user does, and
 * repeating timers for what has to stay current. Contexts are built from MainProgram's fields and
 * copy its handles at that moment, so a field must be set before the function that reads it runs.
 * Callbacks hold the window weakly and share ownership of the state they work on. Some functions
 * feed others: install_audio_device_handlers returns the device choice that
 * install_start_and_audio_setup_handlers needs, and that one returns the start context for
 * start_audio_catalog_timers.
 */
#include "app/controller/startup_wiring.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "api/ui_dispatcher.h"
#include "app/account/account_queries.h"
#include "app/controller/main_program.h"
#include "app/controller/personal_key_handlers.h"
#include "app/controller/service_settings_callbacks.h"
#include "app/controller/startup_flags.h"
#include "app/controller/startup_steps.h"
#include "app/controller/window_text_ticks.h"
#include "app/devices/audio_setup_handlers.h"
#include "app/devices/audio_setup_results.h"
#include "app/devices/catalog_drain.h"
#include "app/devices/desktop_actions.h"
#include "app/devices/device_catalog.h"
#include "app/devices/device_choice_handlers.h"
#include "app/devices/device_health.h"
#include "app/devices/device_labels.h"
#include "app/devices/sound_server_check.h"
#include "app/devices/sound_server_probe.h"
#include "app/devices/sound_server_view.h"
#include "app/history/record_handlers.h"
#include "app/managed/account_page_handlers.h"
#include "app/managed/account_window_tasks.h"
#include "app/managed/recharge_actions.h"
#include "app/managed/sign_in_actions.h"
#include "app/meeting/listen_recovery.h"
#include "app/meeting/meeting_handlers.h"
#include "app/meeting/meeting_start_handler.h"
#include "app/meeting/meeting_stop_handler.h"
#include "app/meeting/ready_starts.h"
#include "platform/linux/data_folder.h"
#include "app/venue/venue_controller.h"
#include "app/venue/venue_devices.h"
#include "app/voices/creation_controller.h"
#include "app/voices/creation_receipts.h"
#include "app/voices/reference_audio.h"
#include "app/voices/reference_controller.h"
#include "app/voices/voice_choice.h"
#include "app/voices/voice_manager_handlers.h"
#include "app/voices/voice_settings_handlers.h"
#include "app/window/window_guarded.h"
#include "app/workers/configuration_coach.h"
#include "app/workers/meeting_languages.h"
#include "app/workers/speak_monitor_settings.h"
#include "app/workers/venue_catalog.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;

// The main routine's repeating timers, by what each keeps current.
constexpr std::chrono::milliseconds session_clock_period = 250ms;
// Used twice: as the health timer's interval and as the first of the sound server probe's times,
// so a change here affects both.
constexpr std::chrono::milliseconds device_health_period = 250ms;
constexpr std::chrono::milliseconds queue_status_period = 100ms;
constexpr std::chrono::milliseconds account_refresh_period = 5s;
// One timer serves both jobs at this rate, so the account is polled five times for each refresh
// tick of 5 s.
constexpr std::chrono::milliseconds recharge_link_and_poll_period = 1s;
constexpr std::chrono::milliseconds catalog_request_period = 2s;
// Goes to CatalogAnswerWait and not to keep_timer, unlike the other periods here.
constexpr std::chrono::milliseconds catalog_drain_period = 50ms;
constexpr std::chrono::milliseconds sms_countdown_period = 1s;
constexpr std::chrono::milliseconds node_check_period = 250ms;
constexpr std::chrono::milliseconds start_button_period = 250ms;

// Starts one of the main routine's repeating timers; it runs until exit.
void keep_timer(MainProgram& program, std::chrono::milliseconds interval, std::function<void()> tick) {
  // Needs program.window_host, so no timer can be started before the window exists. The handle is
  // stored in program.timers, which keeps it for the rest of the run.
  program.timers.push_back(program.window_host->timers().start_repeating(interval, std::move(tick)));
}

// One short question, which the program's quit ends at once.
workers::SoundServerCheck sound_server_check(const MainProgram& program) {
  // The client is built once, here, and belongs to the returned function. It takes only the server
  // from program.sound_server and has its own time limit for an answer, so the check does not go
  // through the client that the audio setup uses.
  return [client = platform::PulseClient(program.sound_server->client.server(),
                                         program.parts.timings->sound_server_answer, program.parts.quit.get_token())] {
    return devices::sound_server_reach(client);
  };
}

// One question at a time.
std::shared_ptr<devices::SoundServerProbe> make_sound_server_probe(MainProgram& program) {
  const Timings& timings = *program.parts.timings;
  // Answers come back through the dispatcher. The quiet and retry times are read from the timings
  // once, when the probe is made.
  return std::make_shared<devices::SoundServerProbe>(
      program.dispatcher, sound_server_check(program),
      devices::SoundServerProbeTimes{device_health_period, timings.sound_server_quiet, timings.sound_server_retry});
}

// Gives the meeting's preflight and the catalog drain the same settings, store, routes and device
// state, so both work on one set of routes. Only the refresh handles come from the caller.
devices::AudioSetupRoutes setup_routes(MainProgram& program, devices::DeviceRefresh refresh) {
  return devices::AudioSetupRoutes{program.shared_settings, program.process.store, program.parts.routing.routes,
                                   std::move(refresh), program.device_selection};
}

// The records page's record; every copy works on the same history.
std::shared_ptr<const history::RecordHandlerContext> records_page(const MainProgram& program) {
  // The history is null when the archive could not be loaded, and the export folder is an empty
  // path when no downloads folder was found. Both are read when this is called, so load_history
  // has to set them first.
  return std::make_shared<const history::RecordHandlerContext>(history::RecordHandlerContext{
      .history = program.history,
      .export_folder = program.downloads.value_or(std::filesystem::path()),
      .message = program.records_message,
      .selection = program.record_selection,
  });
}

// One of the account's actions on the window while it lives.
std::function<void()> account_call(const MainProgram& program,
                                   void (*action)(const std::shared_ptr<managed::AccountWindow>&, api::MainWindow&)) {
  // The account is copied into the function but the window is held weakly, so a stored action does
  // not keep the window alive. Once the window is gone, the call does nothing.
  return [weak = program.weak_window, account = program.account, action] {
    if (auto window = weak.upgrade()) action(account, *window);
  };
}

// What the venue page asks of the meeting, the account, the records and
// the keys.
venue::VenueRequests venue_requests(MainProgram& program) {
  // program.account must be set before this runs: its shown state is captured through the pointer
  // below, and an account put in its place later would not be seen. The questions, such as
  // signed_in and audio_held, are functions, so the venue page gets the answer of the moment and
  // not that of the start.
  const api::MainWindowWeak& weak = program.weak_window;
  return venue::VenueRequests{
      .stop_meeting = meeting::meeting_stop_action(weak, program.stop_context),
      .meeting = program.meeting_actions,
      .sync_account = account_call(program, managed::sync_account),
      .poll_account = account_call(program, managed::poll_account),
      .open_recharge = account_call(program, managed::open_recharge),
      .prepare_sign_in = account_call(program, managed::prepare_sign_in),
      .signed_in = [shown = program.account->shown] { return shown->signed_in; },
      .audio_held = [routes = program.device_selection] { return routes->audio_held(); },
      .sound_server_trouble =
          [routes = program.device_selection] { return devices::sound_server_trouble_text(*routes); },
      .open_record = [weak,
                      records = records_page(program)](const std::string& id) { history::open_record(weak, *records, id); },
      .save_personal_key =
          [weak, state = service_choice_state(program)](int service, const std::string& key) {
            // With the window gone nothing is saved and the answer is NoService, the same type of
            // answer the page gets from a real attempt.
            auto window = weak.upgrade();
            return window ? save_personal_key(*window, state, service, key) : api::KeySaveState::NoService;
          },
  };
}

// Without a file dialog nothing is ever chosen.
class NoFileChooser final : public platform::FileChooser {
 public:
  std::optional<std::filesystem::path> choose_open_file(std::string_view, const std::vector<std::string>&) override {
    return std::nullopt;
  }
};

// The chosen microphone by its id; nothing unless a present device is
// chosen.
std::optional<audio_routing::DevicePreference> selected_microphone_preference(const devices::AudioRouteState& routes) {
  // selected_microphone is an index into microphone_rows. With three rows the values 0 to 2 pass
  // and 3 gives nothing; an empty list gives nothing for every index.
  if (routes.selected_microphone >= routes.microphone_rows.size()) return std::nullopt;
  // A row can hold something other than an InputDevice. get_if then returns null, and the caller
  // gets no preference instead of the id of a device that isn't there.
  const auto* device = std::get_if<workers::InputDevice>(&routes.microphone_rows[routes.selected_microphone]);
  if (!device) return std::nullopt;
  return audio_routing::DevicePreference::id(device->id);
}

voices::VoiceHandlerSeams meeting_voice_seams(const MainProgram& program) {
  // The ready-made seams are completed with this program's own running query, which is copied
  // here. meeting_actions must therefore be filled in before the voice handlers are installed.
  voices::VoiceHandlerSeams seams = voices::voice_handler_seams(voices::apply_doubao_status_to_receipt);
  seams.meeting_running = program.meeting_actions.running;
  return seams;
}

// The voice pickers' record; every copy works on the same shared state.
std::shared_ptr<const voices::VoiceSettingsContext> voice_settings(MainProgram& program) {
  // Each call makes a new record, one for each handler that asks for it, built from the program's
  // handles as they stand at that moment.
  return std::make_shared<const voices::VoiceSettingsContext>(voices::VoiceSettingsContext{
      .settings = program.shared_settings,
      .personal_keys = program.provider_keys,
      .commands = program.audio.session.commands,
      .meeting = program.meeting_actions,
      .seams = meeting_voice_seams(program),
      .provider = program.voice_provider,
  });
}

}  // namespace

// Collects what the service handlers, the start button and the venue need to know. The result is a
// copy of the handles at the time of the call: a field of program that is set afterwards does not
// reach a state built earlier.
ServiceChoiceState service_choice_state(MainProgram& program) {
  ServiceChoiceState state{
      .settings = program.shared_settings,
      .selected_service = program.selected_service,
      .personal_key_mode = program.personal_mode,
      .active_keys = program.provider_keys,
      .stored_credentials = program.stored_credentials,
      .meeting = program.meeting_actions,
      .session_commands = program.audio.session.commands,
      .account_snapshot = {},
      .venue_running = session::venue_running_query(program.venue_activity),
      .venue_activity = program.venue_activity,
      .page = program.shown_page,
      .workspace = program.shown_workspace,
      .routes = program.device_selection,
  };
  // An account without a service still supplies what the window shows, but then account_snapshot
  // stays empty. Code that uses the snapshot has to test for that before calling it.
  if (program.account) state.shown_account = program.account->shown;
  if (program.account && program.account->service) {
    // The service was tested once, above, but is dereferenced at each call. The account is shared
    // and so stays alive; its service must stay set as long as such a state is in use.
    state.account_snapshot = [account = program.account] { return account::account_snapshot(*account->service); };
  }
  return state;
}

void start_session_clock_timer(MainProgram& program) {
  // The time source is captured by reference, so program.parts must outlive this timer. The
  // running query is copied as it stands when open_program_window calls this, before the history
  // is loaded.
  keep_timer(program, session_clock_period, [weak = program.weak_window, clock = program.session_clock,
                                             &time = program.parts.clock, running = program.meeting_actions.running] {
    session_clock_tick(weak, *clock, time, running);
  });
}

void install_desktop_handlers(MainProgram& program) {
  const api::MainWindowWeak& weak = program.weak_window;
  api::MainWindow& window = *program.window;
  auto toast = program.toast;
  window.on_open_microphone_privacy_settings(window::window_guarded(
      weak, [toast](api::MainWindow&) { devices::open_microphone_privacy_settings(*toast); }));
  // The clipboard is optional. Without one the copier stays null, which the copy handler below
  // checks.
  if (program.parts.toolkit.clipboard) {
    program.clipboard_copier =
        std::make_shared<devices::ClipboardCopier>(*program.parts.toolkit.clipboard, toast, weak);
  }
  // Captures the copier by value, so this has to come after the block that creates it. With no
  // copier the user gets a toast saying that the copy failed, instead of a button that does
  // nothing.
  window.on_copy_to_clipboard([weak, toast, copier = program.clipboard_copier](const std::string& text) {
    auto shown = weak.upgrade();
    if (!shown) return;
    if (copier) {
      copier->copy(text);
    } else {
      toast->show("复制失败");
    }
  });
}

void install_records_page_handlers(MainProgram& program) {
  // The four handlers share this one record and keep it alive, so searching, opening, deleting and
  // exporting work on the same history and the same selection.
  auto records = records_page(program);
  const api::MainWindowWeak& weak = program.weak_window;
  api::MainWindow& window = *program.window;
  window.on_search_records([weak, records](const std::string& text) { history::search_records(weak, *records, text); });
  window.on_open_record([weak, records](const std::string& id) { history::open_record(weak, *records, id); });
  window.on_delete_record([weak, records](const std::string& id) { history::delete_record(weak, *records, id); });
  window.on_export_record([weak, records](const std::string& id) { history::export_record(weak, *records, id); });
}

void install_session_stopped_handler(MainProgram& program) {
  // Takes the same stop_context as the stop actions of the health timers and the venue page, so it
  // has to be built before this call.
  meeting::install_session_stopped_handler(*program.window, program.weak_window, program.stop_context);
}

// Has to run before start_device_health_timers, install_audio_device_handlers and
// install_start_and_audio_setup_handlers. They copy program.source_apps, and a null copy would
// stay null.
void create_source_app_listing(MainProgram& program) {
  const StartupParts& parts = program.parts;
  program.source_apps = std::make_shared<devices::SourceAppListing>(devices::SourceAppListingContext{
      .dispatcher = program.dispatcher,
      .program = program.process.audio_host,
      .own_pid = parts.own_pid,
      .timings = *parts.timings,
      .quit = parts.quit.get_token(),
      .routes = program.device_selection,
      .settings = program.shared_settings,
      .meeting_running = program.meeting_actions.running,
  });
  // Two events lead here: the window becoming active and a turn to the meeting page. Neither
  // decides whether a new listing is needed; list_if_due does, so both may call it as often as
  // they happen.
  const auto relist = [weak = program.weak_window, apps = program.source_apps] { apps->list_if_due(weak); };
  program.window->on_window_activated(relist);
  // Assigning turned replaces a callback set earlier, so other code that needs page turns has to
  // be joined to this one.
  program.shown_page->turned = [relist](int page) {
    if (api::is_page(page, api::MainPage::Meeting)) relist();
  };
}

// Starts the 250 ms timer for device health, waiting starts and listen recovery, and the 100 ms
// timer for the queue status. The contexts below copy fields of program, so meeting_start,
// source_apps, source_control, the microphone and the audio objects must be in place.
void start_device_health_timers(MainProgram& program) {
  auto starts = std::make_shared<meeting::ReadyStartsContext>(program.audio.session.commands);
  starts->start = program.meeting_start;
  starts->routes = program.device_selection;
  starts->service = program.selected_service;
  starts->meeting_pair = program.meeting_language_pair;
  starts->stop_meeting = meeting::meeting_stop_action(program.weak_window, program.stop_context);
  // A plain pointer into program.parts. The context lives inside the health timer's function, so
  // parts must outlive that timer.
  starts->clock = &program.parts.clock;
  starts->audio_wait = program.parts.timings->start_audio_wait;
  auto health = std::make_shared<devices::DeviceHealthContext>(program.audio.session.commands);
  health->meeting = program.meeting_actions;
  health->routes = program.device_selection;
  health->output = program.audio.output;
  health->virtual_mic = program.audio.virtual_mic;
  health->source_control = program.source_control;
  health->microphone = program.microphone;
  // One stop action for both contexts, so a stop asked for by the health check takes the same path
  // as one asked for by the waiting starts.
  health->stop_meeting = starts->stop_meeting;
  // Waiting starts have no timer of their own here: the health context gets them as a function,
  // which also keeps their context alive.
  health->send_starts = [starts](api::MainWindow& window) { meeting::send_ready_starts(window, *starts); };
  program.sound_server_probe = make_sound_server_probe(program);
  program.sound_server_probe->hear_audio_from(program.heard_audio);
  // The probe is kept in program as well, because start_audio_catalog_timers later gives this same
  // object the means to ask for listings.
  health->server_probe = program.sound_server_probe;
  meeting::ListenRecoveryContext recovery_context(program.audio.session.commands);
  recovery_context.start = program.meeting_start;
  recovery_context.routes = program.device_selection;
  recovery_context.apps = program.source_apps;
  recovery_context.source_control = program.source_control;
  // The context is moved into the recovery here, so every field has to be set above this line; a
  // later change to recovery_context would not reach it.
  auto recovery = std::make_shared<meeting::ListenRecovery>(std::move(recovery_context));
  // seen belongs to the timer's function and carries over from tick to tick, which is why the
  // lambda is mutable.
  keep_timer(program, device_health_period,
             [weak = program.weak_window, health, recovery, seen = devices::DeviceHealthSeen{}]() mutable {
               // Goes first because the recovery reads the source notice in seen. In the other
               // order it would work with the notice of the previous tick, 250 ms old.
               devices::device_health_tick(weak, *health, seen);
               recovery->tick(weak, seen.source_notice);
             });
  // A timer of its own, so the queue status is renewed two or three times between two health
  // ticks.
  keep_timer(program, queue_status_period,
             [weak = program.weak_window, routes = program.device_selection, commands = program.audio.session.commands] {
               queue_status_tick(weak, *routes, commands);
             });
}

void install_speak_monitor_controls(MainProgram& program) {
  workers::install_speak_monitor_handlers(program.window, program.shared_settings, program.audio.speak_monitor);
}

void install_meeting_language_pickers(MainProgram& program) {
  // The stop action is built from the session commands and meeting_actions.clear_pending, which is
  // copied here and so must already be set.
  workers::MeetingLanguageHandlers handlers = workers::install_meeting_language_handlers(
      program.window, program.shared_settings, program.meeting_language_pair,
      workers::stop_both_directions_action(program.audio.session.commands, program.meeting_actions.clear_pending),
      program.window_host->timers());
  // Context and timer part ways here. The context stays in program because the meeting start reads
  // its languages from it; the timer joins the others in program.timers.
  program.meeting_languages = std::move(handlers.context);
  // The install call above is not given this query, so it is added to the context afterwards. It
  // has to be set before the installing step ends and the window can call the handlers.
  program.meeting_languages->meeting_running = program.meeting_actions.running;
  program.timers.push_back(std::move(handlers.timer));
}

// device_choice is the result of install_audio_device_handlers, and the returned context goes on
// to start_audio_catalog_timers, which reports refreshed devices to it. That fixes the order of
// the three.
std::shared_ptr<const meeting::MeetingStartContext> install_start_and_audio_setup_handlers(
    MainProgram& program, std::shared_ptr<const devices::DeviceChoiceContext> device_choice) {
  // The sound server's parts, each sharing the ownership of the whole.
  const std::shared_ptr<SoundServerControl>& sound = program.sound_server;
  // Both pointers use shared_ptr's aliasing constructor: they point at a member but count as
  // owners of the whole SoundServerControl. An ordinary shared_ptr to a member would try to delete
  // it on its own.
  std::shared_ptr<platform::EndpointFormatControl> formats(sound, &sound->formats);
  std::shared_ptr<const platform::PulseClient> server(sound, &sound->client);
  // Dereferences stop_context, so it must have been created before. The fields below are filled in
  // while the context is still private to this function; the handlers get it only afterwards.
  auto start = std::make_shared<meeting::MeetingStartContext>(*program.stop_context);
  start->routes = program.device_selection;
  start->languages = program.meeting_languages;
  start->service = program.selected_service;
  start->personal_keys = program.provider_keys;
  start->personal_key_mode = program.personal_mode;
  start->account = program.account;
  start->venue_running = session::venue_running_query(program.venue_activity);
  start->workspace = program.shown_workspace;
  start->apps = program.source_apps;
  // Has to stay above the setup context, which takes formats and device_choice by move. Placed
  // after it, this block would copy a null formats and read refresh through a null device_choice.
  start->preflight = meeting::MeetingPreflight{
      .dispatcher = program.dispatcher,
      .routing = &program.parts.routing,
      .formats = formats,
      .setup = std::make_shared<devices::AudioSetupRoutes>(setup_routes(program, device_choice->refresh)),
      .server_reach = sound_server_check(program),
  };
  const api::MainWindowWeak& weak = program.weak_window;
  api::MainWindow& window = *program.window;
  // Shared by the window handlers below and const from here on. The moved locals are empty after
  // this statement, so later code has to reach the server and the device choice through setup.
  auto setup = std::make_shared<const devices::AudioSetupContext>(devices::AudioSetupContext{
      .window = weak,
      .dispatcher = program.dispatcher,
      .routing = program.parts.routing,
      .settings = program.shared_settings,
      .store = program.process.store,
      .formats = std::move(formats),
      .server = std::move(server),
      .state = program.device_selection,
      .program_path = program.parts.program_path,
      .timings = *program.parts.timings,
      .devices = std::move(device_choice),
      .autostart = program.parts.cable_autostart,
      .meeting_running = program.meeting_actions.running,
      .venue_running = session::venue_running_query(program.venue_activity),
  });
  // The audio setup gets a start control for the same start context that the meeting handlers use,
  // so both act on one pending start.
  devices::install_audio_setup_handlers(window, setup, meeting::start_control(weak, start));
  // Takes its server and refresh handles from setup, since the locals were moved away. The watch
  // function carries the quit token, so the program's end reaches it too.
  program.installed_cables = std::make_unique<devices::InstalledCablesKeeper>(devices::InstalledCablesContext{
      .install = {setup->routing, setup->settings, setup->store, setup->program_path, setup->timings,
                  setup->autostart},
      .server = setup->server,
      .watch_server = [quit = program.parts.quit.get_token()] { return audio::watch_pulse_device_changes(quit); },
      .restored = [dispatcher = program.dispatcher, weak, state = setup->state, refresh = setup->devices->refresh] {
        // The result is not applied where it is reported but posted through the dispatcher, which
        // keeps changes to the window on the UI thread. The weak window covers the case that it
        // closes in the meantime.
        api::post_update(*dispatcher, weak, [state, refresh](api::MainWindow& shown) {
          devices::apply_cables_restored(shown, *state, refresh);
        });
      }});
  window.on_install_virtual_devices(
      window::window_guarded(weak, [setup](api::MainWindow& shown) { devices::install_virtual_devices(shown, *setup); }));
  window.on_use_hifi_cable_route(
      window::window_guarded(weak, [setup](api::MainWindow& shown) { devices::use_hifi_cable(shown, *setup); }));
  meeting::install_meeting_handlers(window, weak, start);
  // Gives the account a way to call off a start that is still waiting. meeting_start is captured
  // by value, so it must be set by now, and program.account must not be null.
  program.account->cancel_pending_start = [meeting_start = program.meeting_start](api::MainWindow& shown) {
    meeting_start->cancel_wait(shown);
  };
  return start;
}

void install_appearance_and_onboarding_handlers(MainProgram& program) {
  api::MainWindow& window = *program.window;
  // The window itself isn't needed for saving; upgrading it only checks that it still exists.
  window.on_save_dark_mode([weak = program.weak_window, settings = program.shared_settings](bool dark) {
    if (weak.upgrade()) save_dark_mode(*settings, dark);
  });
  window.on_finish_onboarding(window::window_guarded(program.weak_window, [settings = program.shared_settings](api::MainWindow&) {
    complete_onboarding(*settings);
  }));
  // The interface language comes with the service handlers.
}

void start_account_timers(MainProgram& program) {
  const api::MainWindowWeak& weak = program.weak_window;
  // This timer and the next are guarded by the weak window: their ticks get a live window or don't
  // run.
  keep_timer(program, account_refresh_period, window::window_guarded(weak, [account = program.account](api::MainWindow& window) {
               managed::account_refresh_tick(account, window);
             }));
  keep_timer(program, recharge_link_and_poll_period, window::window_guarded(weak, [account = program.account](api::MainWindow& window) {
               // Both steps share one tick and one window, with the recharge link handled before
               // the poll.
               managed::recharge_url_tick(*account, window);
               managed::account_poll_tick(account, window);
             }));
}

void install_service_settings_handlers(MainProgram& program) {
  // What a change of the interface language has to renew: the device texts, the history's lists
  // and the records message. The routing is held by reference, so program.parts must outlive the
  // service handlers.
  InterfaceLanguageInputs language{
      .settings = program.shared_settings,
      .select_translation_language = program.parts.toolkit.select_translation_language,
      .rebuild_device_texts =
          [routes = program.device_selection, &routing = program.parts.routing](api::MainWindow& window, bool english) {
            // The catalog is written first and the meeting labels after it, so the labels have the
            // last word. When there is no current route, only the catalog texts are rebuilt.
            devices::apply_device_catalog(window, *routes);
            if (auto current = routing.routes.current()) {
              devices::apply_meeting_device_labels(window, routing.controllers, *current, routes->listen_via_meeting_bus,
                                                   english);
            }
          },
      .history = program.history,
      .selection = program.record_selection,
      .records_message = program.records_message,
  };
  // The state is collected at this call, so the account and its service have to be in place for
  // the snapshot function to be filled.
  install_service_settings_callbacks(program.window, service_choice_state(program), program.account,
                                     std::move(language));
  // voice_settings runs once, while the handler is being installed, not at each choice. The
  // handler keeps that record and passes it on with the chosen row.
  program.window->on_change_doubao_voice([weak = program.weak_window, voices = voice_settings(program)](int row) {
    if (auto window = weak.upgrade()) voices::change_doubao_voice(*window, *voices, row);
  });
}
// Installs three sets of handlers whose order matters only at the end: the creation handlers need
// the context of the reference handlers. Each set returns a context, which is completed here, and
// a timer, which moves to program.timers.
void install_voice_page_handlers(MainProgram& program) {
  api::UiTimers& timers = program.window_host->timers();
  const voices::VoiceHandlerSeams seams = meeting_voice_seams(program);
  voices::VoiceManagerHandlers manager =
      install_voice_manager_handlers(program.window, program.shared_settings, program.provider_keys, seams, timers);
  manager.context->provider = program.voice_provider;
  program.timers.push_back(std::move(manager.timer));

  voices::install_venue_settings_handler(program.window, voice_settings(program));

  std::shared_ptr<platform::FileChooser> chooser = program.parts.toolkit.file_chooser;
  // Replaces a null chooser, so the reference handlers have an object to call and see a dialog in
  // which nothing was picked.
  if (!chooser) chooser = std::make_shared<NoFileChooser>();
  // The microphone is passed as a question, not as a value. A recording therefore follows the
  // device chosen at the time of asking, not the one chosen when the handlers were installed.
  voices::ReferenceHandlers reference = voices::install_voice_reference_handlers(
      program.window, program.shared_settings, voices::routing_reference_audio(program.parts.routing), std::move(chooser),
      [routes = program.device_selection] { return selected_microphone_preference(*routes); }, timers);
  reference.context->meeting_running = program.meeting_actions.running;
  reference.context->provider = program.voice_provider;
  program.timers.push_back(std::move(reference.timer));

  // Shares the reference context, so the sample prepared there is available to the creation. The
  // timer of the reference handlers has already been moved out, which leaves the context
  // untouched.
  voices::CreationHandlers creation =
      install_voice_creation_handlers(program.window, program.shared_settings, program.provider_keys,
                                      reference.context, seams, timers, program.parts.voice_enrollment_route);
  creation.context->provider = program.voice_provider;
  creation.context->workspace = program.shown_workspace;
  program.timers.push_back(std::move(creation.timer));
}

void install_qwen_voice_handler(MainProgram& program) {
  // The keys, workspace and node handlers come with the service handlers.
  program.window->on_change_qwen_voice([weak = program.weak_window, voices = voice_settings(program)](int row) {
    if (auto window = weak.upgrade()) voices::change_qwen_voice(*window, *voices, row);
  });
}
void start_venue_controller(MainProgram& program) {
  const StartupParts& parts = program.parts;
  // The parts hold a plain pointer to the window host's timers and references to the environment
  // and the routing, so window_host and program.parts must outlive the controller. Downloads
  // folder and catalog are functions, asked when needed.
  auto started = parts.spawn_venue_catalog(venue::VenueControllerParts{
      .activity = program.venue_activity,
      .workspace = program.shown_workspace,
      .page = program.shown_page,
      .window = program.window,
      .timers = &program.window_host->timers(),
      .settings = program.shared_settings,
      .keys = program.provider_keys,
      .personal_mode = program.personal_mode,
      .history = program.history,
      .records = program.record_selection,
      .account_snapshot = service_choice_state(program).account_snapshot,
      .access = account_session_access(program),
      .provider_factory = parts.provider_factory,
      .downloads = [&environment = parts.environment] { return platform::downloads_dir(environment); },
      .toast = program.toast,
      .gather_catalog = [&routing = parts.routing] { return workers::gather_venue_catalog(routing); },
      .catalog_refresh = parts.timings->venue_catalog_refresh,
      .catalog_device_changes = parts.routing.device_changes,
      .worker = {.devices = venue::routed_venue_devices(parts.routing),
                 .drive = engine::DriveContext{engine::WaitClock::system(), *parts.timings}},
      .requests = venue_requests(program),
  });
  if (!started) {
    // A venue that cannot start does not end the program. The page shows the error, and the return
    // below leaves program.venue, the account's stop_venue and finish_venue_history without a
    // controller.
    program.window->set_venue_notice_text(started.error());
    // Without the venue the page is still recorded where the window says.
    program.window->on_main_page_changed([page = program.shown_page](int number) { page->turn_to(number); });
    return;
  }
  program.venue = std::move(started.value());
  // Lets the account stop a venue run. It is set only on this path, so the account has to cope
  // with an unset action when the start failed.
  program.account->stop_venue = program.venue->stop_action();
  // Holds a plain pointer, not a share of the controller. It may be called only while
  // program.venue still owns that controller.
  program.finish_venue_history = [venue = program.venue.get()] { return venue->sync_venue_history(); };
}

std::shared_ptr<const devices::DeviceChoiceContext> install_audio_device_handlers(MainProgram& program) {
  // Without an audio catalog there are no answers to wait for. The refresh handles then carry an
  // unset wait, and start_audio_catalog_timers gives it no drain.
  if (program.audio_catalog) {
    program.catalog_answers =
        std::make_shared<devices::CatalogAnswerWait>(program.window_host->timers(), catalog_drain_period);
  }
  std::shared_ptr<workers::SourceControlHandle> source_control;
  if (program.source_control) {
    // Points at the handle but shares ownership of the whole source control, so the handle cannot
    // outlive it. The test above is needed because handle() is called through the pointer.
    source_control = std::shared_ptr<workers::SourceControlHandle>(program.source_control, &program.source_control->handle());
  }
  // source_apps, the microphone and the source control are copied here, so they must be set
  // before. The refresh handles stored in this context are also the ones the audio setup works
  // with.
  auto context = std::make_shared<const devices::DeviceChoiceContext>(devices::DeviceChoiceContext{
      .window = program.weak_window,
      .state = program.device_selection,
      .settings = program.shared_settings,
      .store = program.process.store,
      .controllers = program.parts.routing.controllers,
      .commands = program.audio.session.commands,
      .meeting = program.meeting_actions,
      .microphone = program.microphone,
      .output = program.audio.output,
      .source_control = std::move(source_control),
      .refresh = {program.audio_catalog, program.catalog_answers},
      .apps = program.source_apps,
      .venue_running = session::venue_running_query(program.venue_activity),
  });
  devices::install_device_choice_handlers(*program.window, context);
  // The handlers keep their own share of the context; the caller needs this one for
  // install_start_and_audio_setup_handlers.
  return context;
}

void start_audio_catalog_timers(MainProgram& program, const devices::DeviceRefresh& refresh,
                                std::shared_ptr<const meeting::MeetingStartContext> start) {
  // A successful refresh is reported to the meeting start, which may be waiting for it; a failed
  // one cancels that wait, so the start does not go on waiting for a listing that isn't coming.
  auto catalog = std::make_shared<const devices::CatalogDrainContext>(devices::CatalogDrainContext{
      .catalog = refresh.catalog,
      .setup = setup_routes(program, refresh),
      .routes = program.device_selection,
      .microphone = program.microphone,
      .output = program.audio.output,
      .answers = refresh.answers,
      .refreshed = [weak = program.weak_window, start](api::MainWindow&) { meeting::on_devices_refreshed(weak, *start); },
      .refresh_failed = [start](api::MainWindow& window) { start->session.start->cancel_wait(window); },
      .meeting_running = program.meeting_actions.running,
      .venue_running = session::venue_running_query(program.venue_activity),
  });
  const api::MainWindowWeak& weak = program.weak_window;
  // This timer's function holds the strong reference that keeps the drain's context alive after
  // this function returns. Without it the weak pointer below would expire at once and no answer
  // would be drained.
  keep_timer(program, catalog_request_period, [weak, catalog] { devices::catalog_request_tick(weak, *catalog); });
  // The probe exists only if start_device_health_timers ran before; otherwise this step is skipped
  // and the probe never gets these handles.
  if (program.sound_server_probe) program.sound_server_probe->ask_listings_with(refresh);
  // The wait holds the drain, the drain's context the wait: weakly, so
  // neither keeps the other.
  if (refresh.answers) {
    refresh.answers->set_drain([weak, drain = std::weak_ptr<const devices::CatalogDrainContext>(catalog)] {
      if (auto context = drain.lock()) devices::catalog_drain_tick(weak, *context);
    });
  }
}

void install_account_handlers(MainProgram& program) {
  using Action = void (*)(const std::shared_ptr<managed::AccountWindow>&, api::MainWindow&);
  // The three adapters below turn a free function into a guarded handler, one for each set of
  // arguments: none, a phone number with its country code, or a code. program is captured by
  // reference only because the adapters are used up inside this function; the handlers they return
  // hold their own copy of the account.
  const auto account_action = [&program](Action action) {
    return window::window_guarded(program.weak_window,
                       [account = program.account, action](api::MainWindow& window) { action(account, window); });
  };
  api::MainWindow& window = *program.window;
  window.on_prepare_sign_in(account_action(managed::prepare_sign_in));
  using PhoneAction = void (*)(const std::shared_ptr<managed::AccountWindow>&, api::MainWindow&, const std::string&,
                               const std::string&);
  const auto phone_action = [&program](PhoneAction action) {
    return window::window_guarded(program.weak_window, [account = program.account, action](
                                                           api::MainWindow& window, const std::string& country_code,
                                                           const std::string& number) {
      action(account, window, country_code, number);
    });
  };
  using CodeAction = void (*)(const std::shared_ptr<managed::AccountWindow>&, api::MainWindow&, const std::string&);
  const auto code_action = [&program](CodeAction action) {
    return window::window_guarded(program.weak_window,
                                  [account = program.account, action](api::MainWindow& window, const std::string& code) {
                                    action(account, window, code);
                                  });
  };
  window.on_send_sign_in_code(phone_action(managed::send_sign_in_code));
  window.on_verify_sign_in_code(code_action(managed::verify_sign_in_code));
  window.on_sign_in_with_browser(account_action(managed::sign_in_with_browser));
  window.on_cancel_sign_in(account_action(managed::cancel_sign_in));
  window.on_open_phone_link(account_action(managed::open_phone_link));
  window.on_send_link_code(phone_action(managed::send_link_code));
  window.on_confirm_phone_link(code_action(managed::confirm_phone_link));
  window.on_link_google_account(account_action(managed::link_google_account));
  window.on_cancel_account_link(account_action(managed::cancel_account_link));
  window.on_sync_account(account_action(managed::sync_account));
  window.on_poll_account(account_action(managed::poll_account));
  window.on_request_sign_out(account_action(managed::request_sign_out));
  window.on_open_recharge(account_action(managed::open_recharge));
  // Nothing to confirm for a postpaid plan here; the control only needs an answer.
  window.on_postpaid_confirm_action([] {});
  // Captures the account's state and reads sign_in from it at each tick, so a sign-in begun later
  // is picked up without a new timer.
  keep_timer(program, sms_countdown_period, [weak = program.weak_window, state = program.account->state] {
    sms_countdown_tick(weak, state->sign_in);
  });
}

void start_node_check_and_configuration_coach(MainProgram& program) {
  // Node checks need the account service.
  if (program.account->service) {
    // The service is tested once, when this runs: an account that gets one later has no node
    // checks. The tick itself runs only while the window exists.
    keep_timer(program, node_check_period, window::window_guarded(program.weak_window, [account = program.account](api::MainWindow& window) {
                 managed::node_check_tick(account, window);
               }));
  }
  // The conditions are functions, so the coach learns the present state each time it asks. The
  // returned timer has to be kept, like the others.
  program.timers.push_back(
      workers::install_configuration_coach_handlers(
          program.window, program.shared_settings, program.window_host->timers(),
          workers::CoachConditions{
              .signed_in = [shown = program.account->shown] { return shown->signed_in; },
              .session_running = [meeting = program.meeting_actions.running,
                                  venue = session::venue_running_query(program.venue_activity)] {
                // Either kind of run counts. The venue is asked only when no meeting is running.
                return meeting() || venue();
              },
              .start_waits_for_audio = [start = program.meeting_start] { return start->waits_for_audio(); },
              .page = program.shown_page,
          }));
}

void start_start_button_timer(MainProgram& program) {
  // The state is collected once, as the timer starts, and the same copy serves each tick. Account,
  // keys and meeting actions must be set by then.
  keep_timer(program, start_button_period,
             [weak = program.weak_window, state = service_choice_state(program), start = program.meeting_start] {
               // Runs before publish in the same tick, so what publish writes to the window comes
               // last.
               start_button_tick(weak, state);
               // The account's label shows on the button once the audio is ready.
               if (auto window = weak.upgrade()) start->publish(*window);
             });
}

}  // namespace kelvra::app::controller
