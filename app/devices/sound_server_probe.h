#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "app/devices/audio_route_state.h"
#include "app/devices/device_refresh.h"
#include "app/window/ui_worker.h"
#include "app/workers/audio_catalog.h"
#include "engine/heard_audio.h"

namespace kelvra::app::devices {

// How often the sound server is asked, counted in the device-health ticks.
struct SoundServerProbeTimes {
  std::chrono::milliseconds tick;   // the device-health timer's period
  std::chrono::milliseconds quiet;  // asked once nothing has answered for this long
  std::chrono::milliseconds retry;  // ... and this often while it is gone or does not answer
};

// An idle window asks the sound server nothing: no listing runs, and a
// stream on a frozen server only stops moving. So once nothing has
// answered for a while (no listing came back whole, no capture delivered
// audio, no question was answered), the device-health tick asks the
// server whether it answers,
// one bounded question on a worker thread at a time. A server that does
// not answer, or is gone, is shown as a failed listing shows it; once it
// answers again a listing is asked for, which brings the rows back and
// takes the trouble down. Audio heard meanwhile is the server answering:
// the next tick takes the trouble down itself (a meeting asks for no
// listing, and its audio keeps the question from coming due) and asks for
// the listing. UI thread only.
class SoundServerProbe : public std::enable_shared_from_this<SoundServerProbe> {
 public:
  // `reach` asks the server, blocking its worker thread for at most its own
  // short bound; it may be empty (nothing is asked).
  SoundServerProbe(std::shared_ptr<api::UiDispatcher> dispatcher, workers::SoundServerCheck reach,
                   SoundServerProbeTimes times, window::WorkerThreads& threads = window::WorkerThreads::system());

  // Where the listing after the server's return is asked; none until set.
  void ask_listings_with(DeviceRefresh refresh) { refresh_ = std::move(refresh); }
  // The audio the program's captures deliver, counted as answers; none
  // until set.
  void hear_audio_from(std::shared_ptr<const engine::HeardAudio> heard) { heard_ = std::move(heard); }

  // One device-health tick: counts the quiet and asks once it is due.
  void tick(const api::MainWindowWeak& weak, const std::shared_ptr<AudioRouteState>& routes);

  bool asking() const { return asking_; }

 private:
  // What has answered so far: listings applied whole, and blocks of audio.
  struct Answers {
    std::uint64_t listings = 0;
    std::uint64_t audio_blocks = 0;
    bool operator==(const Answers&) const = default;
  };
  Answers answers_now(const AudioRouteState& routes) const;

  // The captures delivered audio while the server was marked in trouble.
  void heard_in_trouble(api::MainWindow& window, AudioRouteState& routes);

  // On the UI thread, with the answer to the question asked when `then`
  // had answered.
  void answered(api::MainWindow& window, AudioRouteState& routes, const Result<workers::SoundServerReach>& reach,
                Answers then);

  std::shared_ptr<api::UiDispatcher> dispatcher_;
  workers::SoundServerCheck reach_;
  SoundServerProbeTimes times_;
  window::WorkerThreads& threads_;
  std::optional<DeviceRefresh> refresh_;
  std::shared_ptr<const engine::HeardAudio> heard_;
  std::chrono::milliseconds quiet_{0};  // since the server last answered, or was last asked
  Answers seen_;
  bool asking_ = false;
};

}  // namespace kelvra::app::devices
