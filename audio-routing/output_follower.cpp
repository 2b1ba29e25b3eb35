/*
 * Keeps the playback queue running on the preferred output from a background thread. The
 * preference sits in a mutex-guarded slot: the setter writes it and wakes the thread, and each
 * pass takes a copy, leaves early if the open output still fits, or else closes it, opens the
 * resolved device and publishes the result. The slot is read again after an open, so a result for
 * a preference that has since changed is undone and not published. Queue contents survive a plain
 * switch between outputs but are flushed when playback is lost.
 */
#include "audio-routing/output_follower.h"

#include <fmt/format.h>

#include "audio-routing/device_lists.h"
#include "audio-routing/device_streams.h"
#include "audio-routing/follower_thread.h"
#include "audio/audio_controller.h"

namespace kelvra::audio_routing {
namespace {

// Holds the device as the listing described it, not the rate the stream got. If a device listed at
// 44100 Hz opens at 48000 Hz, later listings still compare 44100 with 44100 and cause no endless
// reopening.
struct OpenOutput {
  audio::StreamHandle stream;
  OutputChoice opened_for;
};

OutputChoice choice_of(const audio::AudioDevice& device) { return {device.id, device.rate, device.channels}; }

// Returns a copy, so one pass works with a single value and does not hold the lock while it lists
// or opens devices.
DevicePreference read_preference(OutputFollower::Preference& preference) {
  std::lock_guard lock(preference.mutex);
  return preference.value;
}

class OutputFollowPass {
 public:
  OutputFollowPass(AudioRouting routing, std::shared_ptr<audio::PlaybackQueue> queue,
                   std::shared_ptr<audio::SpeakMonitor> monitor, std::shared_ptr<OutputFollower::Preference> preference,
                   std::shared_ptr<FollowerShared<OutputFollowStatus>> shared)
      : routing_(routing),
        queue_(std::move(queue)),
        monitor_(std::move(monitor)),
        preference_(std::move(preference)),
        shared_(std::move(shared)) {}

  void run(FollowerStartup& startup) {
    while (!shared_->stop.load()) {
      // An overtaken pass also skips the startup signal, so the spawning side waits for a pass
      // that reached a result.
      if (!pass()) continue;  // the preference moved on during a reopen: act on it at once
      startup.signal_once();
      shared_->wake.wait_for(follow_interval);
    }
    open_.reset();
    detach_monitor();
  }

 private:
  // False when a reopen was overtaken by a new preference or by the stop.
  bool pass() {
    const DevicePreference preference = read_preference(*preference_);
    const bool stopped = open_ && audio::stream_has_stopped(open_->stream);
    // A running output for this preference stays right until a device
    // comes or goes: no listing then.
    const audio::DeviceChanges* changes = routing_.device_changes.get();
    if (preference == acted_on_ && open_ && !stopped && audio::device_list_current(changes, listed_at_)) return true;
    // Read before listing, so a change during the listing is listed again.
    listed_at_ = changes ? changes->count() : std::nullopt;
    auto resolved = resolve_listen_output(routing_, preference);
    // A failed resolve does not take this exit, even with the stream still running; the output is
    // then closed and the error published.
    if (preference == acted_on_ && open_ && resolved &&
        !output_needs_reopen(open_->opened_for, stopped, choice_of(*resolved))) {
      return true;
    }

    detach_monitor();
    acted_on_ = preference;
    // An output that still runs and has a successor keeps its queued audio for the new stream. If
    // it stopped, or nothing replaces it, the audio is dropped.
    if (open_ && (stopped || !resolved)) queue_->flush_playback_and_clear_format();
    // Closed before the new open, so that two streams do not draw from the one queue.
    open_.reset();

    Result<audio::AudioDevice> outcome = resolved;
    if (resolved) {
      auto opened = open_playback_on_device(routing_, resolved->id, queue_, monitor_, audio::StreamJob::Headphones);
      if (opened) {
        audio::AudioDevice device = *resolved;
        // Publishes the rate the stream really runs at; it has to be read before the next line
        // moves the stream away.
        device.rate = opened->rate();
        open_.emplace(OpenOutput{std::move(opened).value(), choice_of(*resolved)});
        outcome = std::move(device);
      } else {
        outcome = fail(opened.error());
      }
    }

    // The preference acted on stays recorded here although its output is closed. That does no harm
    // if the user switches back to it, because both early exits also require an open output.
    if (shared_->stop.load() || read_preference(*preference_) != preference) {
      open_.reset();
      queue_->flush_playback_and_clear_format();
      return false;
    }
    publish(preference, outcome);
    return true;
  }

  // Fields a failure leaves untouched keep their defaults: no device id, rate 0, not ready.
  void publish(const DevicePreference& preference, const Result<audio::AudioDevice>& outcome) {
    shared_->status.locked([&](OutputFollowStatus& stored) {
      OutputFollowStatus candidate{.preference = preference};
      if (outcome) {
        candidate.device_id = outcome->id;
        candidate.device_label = outcome->label;
        candidate.rate = outcome->rate;
        candidate.ready = true;
      } else {
        candidate.error = outcome.error().user_text;
        // Needed for an open that failed after a successful resolve: the queue may still hold the
        // previous output's audio, and no stream is left to play it.
        detach_monitor();
        queue_->flush_playback_and_clear_format();
      }
      apply_status_update(stored, std::move(candidate), false);
    });
  }

  // The monitor is optional, hence the check.
  void detach_monitor() {
    if (monitor_) monitor_->set_monitor_output_attached(false);
  }

  AudioRouting routing_;
  std::shared_ptr<audio::PlaybackQueue> queue_;
  std::shared_ptr<audio::SpeakMonitor> monitor_;
  std::shared_ptr<OutputFollower::Preference> preference_;
  std::shared_ptr<FollowerShared<OutputFollowStatus>> shared_;
  std::optional<OpenOutput> open_;
  std::optional<DevicePreference> acted_on_;
  std::optional<std::uint64_t> listed_at_;  // the device changes counted at the last listing
};

}  // namespace

// Ignores the change count, so a record that differs only there is the same to the reader.
bool same_shown(const OutputFollowStatus& a, const OutputFollowStatus& b) {
  return a.ready == b.ready && a.rate == b.rate && a.preference == b.preference && a.device_id == b.device_id &&
         a.device_label == b.device_label && a.error == b.error;
}

std::string status_line(const OutputFollowStatus& status) {
  return fmt::format("KELVRA_OUTPUT_STATE ready={} device={} rate={} error={}", status.ready, status.device_label,
                     status.rate, debug_text(status.error));
}

// Opened at 48000 Hz, a resolved 44100 reopens and a resolved 0 does not. An output opened with
// rate 0 reopens once a listing reports a real rate.
bool output_needs_reopen(const OutputChoice& open, bool stream_stopped, const OutputChoice& resolved) {
  return stream_stopped || open.id != resolved.id || open.channels != resolved.channels ||
         (resolved.rate != 0 && resolved.rate != open.rate);
}

Status check_listen_output_preference(const DevicePreference& preference) {
  if (preference.kind == DevicePreference::Kind::Default || preference.names_an_id()) return {};
  return fail(ErrorKind::InvalidInput, "invalid listen output preference");
}

OutputFollower::OutputFollower(std::shared_ptr<FollowerShared<OutputFollowStatus>> shared,
                               std::shared_ptr<Preference> preference, std::thread thread)
    : preference_(std::move(preference)), handle_(std::move(shared), std::move(thread)) {}

DevicePreference OutputFollower::preference() const { return read_preference(*preference_); }

Status OutputFollower::set_preference(const DevicePreference& preference) {
  if (auto valid = check_listen_output_preference(preference); !valid) return valid;
  {
    std::lock_guard lock(preference_->mutex);
    preference_->value = preference;
  }
  // Woken only after the slot is written; the other way round, the thread could read the old value
  // and wait a full interval before seeing the new one.
  handle_.shared().wake.wake();
  return {};
}

Result<std::unique_ptr<OutputFollower>> spawn_output_follow(const AudioRouting& routing,
                                                            std::shared_ptr<audio::PlaybackQueue> queue_b,
                                                            const DevicePreference& preference,
                                                            std::shared_ptr<audio::SpeakMonitor> monitor) {
  if (auto valid = check_listen_output_preference(preference); !valid) return fail(valid.error());
  auto shared = std::make_shared<FollowerShared<OutputFollowStatus>>(OutputFollowStatus{});
  auto slot = std::make_shared<OutputFollower::Preference>();
  // Written without the mutex because no other thread has the slot yet.
  slot->value = preference;
  auto thread = start_follower_thread(
      "kelvra-output-follow", "output",
      [pass = std::make_shared<OutputFollowPass>(routing, std::move(queue_b), std::move(monitor), slot, shared)](
          FollowerStartup& startup) { pass->run(startup); });
  if (!thread) return fail(thread.error());
  return std::make_unique<OutputFollower>(std::move(shared), std::move(slot), std::move(thread).value());
}

}  // namespace kelvra::audio_routing
