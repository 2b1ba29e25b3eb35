#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "api/main_window_weak.h"
#include "api/ui_timers.h"
#include "app/devices/audio_route_state.h"
#include "app/devices/audio_setup_results.h"
#include "app/workers/audio_catalog.h"
#include "audio-routing/microphone_follower.h"
#include "audio-routing/output_follower.h"

namespace kelvra::app::devices {

// The state and notice while listings fail because no sound server takes
// connections, or because the one there does not answer.
inline constexpr std::string_view sound_server_down_text = "声音服务器未运行";
inline constexpr std::string_view sound_server_not_responding_text = "声音服务器无响应";

// The three meeting pickers' rows and the row each selects.
struct AudioRouteRows {
  std::vector<workers::InputChoice> microphone_rows;
  std::size_t selected_microphone = 0;
  std::vector<listen::ListenSource> source_rows;
  std::size_t selected_source = 0;
  std::vector<DeviceRow> output_rows;
  std::size_t selected_output = 0;
};

// The rows of a catalog with the saved choices selected. The meeting bus is
// offered right after Off when the catalog's cable routes are usable, their
// listen pair is the saved one and the catalog did not list it already.
// `captured`, the source a running meeting captures, keeps its row when the
// catalog left it out (see listen_source_index). Pure.
AudioRouteRows build_audio_route_rows(const workers::AudioCatalog& catalog, const store::Settings& settings,
                                      const listen::ListenSource* captured = nullptr);

// The catalog drain's timer, which runs only while an answer of the
// catalog worker is awaited: each accepted request starts it (unless it
// runs), the drain stops it once the answer to the newest request has come.
// The worker answers only its newest request, so that answer settles every
// request before it; an older answer that a gathering under way finished
// leaves the newest one awaited (left undrained, it would be applied long
// after, as news of a server that may since have gone silent).
// UI thread only.
class CatalogAnswerWait {
 public:
  CatalogAnswerWait(api::UiTimers& timers, std::chrono::milliseconds period);

  // What runs every period while an answer is awaited; set once, before
  // the first request.
  void set_drain(std::function<void()> drain);
  // Request `request_id` was accepted: drains from now on.
  void requested(std::uint64_t request_id);
  // The answer to `request_id` came: no more drains until the next request,
  // unless a newer request is still awaited.
  void answered(std::uint64_t request_id);
  // Stops for good (at exit); later requests start nothing.
  void close();
  bool awaiting() const { return timer_ != nullptr; }

 private:
  api::UiTimers& timers_;
  std::chrono::milliseconds period_;
  std::function<void()> drain_;
  std::unique_ptr<api::UiTimer> timer_;
  std::uint64_t newest_request_ = 0;
  bool closed_ = false;
};

// What the catalog timers reach; the workers may be absent (null).
struct CatalogDrainContext {
  std::shared_ptr<workers::AudioCatalogWorker> catalog;
  AudioSetupRoutes setup;
  std::shared_ptr<AudioRouteState> routes;
  std::shared_ptr<audio_routing::MicrophoneFollower> microphone;
  std::shared_ptr<audio_routing::OutputFollower> output;
  // None: the caller drains on its own schedule.
  std::shared_ptr<CatalogAnswerWait> answers{};
  // What the meeting's start does once a listing came, or failed: a start
  // that waits for the device refresh goes on, or is dropped.
  std::function<void(api::MainWindow&)> refreshed{};
  std::function<void(api::MainWindow&)> refresh_failed{};
  // Asked of their owners: while either runs, the routes stay as they are.
  std::function<bool()> meeting_running = [] { return false; };
  std::function<bool()> venue_running = [] { return false; };
};

// UI thread only.

// Applies one answer of the catalog worker: a failure keeps the rows and
// says so (that the sound server is down or does not answer, when so); a catalog brings the
// cable routes, the pickers and the followers up to date, takes down the
// failure's notice, then tells the meeting's start.
void apply_device_catalog_answer(api::MainWindow& window, const CatalogDrainContext& context, workers::DeviceCatalog answer);

// 50 ms while an answer is awaited: applies the newest waiting answer, if
// any, and then awaits no more.
void catalog_drain_tick(const api::MainWindowWeak& weak, const CatalogDrainContext& context);

// 2 s: unless a driver install runs, asks for a new listing while the last
// one failed, while the virtual devices are missing and the routes follow
// detection (or were never set), and in a meeting while the microphone is
// the default one or a chosen microphone or the output is not ready, so a
// new default or a replaced device is taken up within a few seconds. An
// accepted request starts the drain.
void catalog_request_tick(const api::MainWindowWeak& weak, const CatalogDrainContext& context);

}  // namespace kelvra::app::devices
