/*
 * Keeps the selected microphone captured from a background thread and records how that goes. A new
 * selection raises a shared counter and rewrites the status under the status lock, then travels to
 * the thread as a message; the thread adopts it, closes the old stream and opens the next. The
 * counter is the arbiter throughout: an open attempt or status update whose generation no longer
 * equals it is thrown away. The thread therefore needs no direct answer from the selecting side,
 * only the counter, the stop flag and the control channel.
 */
#include "audio-routing/microphone_follower.h"

#include <fmt/format.h>

#include "audio-routing/capture_delivery_watch.h"
#include "audio-routing/device_streams.h"
#include "audio-routing/follower_thread.h"
#include "audio-routing/routing_failure_texts.h"
#include "audio/audio_controller.h"

namespace kelvra::audio_routing {
namespace {

// The log names a selection by its settings text.
std::string debug_text(const std::optional<DevicePreference>& selected) {
  // The qualification reaches the namespace's own overload for optional text; an unqualified call
  // would find this function first and look no further.
  return audio_routing::debug_text(selected ? std::optional(device_preference_text(*selected)) : std::nullopt);
}

struct HeldInput {
  audio::StreamHandle stream;
  std::uint64_t generation = 0;
};

class MicrophoneFollowPass {
 public:
  MicrophoneFollowPass(AudioRouting routing, Sender<audio::CaptureChunk> microphone,
                       std::shared_ptr<std::atomic<std::uint64_t>> counter, Receiver<MicrophoneControl> control,
                       std::shared_ptr<FollowerShared<MicrophoneStatus>> shared, std::optional<DevicePreference> initial)
      : routing_(routing),
        microphone_(std::move(microphone)),
        counter_(std::move(counter)),
        control_(std::move(control)),
        shared_(std::move(shared)),
        current_{std::move(initial), 0} {}

  // Messages already queued are drained before a pass, so of three quick selections only the last
  // is opened. The wait at the end is both the retry timer and the wake-up for a new selection or
  // a stop, and a closed channel ends the loop.
  void run(FollowerStartup& startup) {
    while (!shared_->stop.load()) {
      for (auto next = control_.try_receive(); next.status == ReceiveStatus::Received; next = control_.try_receive()) {
        adopt(std::move(*next.value));
      }
      pass();
      // Comes after the pass, so that the first open attempt has left its result in the status
      // before the spawning side goes on.
      startup.signal_once();
      auto next = control_.receive_for(follow_interval);
      if (next.status == ReceiveStatus::Disconnected) break;
      if (next.status == ReceiveStatus::Received) adopt(std::move(*next.value));
    }
    input_.reset();
  }

 private:
  // The empty message leaves the selection alone; its arrival ends the wait, and the loop then
  // reads the stop flag.
  void adopt(MicrophoneControl message) {
    if (message) current_ = std::move(*message);
  }

  // The steps run from "is the held stream still wanted" through "does it deliver" and "has it
  // stopped" to "open one if none is held". A stream dropped by an early step is therefore opened
  // again in the same pass, without waiting for the next interval.
  void pass() {
    if (input_ && input_->generation != current_.generation) {
      // A newer selection supersedes the held stream; its chunks are stale already.
      input_.reset();
    }
    const auto now = std::chrono::steady_clock::now();
    if (input_ && delivery_.stalled(input_->stream, now)) {
      log::failure("KELVRA_MIC_STALLED selection={} silent_ms={}; opened again", input_->generation,
                   delivery_.silent_for(now).count());
      delivery_.reopened(now);
      input_.reset();
      update({.selected = current_.selected, .error = silence_error(), .selection = current_.generation}, true);
    } else if (input_ && silent_ && !delivery_.dead()) {
      // Heard again.
      silent_ = false;
      update({.selected = current_.selected, .selection = current_.generation, .ready = true}, false);
    }
    if (input_ && audio::stream_has_stopped(input_->stream)) {
      input_.reset();
      update({.selected = current_.selected,
              .error = reconnecting("selected microphone interrupted"),
              .selection = current_.generation},
             true);
    }
    // With generation 4 adopted and the counter at 5, selection 5 is recorded but its message has
    // not been adopted yet. Opening for 4 would be wasted, so the pass leaves and the loop picks
    // up 5.
    if (input_ || current_.generation != counter_->load()) return;
    if (!current_.selected) {
      update({.selection = current_.generation}, false);
      return;
    }
    auto opened = open_speak_input(routing_, *current_.selected, microphone_, counter_, current_.generation);
    if (current_.generation != counter_->load()) return;  // superseded while opening: the stream closes here
    if (opened) {
      // A new selection gets a fresh watch, while a reopen for the same one keeps its history. The
      // generation is empty at first, so selection 0 counts as new too.
      if (watched_generation_ != current_.generation) delivery_ = CaptureDeliveryWatch(std::chrono::steady_clock::now());
      watched_generation_ = current_.generation;
      // Must precede the next statement, which moves the stream out of the result.
      delivery_.watch(*opened, std::chrono::steady_clock::now());
      input_.emplace(HeldInput{std::move(opened).value(), current_.generation});
      // One that stays silent through its reopens is not ready until it
      // is heard: the window says so meanwhile.
      silent_ = delivery_.dead();
      if (silent_) {
        update({.selected = current_.selected, .error = silence_error(), .selection = current_.generation}, false);
      } else {
        update({.selected = current_.selected, .selection = current_.generation, .ready = true}, false);
      }
    } else {
      update({.selected = current_.selected, .error = opened.error().user_text, .selection = current_.generation},
             false);
    }
  }

  // The wording follows the watch's present state, so the stall branch asks for it only after
  // telling the watch about the reopen.
  std::string silence_error() const {
    return reconnecting(delivery_.dead() ? "selected microphone " + std::string(still_delivers_nothing_text)
                                         : std::string("selected microphone delivers nothing"));
  }

  // Only while the record's generation is still the newest selection.
  void update(MicrophoneStatus candidate, bool loss) {
    // The counter is compared inside the status lock because select() raises it under the same
    // lock. Checked outside, a selection could slip in between and have its fresh record
    // overwritten by the old stream's result.
    shared_->status.locked([&](MicrophoneStatus& stored) {
      if (candidate.selection != counter_->load()) return;
      apply_status_update(stored, std::move(candidate), loss);
    });
  }

  AudioRouting routing_;
  Sender<audio::CaptureChunk> microphone_;
  std::shared_ptr<std::atomic<std::uint64_t>> counter_;
  Receiver<MicrophoneControl> control_;
  std::shared_ptr<FollowerShared<MicrophoneStatus>> shared_;
  MicrophoneSelection current_;
  std::optional<HeldInput> input_;
  // Kept across the reopens of one selection's stream.
  CaptureDeliveryWatch delivery_{std::chrono::steady_clock::now()};
  std::optional<std::uint64_t> watched_generation_;
  bool silent_ = false;  // the held stream is dead by the watch and said so
};

}  // namespace

// Leaves out the reconnect and change counts: records that differ only there count as the same.
bool same_shown(const MicrophoneStatus& a, const MicrophoneStatus& b) {
  return a.ready == b.ready && a.error == b.error && a.selection == b.selection && a.selected == b.selected;
}

std::string status_line(const MicrophoneStatus& status) {
  return fmt::format("KELVRA_MIC_STATE selected={} ready={} error={}", debug_text(status.selected), status.ready,
                     debug_text(status.error));
}

MicrophoneFollower::MicrophoneFollower(std::shared_ptr<FollowerShared<MicrophoneStatus>> shared,
                                       std::shared_ptr<std::atomic<std::uint64_t>> counter,
                                       Sender<MicrophoneControl> control, std::thread thread)
    : counter_(std::move(counter)), control_(std::move(control)), handle_(std::move(shared), std::move(thread)) {}

MicrophoneFollower::~MicrophoneFollower() {
  // Raised first, so an open still in progress is found superseded when it returns and its stream
  // is closed.
  counter_->fetch_add(1);
  // Set before the message goes out. Woken earlier, the thread could still read false and sit
  // through another whole interval while the join waits.
  handle_.shared().stop.store(true);
  (void)control_.try_send(MicrophoneControl{});
  handle_.stop();
}

Result<std::uint64_t> MicrophoneFollower::select(std::optional<DevicePreference> selected) {
  return handle_.shared().status.locked([&](MicrophoneStatus& stored) -> Result<std::uint64_t> {
    if (stored.selected == selected) return stored.selection;
    // fetch_add returns the old value, so a counter at 4 gives generation 5. From here on the held
    // stream is outdated, even before the thread hears of the change.
    const std::uint64_t generation = counter_->fetch_add(1) + 1;
    // Written here and not left to the thread, so that a status read right after this call no
    // longer shows the previous microphone as ready.
    stored.selected = selected;
    stored.error.reset();
    stored.selection = generation;
    stored.ready = false;
    ++stored.changes;
    log::failure("KELVRA_MIC_SELECT selection={} selected={}", generation, debug_text(selected));
    // Sent while the lock is held, so messages enter the channel in generation order and the last
    // one drained is the newest.
    if (control_.try_send(MicrophoneSelection{std::move(selected), generation}).status != SendStatus::Sent) {
      return fail(ErrorKind::Closed, std::string(microphone_monitor_closed_text));
    }
    return generation;
  });
}

Result<std::unique_ptr<MicrophoneFollower>> spawn_microphone_follow(const AudioRouting& routing,
                                                                    std::optional<DevicePreference> initial,
                                                                    Sender<audio::CaptureChunk> microphone) {
  auto shared = std::make_shared<FollowerShared<MicrophoneStatus>>(MicrophoneStatus{});
  // Starts at 0 to match the generation the pass gives the initial selection, which is thereby
  // current without a message.
  auto counter = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto control = make_unbounded_channel<MicrophoneControl>();
  auto pass = std::make_shared<MicrophoneFollowPass>(routing, std::move(microphone), counter,
                                                     std::move(control.receiver), shared, std::move(initial));
  auto thread = start_follower_thread("kelvra-microphone-follow", "microphone",
                                      [pass = std::move(pass)](FollowerStartup& startup) { pass->run(startup); });
  if (!thread) return fail(thread.error());
  return std::make_unique<MicrophoneFollower>(std::move(shared), std::move(counter), std::move(control.sender),
                                              std::move(thread).value());
}

}  // namespace kelvra::audio_routing
