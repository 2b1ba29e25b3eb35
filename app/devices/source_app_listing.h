#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "app/devices/audio_route_state.h"
#include "app/listen/listen_source.h"
#include "app/store/shared_settings.h"
#include "app/window/ui_worker.h"
#include "base/result.h"
#include "base/timings.h"

namespace kelvra::app::devices {

// The idle listings come no closer together than this.
inline constexpr std::chrono::milliseconds app_relisting_interval{2000};

// What a listing of the capturable applications needs and reaches.
struct SourceAppListingContext {
  std::shared_ptr<api::UiDispatcher> dispatcher;
  window::WorkerThreads* threads = &window::WorkerThreads::system();
  std::filesystem::path program;  // the capture program
  std::int32_t own_pid = 0;       // never offered
  Timings timings = Timings::defaults();
  std::stop_token quit{};  // the program's quit: a listing is waited for no more
  std::shared_ptr<AudioRouteState> routes;
  std::shared_ptr<store::SharedSettings> settings;
  std::function<bool()> meeting_running = [] { return false; };
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
};

// Lists the applications the capture program can capture ("--list", on a
// worker thread) and brings the listen-source picker up to date with what
// it found: the saved application's row is then the process running now,
// or says that it is not running (or runs several times). A result older
// than one already shown is not shown. UI thread only.
class SourceAppListing : public std::enable_shared_from_this<SourceAppListing> {
 public:
  // Runs on the UI thread once the rows show the listing, with the row the
  // saved source selects now, or the listing's failure (the rows then stay
  // as they were).
  using Then = std::function<void(api::MainWindow&, const Result<listen::ListenSource>&)>;

  explicit SourceAppListing(SourceAppListingContext context) : context_(std::move(context)) {}

  // Lists now.
  void list(const api::MainWindowWeak& weak, Then then = {});
  // For the user coming back to the window or to the meeting page: lists
  // unless a meeting runs, a listing runs, or the last one began less than
  // app_relisting_interval ago.
  void list_if_due(const api::MainWindowWeak& weak);
  // A listing runs.
  bool busy() const { return running_ != 0; }

 private:
  void show(api::MainWindow& window, std::uint64_t number, const Result<listen::ListenSource>& found, const Then& then);

  SourceAppListingContext context_;
  std::uint64_t started_ = 0;  // listings begun
  std::uint64_t shown_ = 0;    // the newest listing shown
  int running_ = 0;
  std::optional<std::chrono::steady_clock::time_point> last_started_;
  std::string logged_unresolved_;  // the saved application's state as last logged
};

// Whether `source` can feed Listen when a meeting starts: system audio, a
// listed application, or the meeting bus while it is present.
bool ready_while_idle(const listen::ListenSource& source, bool meeting_bus_present);

// Whether the saved listen source is one application, which only a fresh
// listing can find.
bool saved_source_is_app(store::SharedSettings& settings);

}  // namespace kelvra::app::devices
