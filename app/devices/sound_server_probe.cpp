/*
 * Counts the time since the sound server last gave a sign of life and asks it directly once that
 * grows too long. Each tick compares the answers so far with those last seen, and any change
 * resets the quiet time. A due question runs on a worker thread and its result comes back through
 * answered, which updates the window or asks for a new listing. The asking flag allows one
 * question at a time.
 */
#include "app/devices/sound_server_probe.h"

#include <utility>

#include "app/devices/raised_notice.h"
#include "app/devices/sound_server_view.h"

namespace kelvra::app::devices {

using workers::SoundServerReach;

SoundServerProbe::SoundServerProbe(std::shared_ptr<api::UiDispatcher> dispatcher, workers::SoundServerCheck reach,
                                   SoundServerProbeTimes times, window::WorkerThreads& threads)
    : dispatcher_(std::move(dispatcher)), reach_(std::move(reach)), times_(times), threads_(threads) {}

SoundServerProbe::Answers SoundServerProbe::answers_now(const AudioRouteState& routes) const {
  // Without a source of heard audio the block count stays 0, so only listings count as answers.
  return Answers{routes.answered_listings, heard_ ? heard_->blocks() : 0};
}

void SoundServerProbe::tick(const api::MainWindowWeak& weak, const std::shared_ptr<AudioRouteState>& routes) {
  if (const Answers now = answers_now(*routes); now != seen_) {
    const bool audio_heard = now.audio_blocks != seen_.audio_blocks;
    seen_ = now;
    quiet_ = std::chrono::milliseconds(0);
    if (audio_heard && routes->sound_server_down) {
      if (const auto window = weak.upgrade()) heard_in_trouble(*window, *routes);
    }
  } else {
    // With a tick of 1 s and a quiet time of 5 s, the fifth tick in a row without an answer asks.
    quiet_ += times_.tick;
  }
  if (asking_ || !reach_ || !dispatcher_) return;
  if (quiet_ < (routes->sound_server_down ? times_.retry : times_.quiet)) return;
  quiet_ = std::chrono::milliseconds(0);
  asking_ = true;
  auto operation = [reach = reach_]() -> Result<SoundServerReach> { return reach(); };
  // The weak pointer lets the probe be destroyed while a question is out. The copy of seen_ was
  // brought up to date above, so a later difference means that something answered meanwhile.
  auto continuation = [probe = weak_from_this(), routes, then = seen_](api::MainWindow& window,
                                                                       Result<SoundServerReach> reach) {
    if (auto owner = probe.lock()) owner->answered(window, *routes, reach, then);
  };
  window::start_worker_job(
      window::make_blocking_ui_worker_job(dispatcher_, weak, std::move(operation), std::move(continuation)), threads_);
}

void SoundServerProbe::heard_in_trouble(api::MainWindow& window, AudioRouteState& routes) {
  show_sound_server_reach(window, routes, SoundServerReach::Answers);
  take_down_notice(window, routes.listing_notice);
  if (refresh_) static_cast<void>(ask_for_device_lists(*refresh_));
}

void SoundServerProbe::answered(api::MainWindow& window, AudioRouteState& routes,
                                const Result<SoundServerReach>& reach, Answers then) {
  // Cleared before every return, since a flag left set would stop all later questions.
  asking_ = false;
  // No thread for the question: asked again when it is due.
  if (!reach.ok()) return;
  if (*reach == SoundServerReach::Answers) {
    quiet_ = std::chrono::milliseconds(0);
    if (routes.sound_server_down && refresh_) static_cast<void>(ask_for_device_lists(*refresh_));
    return;
  }
  // A listing or audio that came meanwhile heard the server after the question went out.
  if (answers_now(routes) != then) return;
  // Worked out before the state is shown, while routes still describes the earlier one. A retry
  // that finds the same trouble is no news and does not raise the notice again.
  const bool news = !routes.sound_server_down || routes.sound_server_not_responding != (*reach == SoundServerReach::NotResponding);
  show_sound_server_reach(window, routes, *reach);
  if (news) raise_notice(window, routes.listing_notice, std::string(sound_server_trouble_text(routes)));
}

}  // namespace kelvra::app::devices
