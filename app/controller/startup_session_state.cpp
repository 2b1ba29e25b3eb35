#include <chrono>
#include <utility>

#include "api/language_table.h"
#include "app/account/account_service.h"
#include "app/controller/initial_window_state.h"
#include "app/devices/sound_server_check.h"
#include "app/controller/startup_flags.h"
#include "app/controller/startup_steps.h"
#include "app/controller/startup_wiring.h"
#include "app/controller/user_key_follow.h"
#include "app/managed/account_card.h"
#include "app/managed/sign_in_actions.h"
#include "app/store/credentials_store.h"
#include "app/store/settings.h"
#include "app/workers/meeting_languages.h"
#include "base/log.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::app::controller {
namespace {

// After a failed listing, which waited out its own deadline already: a
// server that takes no connection within this is shown as not responding.
constexpr std::chrono::seconds sound_server_answer_wait{1};

// Copies what the account card shows under both locks (personal mode
// first), so the card is drawn with none held.
managed::AccountViewInputs account_view_inputs(const session::Guarded<bool>& personal_mode, const session::Guarded<api::ProviderKind>& selected_service,
                                      const session::Guarded<providers::EnvProviderKeys>& provider_keys,
                                      const session::VenueActivity& venue, const session::ShownPage& page,
                                      const devices::AudioRouteState& routes) {
  const api::ProviderKind service = selected_service.get();
  return personal_mode.with([&](bool personal) {
    return provider_keys.with([&](const providers::EnvProviderKeys& keys) {
      return managed::AccountViewInputs{personal, service, credentials_of(keys), routes.any_input_ready(), venue.service,
                                        page.is(api::MainPage::Venue)};
    });
  });
}

void create_session_cells(MainProgram& program) {
  const store::Settings& settings = program.process.settings;
  program.selected_service = std::make_shared<session::Guarded<api::ProviderKind>>(workers::meeting_language_service(settings));
  program.meeting_language_pair->pair = api::parse_language_pair(settings.direction).value_or(api::LanguagePair::zh_en());
  program.shared_settings->settings = settings;
  program.shared_settings->save = [store = program.process.store](const store::Settings& changed) {
    return store->save_settings(changed);
  };
  auto stop = std::make_shared<meeting::MeetingStopContext>(program.audio.session.commands);
  stop->start = program.meeting_start;
  stop->session_clock = program.session_clock;
  stop->history = program.history;
  stop->records = program.record_selection;
  stop->records_message = program.records_message;
  stop->microphone = program.microphone;
  stop->source_control = program.source_control;
  stop->settings = program.shared_settings;
  stop->meeting_pair = program.meeting_language_pair;
  program.stop_context = std::move(stop);
}

void create_account(MainProgram& program) {
  const StartupParts& parts = program.parts;
  auto account = std::make_shared<managed::AccountWindow>(program.audio.session.commands);
  const account::AccountContext context{parts.environment, parts.secrets, parts.clock, *parts.timings};
  if (auto service = account::create_account_service(context)) account->service = std::move(*service);
  account->dispatcher = program.dispatcher;
  account->window = program.weak_window;
  account->clock = &parts.clock;
  account->opener = parts.url_opener;
  account->meeting = program.meeting_actions;
  account->selected_service = program.selected_service;
  account->personal_mode = program.personal_mode;
  account->venue_running = session::venue_running_query(program.venue_activity);
  account->venue_activity = program.venue_activity;
  account->page = program.shown_page;
  // Signing out is followed up here, where the signed-out view is written:
  // a start that waits for its audio was asked for the account that is
  // gone, and the sign-in screen that comes up needs the sign-in methods.
  // The start-up's own sign-in screen is prepared once the loop runs.
  account->show_account = [show = managed::account_view_seam(account->shown, [personal = program.personal_mode,
                                                                service = program.selected_service,
                                                                keys = program.provider_keys,
                                                                venue = program.venue_activity,
                                                                page = program.shown_page,
                                                                routes = program.device_selection] {
                              return account_view_inputs(*personal, *service, *keys, *venue, *page, *routes);
                            }, program.meeting_actions.offer_start),
                            start = program.meeting_start, weak_account = std::weak_ptr<managed::AccountWindow>(account),
                            signed_in = false](api::MainWindow& window,
                                               const std::optional<account::Profile>& snapshot) mutable {
    show(window, snapshot);
    const bool signed_out = signed_in && !snapshot;
    signed_in = snapshot.has_value();
    if (!snapshot) start->cancel_wait(window);
    if (auto shared = weak_account.lock(); signed_out && shared) managed::prepare_sign_in(shared, window);
  };
  program.account = std::move(account);
}

void merge_personal_keys(MainProgram& program) {
  const ProcessStart& process = program.process;
  StoredCredentials& stored = *program.stored_credentials;
  stored.credentials = process.stored_keys;
  stored.access = process.credentials_await_key ? StoredKeysAccess::KeyringWaiting
                  : process.credentials_readable ? StoredKeysAccess::Readable
                                                 : StoredKeysAccess::Unreadable;
  stored.save = [&parts = program.parts](const store::Credentials& credentials) {
    return save_credentials(credentials, parts.environment, parts.secrets, parts.clock);
  };
  program.provider_keys->set(merge_provider_keys(
      process.stored_keys, providers::load_env_provider_keys(program.parts.environment), process.settings));
  const providers::EnvProviderKeys keys = program.provider_keys->get();
  write_key_state(*program.window, keys, process.settings, *program.shown_workspace);
  log::status(credentials_line(keys));
}

void show_account_at_start(MainProgram& program) {
  api::MainWindow& window = *program.window;
  window.set_startup_complete(true);
  window.set_account_check_pending(program.account->service.has_value());
  program.meeting_start->offer(window, managed::apply_account_to_window(
      window, *program.account->shown, std::nullopt, account_view_inputs(*program.personal_mode, *program.selected_service, *program.provider_keys,
                                                          *program.venue_activity, *program.shown_page,
                                                          *program.device_selection)));
  if (has_hifi_setup_flag(program.process.arguments)) window.invoke_open_audio_setup(0);
  if (program.account->service) {
    // With a gate the stored sign-in waits for its answer (follow_user_key).
    if (!program.process.credentials_await_key) managed::start_account_refresh_at_startup(program.account, window);
  } else {
    window.set_account_message(std::string(no_account_service_message));
  }
}

void start_audio_catalog(MainProgram& program) {
  const StartupParts& parts = program.parts;
  const workers::CapturableAppsQuery apps{program.process.audio_host, parts.own_pid, parts.quit.get_token()};
  auto started =
      parts.spawn_audio_catalog([&routing = parts.routing, apps,
                                 timings = parts.timings] { return workers::gather_audio_catalog(routing, apps, *timings); },
                                [check = platform::PulseClient(program.sound_server->client.server(), sound_server_answer_wait,
                                                               parts.quit.get_token())] {
                                  return devices::sound_server_reach(check);
                                });
  if (!started) {
    log::failure("KELVRA_CATALOG {}", started.error().user_text);
    return;
  }
  program.audio_catalog = std::move(started.value());
}

}  // namespace

void build_session_state(MainProgram& program) {
  const store::Settings& settings = program.process.settings;
  api::MainWindow& window = *program.window;
  create_session_cells(program);
  install_session_stopped_handler(program);
  create_source_app_listing(program);
  start_device_health_timers(program);
  write_window_group_three(window, *program.device_selection, program.process.cable_failure);

  write_speaker_and_node(window, settings);
  install_speak_monitor_controls(program);
  // As every start reads it: a personal mode the user never chose is not one.
  program.personal_mode = std::make_shared<session::Guarded<bool>>(store::uses_personal_key_mode(settings));
  install_meeting_language_pickers(program);
  create_account(program);
  // The catalog starts before the device handlers, whose refresh asks it;
  // the cable setup refreshes and switches sources through them.
  start_audio_catalog(program);
  std::shared_ptr<const devices::DeviceChoiceContext> device_choice = install_audio_device_handlers(program);
  std::shared_ptr<const meeting::MeetingStartContext> start = install_start_and_audio_setup_handlers(program, device_choice);
  install_appearance_and_onboarding_handlers(program);

  merge_personal_keys(program);
  show_account_at_start(program);
  follow_user_key(program);
  start_account_timers(program);
  if (!program.process.credentials_readable) window.set_notice_text(std::string(credentials_unreadable_notice));

  install_service_settings_handlers(program);
  install_voice_page_handlers(program);
  install_qwen_voice_handler(program);
  start_venue_controller(program);
  start_audio_catalog_timers(program, device_choice->refresh, std::move(start));
  install_account_handlers(program);
  start_node_check_and_configuration_coach(program);
  start_start_button_timer(program);
  // The start button's first label, from the state start-up left.
  program.meeting_start->publish(window);
}

}  // namespace kelvra::app::controller
