#include "app/devices/catalog_drain.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "api/runtime_text.h"
#include "app/cable/cable_routes.h"
#include "app/devices/cable_status_view.h"
#include "app/devices/device_catalog.h"
#include "app/devices/device_causes.h"
#include "app/devices/device_labels.h"
#include "app/devices/route_redetection.h"
#include "app/devices/sound_server_view.h"
#include "app/listen/listen_sources.h"
#include "base/log.h"

namespace kelvra::app::devices {
namespace {

bool has_meeting_bus(const std::vector<listen::ListenSource>& sources) {
  return std::any_of(sources.begin(), sources.end(),
                     [](const listen::ListenSource& source) { return std::holds_alternative<listen::ListenMeetingBus>(source); });
}

// The catalog's listen cable is the one the settings route through.
bool meeting_bus_offered(const workers::AudioCatalog& catalog, const store::Settings& settings) {
  const audio_routing::WindowsAudioRoutes& detected = catalog.cables.routes;
  return audio_routing::validate_windows_routes(detected).ok() && !detected.listen_capture_id.empty() &&
         detected.listen_render_id == settings.windows_audio.listen_render_id &&
         detected.listen_capture_id == settings.windows_audio.listen_capture_id;
}

audio_routing::DevicePreference microphone_preference(const AudioRouteState& routes) {
  return routes.selected_microphone < routes.microphone_rows.size()
             ? workers::input_choice_preference(routes.microphone_rows[routes.selected_microphone])
             : audio_routing::DevicePreference::off();
}
std::optional<audio_routing::DevicePreference> output_preference(const AudioRouteState& routes) {
  if (routes.selected_output >= routes.output_rows.size()) return std::nullopt;
  return routes.output_rows[routes.selected_output].preference;
}

// Only a listing asked once the server's trouble was seen is its answer:
// one gathered before (a freeze, say) and left waiting for the drain says
// nothing of the server now.
bool news_of_the_server(const AudioRouteState& routes, const workers::DeviceCatalog& answer) {
  return !routes.sound_server_down || answer.asked_at > routes.sound_server_down_at;
}

// With no sound server, or one that does not answer, the listing's own
// text names only the first part that could not be read; the window says
// why instead.
void report_catalog_failure(api::MainWindow& window, AudioRouteState& routes, ShownRefresh& shown_refresh,
                            const workers::DeviceCatalog& answer) {
  const std::string& error = answer.content.error().user_text;
  if (error != routes.logged_catalog_failure) {
    log::failure("KELVRA_CATALOG failed request={} error={}", answer.request_id, error);
    routes.logged_catalog_failure = error;
  }
  routes.last_listing_failed = true;
  const bool server_unusable = answer.sound_server != workers::SoundServerReach::Answers;
  show_sound_server_reach(window, routes, answer.sound_server);
  const std::string_view server_text = sound_server_trouble_text(routes);
  // The listing's own text, with its ids and codes, stays in the log.
  const std::string_view cause = server_unusable ? server_text : device_failure_text(error);
  const std::string shown(cause);
  if (shown_refresh.awaited && !routes.hifi_configuring) {
    window.set_audio_setup_message(shown);
    shown_refresh.failure_shown = true;
  }
  shown_refresh.awaited = false;
  window.set_devices_refreshing(false);
  if (shown_refresh.detection_pending) {
    shown_refresh.detection_pending = false;
    window.set_device_detection_pending(false);
    window.set_device_detection_result(api::phrase("检测失败：{0}", false, {shown}));
  }
  raise_notice(window, routes.listing_notice,
               server_unusable ? std::string(server_text) : "刷新音频来源失败，保留原选择：" + std::string(cause));
}

// Reconciles and installs the detected cable routes while nothing uses
// them, then shows both cables.
void apply_cable_detection(api::MainWindow& window, const CatalogDrainContext& context,
                           const audio_routing::WindowsCableDetection& detection) {
  const AudioSetupRoutes& setup = context.setup;
  AudioRouteState& routes = *context.routes;
  const bool busy = context.meeting_running() || context.venue_running() || routes.audio_preparing;
  store::Settings shown;
  Status applied;
  {
    std::lock_guard lock(setup.settings->mutex);
    if (!busy) applied = cable::effective_audio_routes(setup.settings->settings, detection, *setup.store, setup.routes);
    shown = setup.settings->settings;
  }
  if (!applied.ok()) window.set_notice_text(applied.error().user_text);
  show_windows_audio_status(window, routes, shown, detection);
  if (ShownRefresh& shown_refresh = *setup.refresh.shown; shown_refresh.detection_pending) {
    shown_refresh.detection_pending = false;
    window.set_device_detection_pending(false);
    window.set_device_detection_result(api::phrase("检测完成 · {0}", false, {hifi_check_detail(shown, detection)}));
  }
}

// The default microphone gone with none left to follow: the one that went
// stays chosen as a missing row, so its follower goes on retrying it and its
// notice stays up until a microphone is the default again.
void keep_lost_microphone(AudioRouteRows& rows, const AudioRouteState& routes) {
  const audio_routing::DevicePreference lost = microphone_preference(routes);
  if (lost.kind != audio_routing::DevicePreference::Kind::Id ||
      !std::holds_alternative<workers::InputOff>(rows.microphone_rows[rows.selected_microphone])) {
    return;
  }
  rows.microphone_rows.emplace_back(workers::InputMissingDevice{lost.value});
  rows.selected_microphone = rows.microphone_rows.size() - 1;
}

// A microphone that is missing now keeps the description it was last listed
// with, so the window names it as the user knew it.
void remember_device_descriptions(std::vector<workers::InputChoice>& rows, const std::vector<workers::InputChoice>& before) {
  for (workers::InputChoice& row : rows) {
    auto* missing = std::get_if<workers::InputMissingDevice>(&row);
    if (missing == nullptr || !missing->label.empty()) continue;
    for (const workers::InputChoice& known : before) {
      if (workers::input_choice_preference(known) != audio_routing::DevicePreference::id(missing->id)) continue;
      if (const auto* device = std::get_if<workers::InputDevice>(&known)) missing->label = device->label;
      if (const auto* gone = std::get_if<workers::InputMissingDevice>(&known)) missing->label = gone->label;
      break;
    }
  }
}

// Hands a changed microphone to its follower: the device itself while a
// meeting runs, nothing while idle (it opens with the meeting).
void follow_microphone_change(bool running, const CatalogDrainContext& context, const workers::InputChoice& choice) {
  AudioRouteState& routes = *context.routes;
  const std::optional<audio_routing::DevicePreference> device = workers::input_choice_device(choice);
  routes.microphone_ready = running ? false : context.microphone != nullptr && device.has_value();
  if (!context.microphone) return;
  auto sent = audio_routing::select_followed_microphone(*context.microphone, running ? device : std::nullopt);
  if (!sent.ok()) log::failure("KELVRA_MIC {}", sent.error().user_text);
}

void follow_output_change(const CatalogDrainContext& context, const audio_routing::DevicePreference& id) {
  context.routes->playback_ready = false;
  if (!context.output) return;
  if (Status set = audio_routing::set_listen_output_preference(*context.output, id); !set.ok()) {
    log::failure("KELVRA_OUTPUT {}", set.error().user_text);
  }
}

void show_route_rows(api::MainWindow& window, AudioRouteState& routes) {
  apply_device_catalog(window, routes);
  if (!routes.virtual_mic_server_trouble) show_virtual_devices_missing(window, routes, !routes.virtual_mic_ready);
  const workers::InputChoice& microphone = routes.microphone_rows[routes.selected_microphone];
  window.set_input_summary(api::phrase("输入 {0}", false, {workers::input_choice_label(microphone)}));
  window.set_audio_routes_ready(routes.any_route_ready());
}

// A microphone row other than Off whose capture has not started: lost,
// missing, or switching.
bool microphone_waiting(const AudioRouteState& routes) {
  return routes.selected_microphone < routes.microphone_rows.size() &&
         !std::holds_alternative<workers::InputOff>(routes.microphone_rows[routes.selected_microphone]) &&
         !routes.microphone_ready;
}

// Listings are what bring a changed default microphone, a replaced device
// or a returned sound server to the followers and the pickers.
bool listing_wanted(const AudioRouteState& routes, bool running, bool follows_detection, bool default_microphone) {
  if (routes.last_listing_failed) return true;
  if (follows_detection && routes.virtual_devices_missing) return true;
  // A virtual microphone lost on the server: the listing tells whether it answers.
  if (follows_detection && routes.virtual_mic_server_trouble) return true;
  if (!running) return false;
  return default_microphone || microphone_waiting(routes) || !routes.playback_ready;
}

}  // namespace

CatalogAnswerWait::CatalogAnswerWait(api::UiTimers& timers, std::chrono::milliseconds period)
    : timers_(timers), period_(period) {}

void CatalogAnswerWait::set_drain(std::function<void()> drain) { drain_ = std::move(drain); }

void CatalogAnswerWait::requested(std::uint64_t request_id) {
  newest_request_ = std::max(newest_request_, request_id);
  if (closed_ || timer_ || !drain_) return;
  timer_ = timers_.start_repeating(period_, drain_);
}

void CatalogAnswerWait::answered(std::uint64_t request_id) {
  if (request_id >= newest_request_) timer_.reset();
}

void CatalogAnswerWait::close() {
  closed_ = true;
  timer_.reset();
}

AudioRouteRows build_audio_route_rows(const workers::AudioCatalog& catalog, const store::Settings& settings,
                                      const listen::ListenSource* captured) {
  AudioRouteRows rows;
  rows.microphone_rows = catalog.inputs;
  if (rows.microphone_rows.empty()) rows.microphone_rows.emplace_back(workers::InputOff{});
  rows.selected_microphone = workers::input_device_index(rows.microphone_rows, settings.mic_source, catalog.default_input_id);

  rows.source_rows = catalog.sources;
  if (rows.source_rows.empty()) rows.source_rows.emplace_back(listen::ListenOff{});
  // Offered before the saved choice is looked up, so a saved "meeting-bus"
  // finds this row instead of a stand-in for a missing one.
  if (meeting_bus_offered(catalog, settings) && !has_meeting_bus(rows.source_rows)) {
    listen::insert_after_off(rows.source_rows, listen::ListenMeetingBus{});
  }
  rows.selected_source = listen::listen_source_index(rows.source_rows, settings.listen_source, catalog.repeated_apps, captured);

  const std::optional<std::string> default_output =
      catalog.default_output.ok() ? std::optional(*catalog.default_output) : std::nullopt;
  rows.output_rows = build_output_device_rows(catalog.outputs, default_output);
  rows.selected_output = device_row_index(rows.output_rows, settings.listen_output);
  return rows;
}

void apply_device_catalog_answer(api::MainWindow& window, const CatalogDrainContext& context, workers::DeviceCatalog answer) {
  if (!answer.content.ok()) {
    report_catalog_failure(window, *context.routes, *context.setup.refresh.shown, answer);
    if (context.refresh_failed) context.refresh_failed(window);
    return;
  }
  const workers::AudioCatalog& catalog = *answer.content;
  context.setup.refresh.shown->awaited = false;
  window.set_devices_refreshing(false);
  apply_cable_detection(window, context, catalog.cables);

  AudioRouteRows rows;
  audio_routing::WindowsAudioRoutes meeting_routes;
  bool default_microphone = false;
  AudioRouteState& routes = *context.routes;
  // While a meeting runs, the source it captures keeps its row even when a
  // second copy of the application leaves it out of the list.
  const bool running = context.meeting_running();
  const listen::ListenSource* captured = running && routes.selected_source < routes.source_rows.size()
                                             ? &routes.source_rows[routes.selected_source]
                                             : nullptr;
  {
    std::lock_guard lock(context.setup.settings->mutex);
    rows = build_audio_route_rows(catalog, context.setup.settings->settings, captured);
    meeting_routes = context.setup.settings->settings.windows_audio;
    default_microphone = context.setup.settings->settings.mic_source.kind == audio_routing::DevicePreference::Kind::Default;
  }
  if (default_microphone && !catalog.default_input_id) keep_lost_microphone(rows, routes);
  remember_device_descriptions(rows.microphone_rows, routes.microphone_rows);
  listen::remember_app_names(rows.source_rows, routes.source_rows);
  routes.microphone_follows_default = default_microphone;
  routes.logged_catalog_failure.clear();
  routes.last_listing_failed = false;
  // Its rows are still the newest known.
  if (news_of_the_server(routes, answer)) {
    ++routes.answered_listings;
    show_sound_server_reach(window, routes, workers::SoundServerReach::Answers);
    take_down_notice(window, routes.listing_notice);
  }
  // The setup guide's link to the sound settings went up with a failed
  // refresh; the listing works again.
  if (ShownRefresh& shown_refresh = *context.setup.refresh.shown; shown_refresh.failure_shown) {
    shown_refresh.failure_shown = false;
    window.set_audio_setup_message("");
  }
  const workers::InputChoice& microphone = rows.microphone_rows[rows.selected_microphone];
  const bool microphone_changed = workers::input_choice_preference(microphone) != microphone_preference(routes);
  if (microphone_changed) follow_microphone_change(running, context, microphone);
  const audio_routing::DevicePreference output = rows.output_rows[rows.selected_output].preference;
  if (output != output_preference(routes)) follow_output_change(context, output);

  routes.microphone_rows = std::move(rows.microphone_rows);
  routes.selected_microphone = rows.selected_microphone;
  routes.source_rows = std::move(rows.source_rows);
  routes.selected_source = rows.selected_source;
  routes.output_rows = std::move(rows.output_rows);
  routes.selected_output = rows.selected_output;
  routes.meeting_bus_present = has_meeting_bus(routes.source_rows);

  show_route_rows(window, routes);
  // A cable installed or removed since start-up shows in the meeting rows.
  show_meeting_device_labels(window, catalog.endpoints, meeting_routes, routes.listen_via_meeting_bus,
                             window.get_ui_english());
  log::status("KELVRA_CATALOG applied request={}", answer.request_id);
  if (context.refreshed) context.refreshed(window);
}

void catalog_drain_tick(const api::MainWindowWeak& weak, const CatalogDrainContext& context) {
  if (!context.catalog) return;
  std::optional<workers::DeviceCatalog> answer = workers::latest_device_catalog(*context.catalog);
  if (!answer) return;
  // Before the answer is applied: what it sets off may ask again.
  if (context.answers) context.answers->answered(answer->request_id);
  auto window = weak.upgrade();
  if (!window) return;
  apply_device_catalog_answer(*window, context, std::move(*answer));
}

void catalog_request_tick(const api::MainWindowWeak& weak, const CatalogDrainContext& context) {
  auto window = weak.upgrade();
  if (!window || !context.catalog || context.routes->driver_installing) return;
  bool follows_detection = false;
  bool default_microphone = false;
  {
    std::lock_guard lock(context.setup.settings->mutex);
    const store::Settings& settings = context.setup.settings->settings;
    follows_detection = settings.windows_audio_auto || settings.windows_audio == audio_routing::WindowsAudioRoutes{};
    default_microphone = settings.mic_source.kind == audio_routing::DevicePreference::Kind::Default;
  }
  if (!listing_wanted(*context.routes, context.meeting_running(), follows_detection, default_microphone)) return;
  // A closed worker has nothing to refresh.
  const Result<std::uint64_t> request = workers::request_device_catalog(*context.catalog);
  if (request && context.answers) context.answers->requested(*request);
}

}  // namespace kelvra::app::devices
