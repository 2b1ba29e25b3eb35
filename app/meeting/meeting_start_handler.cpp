/*
 * Carries a start from the button to the recorded directions, on the UI thread except for the
 * preflight's own work. A press either begins the session at once or, for the meeting bus, goes
 * through a preflight and a device refresh first; both ways meet in `begin_meeting_session`. That
 * function checks everything again, then starts the directions, after a fresh application listing
 * when the saved source is an application. MeetingStart is the state shared by these steps.
 * Because time passes between them, the late ones prove they still belong to the current start by
 * a generation, a press number or a comparison with what was asked.
 */
#include "app/meeting/meeting_start_handler.h"

#include <string_view>
#include <variant>

#include "api/language_table.h"
#include "api/runtime_text.h"
#include "app/account/account_queries.h"
#include "app/cable/audio_preflight.h"
#include "app/devices/raised_notice.h"
#include "app/devices/route_redetection.h"
#include "app/devices/sound_server_view.h"
#include "app/managed/account_card.h"
#include "app/managed/managed_money.h"
#include "app/managed/sign_in_actions.h"
#include "app/managed/start_refusal.h"
#include "app/meeting/preflight_result.h"
#include "app/meeting/start_admission.h"
#include "base/log.h"
#include "providers/personal_key.h"
#include "providers/provider_kind.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;
using providers::ProviderKind;

using managed::StartReadiness;

// The service and access the program has selected now.
StartAsked start_asked(const session::Guarded<api::ProviderKind>& service, const session::Guarded<bool>& personal) {
  // The second member means managed access, hence the negation: personal keys on gives managed
  // false.
  return {service.get(), !personal.get()};
}

std::string native_name(std::string_view code) {
  const api::LanguageInfo* info = api::find_language(code);
  // A code missing from the table is shown as it stands.
  return std::string(info ? info->native_name : code);
}

// Opens the meeting's record; a failure is shown and the start goes on.
void open_meeting_record(api::MainWindow& window, const MeetingStartContext& context, ProviderKind service,
                         bool managed) {
  const session::SessionCommands& commands = context.session.commands;
  // Cleared first, so that without a history, or when the record cannot be opened, later work is
  // not filed under the previous meeting's record.
  session::set_archive_context(commands, std::nullopt);
  if (!context.session.history) return;
  history::HistoryLanguageContext codes;
  {
    // The codes are copied into strings under the lock, so the languages may change afterwards
    // without affecting this record.
    std::lock_guard lock(context.session.meeting_pair->mutex);
    const api::LanguagePair& pair = context.session.meeting_pair->pair;
    codes = {std::string(pair.speak_source()), std::string(pair.speak_target()), std::string(pair.listen_from()),
             std::string(pair.listen_to())};
  }
  std::string provider(providers::provider_model_id(service));
  const store::AccessMode access = managed ? store::AccessMode::Managed : store::AccessMode::PersonalKey;
  std::optional<std::string> opened;
  Status begun;
  {
    auto history = context.session.history->lock_session_history();
    // This service's record names all four languages, in the window's language, as "A → B / C →
    // D". Other services get the two Speak languages by their native names, as "A ⇄ B".
    if (service == ProviderKind::QwenLiveTranslate) {
      const bool english = window.get_ui_english();
      const auto name = [english](const std::string& code) { return api::language_display_name(code, english); };
      std::string direction = name(codes.source_code) + " → " + name(codes.target_code) + " / " +
                              name(codes.listen_source_code) + " → " + name(codes.listen_target_code);
      begun = history->begin_history_record_with_context(std::move(provider), access, std::move(direction), codes);
    } else {
      std::string direction = native_name(codes.source_code) + " ⇄ " + native_name(codes.target_code);
      begun = history->begin_history_record(std::move(provider), access, std::move(direction), codes.source_code,
                                            codes.target_code);
    }
    // Read under the same history lock as the begin, so it is the id of the record just opened and
    // not of one opened in between.
    if (begun.ok()) opened = history->active();
  }
  if (!begun.ok()) {
    log::failure("KELVRA_ARCHIVE begin failed: {}", begun.error().user_text);
    context.session.records_message->show(window, "保存会话失败：" + begun.error().user_text);
    return;
  }
  session::set_archive_context(commands, std::move(opened));
}

// Points the direction's capture at the selected input; the error text
// when its worker is missing or gone.
std::optional<std::string> select_direction_input(const MeetingStartContext& context, MeetingDirection direction,
                                                  const workers::InputChoice& microphone, const listen::ListenSource& source) {
  // An empty result means the request went out. Any text returned ends up on the notice line, as
  // `start_meeting_directions` passes it to `refuse`.
  if (direction == MeetingDirection::Speak) {
    if (!context.session.microphone) return "麦克风工作线程不可用";
    auto sent = audio_routing::select_followed_microphone(*context.session.microphone, workers::input_choice_device(microphone));
    if (!sent.ok()) return sent.error().user_text;
    return std::nullopt;
  }
  if (!context.session.source_control) return "对方来源工作线程不可用";
  auto sent = workers::request_listen_source(context.session.source_control->handle(), source);
  if (!sent.ok()) return sent.error().user_text;
  return std::nullopt;
}

// A preflight's result, and how the sound server was reached after it failed.
struct PreflightRun {
  Result<audio_routing::WindowsCableDetection> result;
  workers::SoundServerReach server = workers::SoundServerReach::Answers;
};

// Runs the preflight on a thread of its own; its outcome, or the failure to
// start the thread, is applied on the UI thread.
void start_audio_preflight(const api::MainWindowWeak& weak, const MeetingPreflight& preflight,
                           std::shared_ptr<MeetingStart> start, audio_routing::WindowsAudioRoutes routes,
                           std::uint32_t generation, std::function<StartAsked()> asked_now) {
  // Runs off the UI thread, so it captures the pieces it needs and touches neither the window nor
  // the MeetingStart.
  auto operation = [routing = preflight.routing, formats = preflight.formats, reach = preflight.server_reach,
                    routes]() -> Result<PreflightRun> {
    std::optional<Result<audio_routing::WindowsCableDetection>> outcome;
    // The callback writes to a local by reference and therefore has to run before this call
    // returns. `outcome` is optional so that a callback that did not run can be told from a
    // failure it reported.
    cable::run_audio_preflight(*routing, *formats, routes,
                        [&outcome](Result<audio_routing::WindowsCableDetection> result) { outcome = std::move(result); });
    if (!outcome) return PreflightRun{fail(ErrorKind::Io, "audio preflight gave no result")};
    // A server that froze or went away fails the preflight in words of its
    // own parts; it is asked directly, as the probe would ask it later.
    const workers::SoundServerReach server = !*outcome && reach ? reach() : workers::SoundServerReach::Answers;
    return PreflightRun{std::move(*outcome), server};
  };
  // Holds `start` strongly, so the owner exists until the result has been applied.
  auto continuation = [setup = preflight.setup, start, routes, generation, asked_now = std::move(asked_now)](
                          api::MainWindow& window, Result<PreflightRun> run) {
    // A job that failed as a whole becomes an ordinary failed preflight, with the server taken as
    // answering, so both kinds of failure take the same path.
    if (!run) run = PreflightRun{fail(std::move(run).error())};
    // `asked_now` is called here, when the result arrives: the service or access may have changed
    // since the press, and the comparison needs the present choice.
    apply_audio_preflight_result(
        window, *start, *setup,
        AudioPreflightOutcome{routes, generation, std::move(run->result), asked_now(), run->server});
  };
  window::start_worker_job(window::make_blocking_ui_worker_job(preflight.dispatcher, weak, std::move(operation),
                                               std::move(continuation)),
                   *preflight.threads);
}

// A sound server that is gone or does not answer gives no audio: the
// start is refused in its words, as the start button says already. The
// notice is the server's, so the listing that finds it back takes it down.
bool refuse_without_sound_server(api::MainWindow& window, MeetingStart& start, devices::AudioRouteState& routes) {
  const std::string_view server = devices::sound_server_trouble_text(routes);
  if (server.empty()) return false;
  devices::raise_notice(window, routes.listing_notice, std::string(server));
  // Refusing without a notice keeps the server's text raised above. It also publishes that the
  // meeting is not running, so the status note that follows reports Idle.
  start.refuse(window, std::nullopt);
  start.show_status_note(window, "准备就绪");
  return true;
}

// The rows may name a process that ended since they were listed, or miss
// one that started since: the saved application is looked for afresh, and
// the start goes on with what runs now. The readiness the press found
// holds for all but the source (the device-health timer reads a pressed
// start as running). An application is listed only while it has a stream,
// so a meeting program that runs but has not played yet is missing: Listen
// then waits for it, as for one that went away.
void start_after_listing(const api::MainWindowWeak& weak, const MeetingStartContext& context, ProviderKind service,
                         bool managed) {
  const devices::AudioRouteState& routes = *context.routes;
  // Speak and playback readiness are taken now, before the listing, and carried into the callback
  // together with the press number.
  const bool speak = routes.speak_route_ready();
  const bool playback = routes.playback_ready;
  const std::uint64_t press = context.session.start->press_number();
  // The callback can run after the caller's context is gone, so it owns a copy.
  auto kept = std::make_shared<const MeetingStartContext>(context);
  context.apps->list(weak, [weak, kept, service, managed, speak, playback, press](
                               api::MainWindow&, const Result<listen::ListenSource>& found) {
    // Ends the callback when the start was stopped or refused during the listing, or when a later
    // press replaced it; otherwise an old listing would begin a second set of directions.
    if (!kept->session.start->awaits_directions(press)) return;
    const devices::AudioRouteState& now = *kept->routes;
    // A failed listing leaves the rows as they were: the capture program
    // still checks the process it is given.
    listen::ListenSource source = found ? *found : listen::ListenSource{};
    // Only a failed listing falls back to the selected row, and an index outside the rows leaves
    // the empty source.
    if (!found && now.selected_source < now.source_rows.size()) source = now.source_rows[now.selected_source];
    const auto* missing = found ? std::get_if<listen::ListenMissingApp>(&source) : nullptr;
    // Listen can wait for its application when playback is ready and the listing found it missing.
    // With several instances running there is nothing to wait for, as the user has to choose one,
    // so that case is left out.
    start_meeting_directions(weak, *kept, service, managed,
                             {speak, playback && devices::ready_while_idle(source, now.meeting_bus_present),
                              playback && missing && !missing->several_running});
  });
}

}  // namespace

void on_start_pressed(const api::MainWindowWeak& weak, const MeetingStartContext& context) {
  auto window = weak.upgrade();
  if (!window) return;
  MeetingStart& start = *context.session.start;
  // The press is shown before any check, so every refusal below has a running start to take back
  // and must go through `refuse`.
  start.press(*window);
  if (context.routes->audio_held() || context.venue_running()) {
    start.refuse(*window);
    return;
  }
  if (refuse_without_sound_server(*window, start, *context.routes)) return;
  // Copied under the lock, so the lock is not held while the preflight is prepared and the window
  // is updated.
  store::Settings settings;
  {
    std::lock_guard lock(context.session.settings->mutex);
    settings = context.session.settings->settings;
  }
  prepare_meeting_start(*context.account, *context.routes, settings.translation_node);
  // The preflight is kept for a meeting bus start by a signed-in account with enough balance.
  // Other starts go straight on; one that cannot be admitted is then refused there with its
  // reason, without a cable configuration first.
  if (settings.listen_source.kind != store::ListenSourceSetting::Kind::MeetingBus || !context.account->shown->signed_in ||
      context.account->shown->balance_insufficient) {
    window.reset();
    begin_meeting_session(weak, context);
    return;
  }
  const std::uint32_t generation =
      start.wait_for_preflight(*window, devices::audio_preferences_signature(settings),
                               start_asked(*context.service, *context.personal_key_mode));
  window.reset();
  // The closure carries the guarded values and not their present contents, so it reads the
  // selection at the time it is called.
  start_audio_preflight(weak, context.preflight, context.session.start, settings.windows_audio, generation,
                        [service = context.service, personal = context.personal_key_mode] {
                          return start_asked(*service, *personal);
                        });
}

void on_devices_refreshed(const api::MainWindowWeak& weak, const MeetingStartContext& context) {
  auto window = weak.upgrade();
  if (!window) return;
  MeetingStart& start = *context.session.start;
  std::string signature;
  // The signature is worked out only for a waiting start. In other states `take_refreshed_start`
  // returns before it looks at it.
  if (start.state() == MeetingStartState::DeviceRefresh) {
    std::lock_guard lock(context.session.settings->mutex);
    signature = devices::audio_preferences_signature(context.session.settings->settings);
  }
  const bool go_on =
      start.take_refreshed_start(*window, signature, start_asked(*context.service, *context.personal_key_mode));
  if (!go_on) {
    // Needed even when no start was waiting: the refresh may have changed the routes, and the
    // button and hint depend on them.
    start.publish(*window);
    return;
  }
  window.reset();
  // The preflight does not replace the usual checks. The account, the languages or the sound
  // server may have changed during the wait, so the start passes through them again.
  begin_meeting_session(weak, context);
}

bool show_start_blocked(api::MainWindow& window, MeetingStart& start, const std::shared_ptr<managed::AccountWindow>& account,
                        const session::ShownWorkspace& workspace, managed::StartReadiness readiness) {
  const std::string_view reason = managed::start_refusal_notice(readiness);
  if (reason.empty()) return false;
  // Comes first because it publishes the fall of the running flag: the note after it then reports
  // Idle, and the reason is written last on the notice line.
  start.refuse(window);
  start.show_status_note(window, "准备就绪");
  window.set_notice_text(std::string(reason));
  // Both callbacks capture by reference, so they must not be kept beyond this call.
  managed::offer_start_remedy(
      window, readiness, workspace.id, [&] { managed::prepare_sign_in(account, window); },
      [&] { managed::sync_account(account, window); });
  return true;
}

// Takes the readiness from the routes as they stand, for sources that need no fresh listing.
void start_meeting_directions(const api::MainWindowWeak& weak, const MeetingStartContext& context,
                              ProviderKind service, bool managed) {
  const devices::AudioRouteState& routes = *context.routes;
  start_meeting_directions(weak, context, service, managed, {routes.speak_route_ready(), routes.listen_route_ready()});
}

void start_meeting_directions(const api::MainWindowWeak& weak, const MeetingStartContext& context,
                              ProviderKind service, bool managed, DirectionsReady ready) {
  auto window = weak.upgrade();
  if (!window) return;
  window->set_notice_text("");
  reset_session_clock(*window, *context.session.session_clock);

  devices::AudioRouteState& routes = *context.routes;
  // Taken from the copy passed in and not asked of `routes` again, because the loop below clears
  // its `microphone_ready` and `source_ready`.
  const bool speak = ready.speak;
  const bool listen = ready.listen;
  MeetingStart& start = *context.session.start;
  // Only the other direction can start: say why this one cannot.
  if (routes.selected_source < routes.source_rows.size()) {
    const auto* missing = std::get_if<listen::ListenMissingApp>(&routes.source_rows[routes.selected_source]);
    if (missing && missing->several_running) window->set_notice_text("来源应用有多个实例，请重新选择");
  }
  // With nothing to start or wait for, no record is opened and the captions stay. When Listen
  // merely waits for its application the function goes on: the record is opened, though the loop
  // may start no direction.
  if (!speak && !listen && !ready.listen_awaits_app) return start.directions_started(*window);
  // A selection outside the rows counts as microphone off.
  const workers::InputChoice microphone =
      routes.selected_microphone < routes.microphone_rows.size() ? routes.microphone_rows[routes.selected_microphone]
                                                                 : workers::InputChoice{workers::InputOff{}};
  const listen::ListenSource source =
      routes.selected_source < routes.source_rows.size() ? routes.source_rows[routes.selected_source] : listen::ListenSource{};

  open_meeting_record(*window, context, service, managed);
  window->set_caption_rows({});
  window->set_caption_times({});
  window->set_caption_update_text("");

  for (const MeetingDirection direction : {MeetingDirection::Speak, MeetingDirection::Listen}) {
    if (!(direction == MeetingDirection::Speak ? speak : listen)) continue;
    // The Stop goes out first and yields the generation the waiting Start is stored with.
    // `take_ready` later drops that Start if a newer command has moved the generation on.
    const std::uint64_t generation = session::send_stop_command(context.session.commands, direction);
    start.restart_direction(direction, true, generation);
    // The device-health timer must see the input ready again.
    (direction == MeetingDirection::Speak ? routes.microphone_ready : routes.source_ready) = false;
    if (auto error = select_direction_input(context, direction, microphone, source)) {
      // One failed input ends the whole start. If Speak was set up and Listen then fails, the stop
      // covers Speak too, and `refuse` follows it so that the error is the last text on the notice
      // line.
      on_stop_pressed(weak, context.session);
      start.refuse(*window, std::move(error));
      return;
    }
  }
  routes.listen_app_awaited_at_start = ready.listen_awaits_app;
  // Called after the loop has recorded its Starts. Any earlier, with nothing waiting yet, the
  // state would show Running before it went back to Pending.
  start.directions_started(*window);
}

void begin_meeting_session(const api::MainWindowWeak& weak, const MeetingStartContext& context) {
  auto window = weak.upgrade();
  if (!window) return;
  MeetingStart& start = *context.session.start;
  // These checks repeat those of the press because a start may also arrive here after a device
  // refresh, when the audio or the venue may have changed.
  if (context.routes->audio_held()) return start.refuse(*window);
  if (context.venue_running()) return start.refuse(*window, "请先停止会场口译");
  if (refuse_without_sound_server(*window, start, *context.routes)) return;
  if (!workers::sync_meeting_languages(*context.languages, true)) return start.refuse(*window);
  const ProviderKind service = context.service->get();
  const bool key_present = has_personal_key(context.personal_keys->get(), service);
  std::optional<account::Profile> snapshot;
  if (context.account && context.account->service) snapshot = account::account_snapshot(*context.account->service);
  bool personal = false;
  // With a profile, the saved settings decide the access mode and the shared flag is brought in
  // line with them. Without one, the shared flag itself decides.
  if (snapshot) {
    {
      std::lock_guard lock(context.session.settings->mutex);
      personal = store::uses_personal_key_mode(context.session.settings->settings);
    }
    context.personal_key_mode->set(personal);
  } else {
    personal = context.personal_key_mode->get();
  }
  window->set_managed_access(!personal);
  // Decided from the mode just settled, so the refusal and the access shown in the window rest on
  // the same value.
  if (show_start_blocked(*window, start, context.account, *context.workspace,
                         managed::start_readiness(snapshot, personal, service, key_present))) {
    return;
  }
  window.reset();
  // The listing answers through a callback, so this returns with the start still Pending and its
  // directions not yet recorded. Without a lister, or for another kind of source, the directions
  // start right here.
  if (context.apps && devices::saved_source_is_app(*context.session.settings)) {
    start_after_listing(weak, context, service, !personal);
    return;
  }
  start_meeting_directions(weak, context, service, !personal);
}

}  // namespace kelvra::app::meeting
