#pragma once

// The venue controller on the fake window: settings and history in a
// temporary data folder, the real venue worker on the in-memory device
// layer, fake services, a scripted account and a catalog the test sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/history/session_archive.h"
#include "app/session/tests/session_fakes.h"
#include "platform/linux/data_folder.h"
#include "app/store/settings_store.h"
#include "app/venue/tests/venue_fakes.h"
#include "app/venue/venue_controller.h"
#include "base/environment.h"
#include "testing/fake_provider/fake_provider.h"
#include "testing/fake_provider/manual_wait_clock.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::testing {

using namespace std::chrono_literals;

inline audio_routing::DeviceEntry catalog_device(std::string id, std::string name) {
  return {id, std::move(name), id, 48'000};
}

// A signed-in account whose funds cover a Doubao or Qwen start.
inline account::Profile funded_profile() {
  account::Profile profile;
  profile.billing_unit = "per_minute";
  profile.reserve_window_ms = 60'000;
  profile.user.id = "u1";
  profile.wallet = {"CNY", 10'000'000, 0, 0, 10'000'000};
  const account::Price price{"2025-01", "CNY", 100'000, std::nullopt, std::nullopt, std::nullopt};
  profile.model_prices = {{"doubao", price}, {"qwen", price}};
  return profile;
}

// The catalog the worker hands out; the test may change it at any time and
// hold an enumeration until it releases it.
struct CatalogSource {
  std::mutex mutex;
  std::condition_variable changed;
  workers::VenueCatalogResult next = workers::VenueDeviceCatalog{
      {catalog_device("mic-1", "Room Microphone")},
      {catalog_device("spk-1", "Speaker One"), catalog_device("spk-2", "Speaker Two"),
       catalog_device("spk-3", "Speaker Three")},
      "mic-1",
      "spk-1"};
  std::size_t built = 0;
  bool hold = false;

  workers::VenueCatalogResult gather() {
    std::unique_lock lock(mutex);
    ++built;
    changed.notify_all();
    changed.wait(lock, [&] { return !hold; });
    return next;
  }
  void set(workers::VenueCatalogResult result) {
    std::lock_guard lock(mutex);
    next = std::move(result);
  }
  void set_hold(bool held) {
    std::lock_guard lock(mutex);
    hold = held;
    changed.notify_all();
  }
  std::size_t builds() {
    std::lock_guard lock(mutex);
    return built;
  }
  bool wait_for_builds(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kelvra::testing::generous_deadline, [&] { return built >= count; });
  }
};

class VenueControllerTest : public ::testing::Test {
 protected:
  VenueControllerTest() {
    environment.set("APPDATA", (folder.path() / "appdata").string());
    environment.set("HOME", (folder.path() / "home").string());
    settings->save = [this](const store::Settings& record) { return store.save_settings(record); };
    settings->settings.venue.source_language = "zh";
    settings->settings.venue.target_language = "en";
    keys->set(providers::EnvProviderKeys{"doubao-secret-key", std::nullopt, std::nullopt, "qwen-secret-key",
                                         std::nullopt});
    // Signed in as the card shows it, and as the window does.
    requests.signed_in = [this] { return signed_in; };
    requests.audio_held = [this] { return audio_held; };
    requests.sound_server_trouble = [this] { return server_trouble; };
    window->state().signed_in = true;
    access->make_provider = [this](providers::ProviderKind, const providers::EnvProviderKeys&,
                                   const providers::ProviderOptions&) { return next_provider(); };
    provider_factory = [this](providers::ProviderKind, const providers::EnvProviderKeys&,
                              const providers::ProviderOptions& options)
        -> Result<std::unique_ptr<providers::TranslationProvider>> {
      personal_options.push_back(options);
      if (provider_failure) return fail(ErrorKind::Refused, *provider_failure);
      return next_provider();
    };
    gather_catalog = [source = catalog] { return source->gather(); };
  }
  ~VenueControllerTest() override { controller.reset(); }

  // Personal keys (the default here) or the managed service.
  void use_personal_keys(bool personal) {
    std::lock_guard lock(settings->mutex);
    settings->settings.access_mode = personal ? store::AccessMode::PersonalKey : store::AccessMode::Managed;
    settings->settings.access_mode_user_selected = true;
  }

  // What the page asks of the program's other parts; set before spawn().
  venue::VenueRequests requests;
  bool signed_in = true;  // what the account card shows
  bool audio_held = false;  // what the meeting's audio setup says
  std::string_view server_trouble;  // what the window says of the sound server

  void open_history() {
    history = std::make_shared<history::SharedSessionHistory>(value_of(history::SessionArchive::load(sessions_folder())));
  }
  std::filesystem::path sessions_folder() const { return value_of(platform::sessions_dir(environment)); }

  // Catalogs come at once and then only on request (the refresh is an hour).
  void spawn(std::chrono::milliseconds refresh = std::chrono::hours(1)) {
    timings.venue_device_check = 5ms;
    timings.venue_drain_poll = 5ms;
    venue::VenueControllerParts parts{
        .window = window,
        .timers = &timers,
        .settings = settings,
        .keys = keys,
        .personal_mode = personal_mode,
        .history = history,
        .account_snapshot = [this]() -> std::optional<account::Profile> {
          std::lock_guard lock(profile_mutex);
          return profile;
        },
        .access = access,
        .provider_factory = provider_factory,
        .downloads = [this] { return platform::downloads_dir(environment); },
        .gather_catalog = gather_catalog,
        .catalog_refresh = refresh,
        .worker = venue::VenueWorkerOptions{device_layer, engine::DriveContext{*wait_clock, timings}, 2},
        .requests = requests,
    };
    // The page is shown: its refresh runs.
    parts.page->turn_to(api::page_number(api::MainPage::Venue));
    auto spawned = venue::spawn_venue_catalog(std::move(parts));
    ASSERT_TRUE(spawned.ok());
    controller = value_of(std::move(spawned));
  }

  // Spawns and ticks until the first catalog is on the page.
  void spawn_with_catalog() {
    spawn();
    ASSERT_TRUE(tick_until([&] { return !view().catalog.inputs.empty() || !view().catalog_error.empty(); }));
    window->clear_record();
  }

  // Ticks the refresh until `condition` holds.
  template <class Condition>
  bool tick_until(Condition condition) {
    return kelvra::testing::wait_until([&] {
      timers.advance(150ms);
      return condition();
    });
  }
  void tick() { timers.advance(150ms); }

  std::unique_ptr<providers::TranslationProvider> next_provider() {
    fakes.push_back(std::make_unique<kelvra::testing::FakeProvider>());
    if (next_connect) fakes.back()->script_connect(*next_connect);
    return fakes.back()->provider();
  }

  // The run's state as a run of generation `generation` would publish it.
  void publish(const std::function<void(venue::VenueState&)>& change) {
    const venue::VenueShares& shares = context().session->shares();
    std::lock_guard lock(shares.state->mutex);
    change(shares.state->state);
  }

  // Opens a venue record in the history as a start would.
  void hold_record() {
    auto archive = history->lock_session_history();
    ASSERT_TRUE(archive->begin_venue_history_record("Doubao · managed", store::AccessMode::Managed, "ZH", "EN").ok());
    view().record_id = archive->active();
    view().recorded_revision = 0;
    view().record_closed = false;
  }
  // The sessions as written to disk.
  std::vector<history::Session> sessions_on_disk() const { return value_of(history::SessionArchive::load(sessions_folder())).sessions(); }

  venue::VenueContext& context() { return controller->context(); }
  venue::VenueViewState& view() { return context().view; }
  venue::VenueState venue_state() { return venue_state_snapshot(*context().session); }
  const kelvra::testing::WindowState& shown() { return window->state(); }
  auto& callbacks() { return window->callbacks(); }

  // Whether the window was given `entry` ("name=value") since the record was cleared.
  bool wrote(const std::string& entry) const {
    return std::find(window->record().begin(), window->record().end(), entry) != window->record().end();
  }
  // How often the window was given `name`.
  std::size_t writes_of(const std::string& name) const {
    std::size_t count = 0;
    for (const std::string& entry : window->record()) count += entry.starts_with(name + "=") ? 1 : 0;
    return count;
  }
  std::size_t calls_of(const std::string& name) const {
    std::size_t count = 0;
    for (const std::string& entry : window->record()) count += entry.starts_with(name + "(") ? 1 : 0;
    return count;
  }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  store::SettingsStore store{environment};
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys =
      std::make_shared<session::Guarded<providers::EnvProviderKeys>>();
  std::shared_ptr<session::Guarded<bool>> personal_mode = std::make_shared<session::Guarded<bool>>(false);
  std::shared_ptr<history::SharedSessionHistory> history;
  std::mutex profile_mutex;
  std::optional<account::Profile> profile = funded_profile();
  std::shared_ptr<FakeSessionAccess> access = std::make_shared<FakeSessionAccess>();
  std::optional<std::string> provider_failure;
  std::optional<kelvra::testing::FakeConnect> next_connect;
  std::vector<providers::ProviderOptions> personal_options;
  std::vector<std::unique_ptr<kelvra::testing::FakeProvider>> fakes;
  std::shared_ptr<CatalogSource> catalog = std::make_shared<CatalogSource>();
  std::shared_ptr<FakeVenueDevices> devices = std::make_shared<FakeVenueDevices>();
  // What spawn() gives the controller; a test may replace them first.
  std::shared_ptr<venue::VenueDeviceLayer> device_layer = devices;
  workers::VenueCatalogGathering gather_catalog;
  session::ProviderFactory provider_factory;
  kelvra::testing::ManualWaitClock clock;
  engine::WaitClock* wait_clock = &clock;
  Timings timings = Timings::defaults();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  kelvra::testing::ManualTimers timers;
  std::unique_ptr<venue::VenueController> controller;
};

}  // namespace kelvra::app::testing
