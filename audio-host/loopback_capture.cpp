#include "audio-host/loopback_capture.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "audio-host/capture_format.h"
#include "audio-host/process_rows.h"
#include "audio-host/process_tree.h"
#include "audio-host/stream_process.h"
#include "base/log.h"

namespace kelvra::audio_host {

namespace {

using namespace std::chrono_literals;

constexpr auto connect_deadline = 5s;
// Longest wait for audio before the stop conditions are tested again.
constexpr auto event_wait = 250ms;
// The wait while audio already taken from the server, or still held by the
// library, waits for the capture worker: no server traffic would wake it.
constexpr auto backlog_wait = 5ms;
// Packets taken from one stream before the stop conditions come round again.
constexpr std::size_t max_packets_per_pass = 64;
// A stream that falls this far behind the others stops holding them back.
constexpr std::size_t mixer_lag_limit_frames = capture_rate_hz / 10;
constexpr std::size_t mixer_capacity_frames = capture_rate_hz;
constexpr std::size_t zero_block_samples = 1024;
// After a switch of the default sink, how long the streams of inputs that
// did not follow it stay open when nothing on the new one is heard: players
// that follow the default move within a few tens of milliseconds.
constexpr auto switch_grace = 1s;
// How long a given-up input whose state stays as it was is left alone.
constexpr auto given_up_rest = 10s;

long long milliseconds_since(std::chrono::steady_clock::time_point since, std::chrono::steady_clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
}

bool belongs_to(const ProcessTree& tree, std::uint32_t root, const PlaybackStream& stream) {
  if (!stream.pid) return false;
  auto below = is_ancestor_or_self(tree, root, *stream.pid);
  return below && *below;
}

// Whether the client states the binary of `exe`, the file the main program listed.
bool states_binary_of(const PlaybackStream& stream, std::string_view exe) {
  return stream.process_binary == program_file_name(exe);
}

Result<ProcessTree> current_tree(const platform::ProcessList& processes) {
  auto snapshot = processes.snapshot();
  if (!snapshot) return fail(std::move(snapshot).error());
  return make_process_tree(*snapshot);
}

}  // namespace

LoopbackCapture::LoopbackCapture(const CaptureCommand& command, const platform::ProcessList& processes,
                                 std::unique_ptr<PulseCaptureClient> client)
    : command_(command),
      processes_(processes),
      client_(std::move(client)),
      mixer_(capture_channels, mixer_lag_limit_frames, mixer_capacity_frames) {
  mixed_.reserve(mixer_capacity_frames * capture_channels);
}

Result<std::unique_ptr<LoopbackCapture>> LoopbackCapture::open(const CaptureCommand& command,
                                                               const platform::ProcessList& processes) {
  auto client = PulseCaptureClient::connect(connect_deadline);
  if (!client) return fail(std::move(client).error());
  std::unique_ptr<LoopbackCapture> capture(new LoopbackCapture(command, processes, std::move(client).value()));
  // Watch before the first listing, so nothing that starts in between is missed.
  if (auto watched = capture->client_->watch_playback_streams(); !watched) return fail(std::move(watched).error());

  if (std::holds_alternative<SystemTarget>(command.target)) {
    auto monitor = capture->client_->default_sink_monitor();
    if (!monitor) return fail(std::move(monitor).error());
    capture->system_sink_ = std::move(monitor).value();
    capture->pacers_.pace(*capture->client_, *capture->system_sink_);
    capture->pacers_.follow_sinks(*capture->client_);
  }
  Status open_failure;
  if (auto followed = capture->follow_playback(&open_failure); !followed) return fail(std::move(followed).error());
  if (!std::holds_alternative<SystemTarget>(command.target) && capture->followed_.empty()) {
    if (!open_failure) return fail(open_failure.error());
    if (std::holds_alternative<StreamTarget>(command.target) && capture->target_listed_) {
      return fail(ErrorKind::Refused, "selected process identity changed; refresh the process list");
    }
    return fail(ErrorKind::NotSupported, "activate process loopback: the selected process plays no audio");
  }
  return capture;
}

bool LoopbackCapture::wanted(const ProcessTree& tree, const PlaybackStream& stream) const {
  if (system_sink_) return !belongs_to(tree, command_.excluded_pid, stream);
  if (const auto* target = std::get_if<StreamTarget>(&command_.target)) {
    return stream.index == target->sink_input && states_binary_of(stream, target->expected_exe) &&
           !belongs_to(tree, command_.excluded_pid, stream);
  }
  return belongs_to(tree, std::get<ProcessTarget>(command_.target).pid, stream);
}

Status LoopbackCapture::follow_playback(Status* open_failure) {
  listing_due_ = false;
  auto streams = client_->playback_streams();
  if (!streams && !open_failure && streams.error().kind == ErrorKind::Timeout) {
    listing_due_ = true;
    return {};
  }
  if (!streams) return fail(std::move(streams).error());
  if (const auto* target = std::get_if<StreamTarget>(&command_.target)) {
    target_listed_ = std::ranges::any_of(
        *streams, [target](const PlaybackStream& stream) { return stream.index == target->sink_input; });
  }
  auto unlisted = [&](std::uint32_t input) {
    return std::ranges::none_of(*streams, [input](const PlaybackStream& stream) { return stream.index == input; });
  };
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(ended_inputs_, unlisted);
  // A given-up input that has rested is tried again (or forgotten if it
  // plays elsewhere now).
  std::erase_if(given_up_,
                [&](const auto& entry) { return unlisted(entry.first) || now - entry.second.at >= given_up_rest; });
  std::erase_if(stalls_, [&](const auto& entry) { return unlisted(entry.first) && !followed_.contains(entry.first); });
  std::erase_if(judged_, [&](const auto& entry) { return unlisted(entry.first); });
  // PipeWire hands a removed input's index on to a later one, which may be
  // listed already.
  for (const std::uint32_t removed : client_->take_removed_playback()) {
    judged_.erase(removed);
    ended_inputs_.erase(removed);
    given_up_.erase(removed);
  }
  // Followed inputs are settled, but where they play is noted. One whose
  // stream ended as it moved was the target's when it was followed, so it
  // is followed again as soon as it is listed on its new sink: finding
  // processes reads all of /proc, which on a busy system takes long enough
  // to be heard as a gap. So is every input judged before. The system
  // capture hears the default sink only.
  std::erase_if(*streams, [this, open_failure](const PlaybackStream& stream) {
    if (auto found = followed_.find(stream.index); found != followed_.end()) {
      found->second.sink = stream.sink;
      found->second.corked = stream.corked;
      return true;
    }
    if (system_sink_ && stream.sink != system_sink_->sink) return true;
    if (!retry_given_up(stream)) return true;
    if (ended_inputs_.contains(stream.index)) {
      follow(stream, nullptr);
      if (followed_.contains(stream.index)) ended_inputs_.erase(stream.index);
      return true;
    }
    // Judged before: no process tree for it. A wanted one not followed
    // (its stream could not be opened, or it was closed on another sink,
    // or given up) is followed again.
    const auto judged = judged_.find(stream.index);
    if (judged == judged_.end()) return false;
    if (judged->second) follow(stream, open_failure);
    return true;
  });
  if (streams->empty()) return {};
  attribute_stream_processes(processes_, *streams);
  auto tree = current_tree(processes_);
  if (!tree) return fail(std::move(tree).error());

  for (const PlaybackStream& stream : *streams) {
    const bool wanted_input = wanted(*tree, stream);
    judged_[stream.index] = wanted_input;
    if (wanted_input) follow(stream, open_failure);
  }
  return {};
}

void LoopbackCapture::follow(const PlaybackStream& stream, Status* open_failure) {
  auto monitor = system_sink_ ? Result<SinkMonitor>(*system_sink_) : client_->sink_monitor(stream.sink);
  if (!monitor) {
    if (open_failure) *open_failure = fail(std::move(monitor).error());
    return;
  }
  // The sink input may have left or moved since the listing; the next
  // change event brings it back here.
  auto id = client_->open_monitor_stream(monitor->monitor_source, stream.index);
  if (!id) {
    if (open_failure) *open_failure = fail(std::move(id).error());
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  followed_.emplace(stream.index, Followed{.stream_id = *id,
                                           .sink = stream.sink,
                                           .opened_at = now,
                                           .opening = audio::CaptureStallAccount(now),
                                           .corked = stream.corked});
  stalls_.try_emplace(stream.index, now);
}

bool LoopbackCapture::retry_given_up(const PlaybackStream& stream) {
  auto found = given_up_.find(stream.index);
  if (found == given_up_.end()) return true;
  if (found->second.corked == stream.corked) return false;
  given_up_.erase(found);
  return true;
}

bool LoopbackCapture::given_up_rested(std::chrono::steady_clock::time_point now) const {
  return std::ranges::any_of(given_up_, [now](const auto& entry) { return now - entry.second.at >= given_up_rest; });
}

void LoopbackCapture::give_up(std::uint32_t sink_input, const Followed& followed, std::string_view why) {
  const auto now = std::chrono::steady_clock::now();
  log::failure("KELVRA_CAPTURE_NOT_READY sink_input={} after_open_ms={} corked={}; {}", sink_input,
               milliseconds_since(followed.opened_at, now), followed.corked, why);
  client_->close_stream(followed.stream_id);
  given_up_[sink_input] = GivenUp{followed.corked, now};
}

void LoopbackCapture::take_up_ready_streams() {
  const auto now = std::chrono::steady_clock::now();
  for (auto entry = followed_.begin(); entry != followed_.end();) {
    auto& [input, followed] = *entry;
    if (!followed.ready && client_->ready(followed.stream_id)) {
      followed.ready = true;
      mixer_.add_source(followed.stream_id);
      stall_account(input).paused(now);
    }
    if (followed.ready || !followed.opening.stalled(now)) {
      ++entry;
      continue;
    }
    give_up(input, followed, "given up");
    entry = followed_.erase(entry);
  }
}

audio::CaptureStallAccount& LoopbackCapture::stall_account(std::uint32_t sink_input) {
  return stalls_.try_emplace(sink_input, std::chrono::steady_clock::now()).first->second;
}

Status LoopbackCapture::close_ended_streams(audio::CaptureWriter& writer) {
  const std::vector<std::uint32_t> ended = client_->ended_streams();
  if (ended.empty()) return {};
  for (const std::uint32_t id : ended) {
    if (pacers_.forget_ended(*client_, id)) continue;
    client_->close_stream(id);
    mixer_.remove_source(id);
    std::erase_if(followed_, [this, id](const auto& entry) {
      if (entry.second.stream_id != id) return false;
      // One the server refused before it was ready is tried again only
      // as a given-up one is: following it at once would refuse again.
      if (entry.second.ready) {
        ended_inputs_.insert(entry.first);
      } else {
        give_up(entry.first, entry.second, "refused");
      }
      return true;
    });
  }
  if (mixer_.source_count() == 0) gap_open_ = true;
  writer.mark_discontinuity();
  // A sink input that moved is still listed: follow it on its new sink, or
  // back onto the system's.
  return follow_playback();
}

Status LoopbackCapture::follow_default_sink() {
  const bool changed = client_->take_server_change();
  if (!(changed || std::exchange(default_sink_due_, false)) || !system_sink_) return {};
  auto monitor = client_->default_sink_monitor();
  // No default sink for a moment (one left before another was chosen): the
  // next change names the new one; a lost connection shows in the next wait.
  if (!monitor) {
    default_sink_due_ = monitor.error().kind == ErrorKind::Timeout;
    return {};
  }
  if (monitor->sink == system_sink_->sink) return {};
  system_sink_ = std::move(monitor).value();
  pacers_.pace(*client_, *system_sink_);
  if (!followed_.empty()) switched_at_ = std::chrono::steady_clock::now();
  return follow_playback();
}

Status LoopbackCapture::close_left_streams(bool new_sink_heard) {
  if (!switched_at_ || !system_sink_) return {};
  if (!new_sink_heard && std::chrono::steady_clock::now() - *switched_at_ < switch_grace) return {};
  switched_at_.reset();
  // Where each input plays now: pipewire-pulse does not always announce a
  // move, and there a moved input's stream goes on delivering.
  if (auto listed = follow_playback(); !listed) return listed;
  std::erase_if(followed_, [this](const auto& entry) {
    if (entry.second.sink == system_sink_->sink) return false;
    client_->close_stream(entry.second.stream_id);
    mixer_.remove_source(entry.second.stream_id);
    return true;
  });
  return {};
}

void LoopbackCapture::note_delivery(std::uint32_t sink_input, Followed& followed, std::size_t packets) {
  if (packets == 0) return;
  const auto now = std::chrono::steady_clock::now();
  stall_account(sink_input).delivered(now);
  heard_at_ = now;
  if (std::exchange(silence_reported_, false)) log::failure("KELVRA_CAPTURE_HEARD_AGAIN sink_input={}", sink_input);
  if (std::exchange(followed.delivered, true)) return;
  log::failure("KELVRA_CAPTURE_FIRST_BLOCK sink_input={} after_open_ms={} after_start_ms={}", sink_input,
               milliseconds_since(followed.opened_at, now), milliseconds_since(started_at_, now));
}

Status LoopbackCapture::reopen_stalled_streams(audio::CaptureWriter& writer) {
  const auto now = std::chrono::steady_clock::now();
  // The opening of a stream not ready yet is judged by the same rule: the
  // listing's answer says the server was there to make it ready.
  auto account_of = [this](std::uint32_t input, Followed& followed) -> audio::CaptureStallAccount& {
    return followed.ready ? stall_account(input) : followed.opening;
  };
  if (auto answer = client_->take_asked_listing(); answer && !*answer) {
    if (answer->error().kind != ErrorKind::Timeout) return fail(std::move(*answer).error());
    // A frozen server: the silence counts again from here.
    for (auto& [input, followed] : followed_) account_of(input, followed).unanswered(now);
  } else if (answer) {
    for (auto& [input, followed] : followed_) {
      if (!followed.ready) {
        followed.opening.answered(now);
        continue;
      }
      const auto listed = std::ranges::find(**answer, input, &PlaybackStream::index);
      // Paused, or leaving (its stream ends next): no stall either way.
      if (listed == (*answer)->end() || listed->corked) {
        stall_account(input).paused(now);
      } else {
        stall_account(input).answered(now);
      }
    }
  }
  auto due = [&](auto& entry) { return account_of(entry.first, entry.second).question_due(now); };
  if (std::ranges::any_of(followed_, due) && client_->ask_playback_streams()) {
    for (auto& entry : followed_) {
      if (due(entry)) account_of(entry.first, entry.second).asked(now);
    }
  }
  bool reopened = false;
  for (auto entry = followed_.begin(); entry != followed_.end();) {
    // Copies: the entry goes before the lines below are written.
    const std::uint32_t input = entry->first;
    const std::uint32_t stream_id = entry->second.stream_id;
    audio::CaptureStallAccount& account = stall_account(input);
    if (!entry->second.ready || !account.stalled(now)) {
      ++entry;
      continue;
    }
    log::failure("KELVRA_CAPTURE_STALLED sink_input={} silent_ms={}; opened again", input,
                 account.silent_for(now).count());
    account.reopened(now);
    client_->close_stream(stream_id);
    mixer_.remove_source(stream_id);
    ended_inputs_.insert(input);
    entry = followed_.erase(entry);
    reopened = true;
    const bool others_heard = now - heard_at_ < audio::capture_stall_limit;
    if (account.dead() && !others_heard && !std::exchange(silence_reported_, true)) {
      log::failure("KELVRA_CAPTURE_STILL_SILENT sink_input={} reopens={}", input, account.reopens());
    }
  }
  if (!reopened) return {};
  if (mixer_.source_count() == 0) gap_open_ = true;
  writer.mark_discontinuity();
  return follow_playback();
}

void LoopbackCapture::push_silence(audio::CaptureWriter& writer) {
  const auto now = std::chrono::steady_clock::now();
  if (mixer_.source_count() != 0 && !gap_open_) {
    silence_since_ = now;
    silence_frames_ = 0;
    return;
  }
  static constexpr std::array<float, zero_block_samples> zeros{};
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - silence_since_);
  const std::uint64_t due = static_cast<std::uint64_t>(elapsed.count()) * capture_rate_hz / 1'000'000;
  // As far as the worker's ring takes it; the rest comes in the next passes.
  for (std::size_t room = writer.writable_frames(); silence_frames_ < due && room != 0;) {
    const std::size_t frames =
        std::min<std::uint64_t>({due - silence_frames_, zero_block_samples / capture_channels, room});
    room -= frames;
    writer.write(zeros.data(), frames * capture_channels);
    silence_frames_ += frames;
  }
}

Status LoopbackCapture::run(const CaptureStops& stops, audio::CaptureWriter& writer) {
  silence_since_ = std::chrono::steady_clock::now();
  bool backlog = false;
  for (;;) {
    if (stops.stop_requested.load()) return {};
    if (stops.sink_stop->load()) return {};
    if (stops.parent.has_exited()) return {};
    if (stops.target && stops.target->has_exited()) return fail(ErrorKind::Closed, "selected process exited");
    if (!target_listed_) return fail(ErrorKind::Closed, "selected process exited");

    if (auto waited = client_->wait(backlog ? backlog_wait : event_wait); !waited) return waited;
    take_up_ready_streams();
    bool new_sink_heard = false;
    for (auto& [sink_input, followed] : followed_) {
      auto drained = client_->drain(followed.stream_id, mixer_, max_packets_per_pass);
      if (!drained) return fail(std::move(drained).error());
      if (system_sink_ && followed.sink == system_sink_->sink && *drained != 0) new_sink_heard = true;
      note_delivery(sink_input, followed, *drained);
    }
    if (auto reopened = reopen_stalled_streams(writer); !reopened) return reopened;
    if (auto dropped = pacers_.discard(*client_, max_packets_per_pass); !dropped) return dropped;
    // Only what the worker's ring takes now: a catch-up after a stall
    // would overrun it. The rest is handed on in the next passes.
    mixer_.mix(mixed_, writer.writable_frames());
    if (!mixed_.empty()) {
      writer.write(mixed_.data(), mixed_.size());
      gap_open_ = false;
    }
    backlog = mixer_.ready_frames() != 0 || std::ranges::any_of(followed_, [this](const auto& entry) {
                return client_->readable(entry.second.stream_id);
              });

    if (auto closed = close_ended_streams(writer); !closed) return closed;
    if (auto moved = follow_default_sink(); !moved) return moved;
    if (client_->take_sink_change() && system_sink_) pacers_.follow_sinks(*client_);
    if (client_->take_playback_change() || listing_due_ || given_up_rested(std::chrono::steady_clock::now())) {
      if (auto followed = follow_playback(); !followed) return followed;
    }
    if (auto closed = close_left_streams(new_sink_heard); !closed) return closed;
    push_silence(writer);
  }
}

}  // namespace kelvra::audio_host
