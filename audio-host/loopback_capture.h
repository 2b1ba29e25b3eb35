#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "audio-host/host_command.h"
#include "audio-host/pcm_sink.h"
#include "audio-host/process_tree.h"
#include "audio-host/pulse_capture_client.h"
#include "audio-host/sink_pacers.h"
#include "audio-host/stream_mixer.h"
#include "audio/capture_stall.h"
#include "audio/capture_writer.h"
#include "base/result.h"
#include "platform/process_list.h"

namespace kelvra::audio_host {

// What ends a capture, tested in this order before every wait for audio.
struct CaptureStops {
  const std::atomic<bool>& stop_requested;        // a stop signal: normal end
  const SinkStopFlag& sink_stop;                  // the output cannot go on: normal end
  const platform::ProcessWatch& parent;           // the main program ended: normal end
  const platform::ProcessWatch* target = nullptr;  // process target only: "selected process exited"
};

// Records what the target plays from the sound server and feeds it to the
// capture writer as float32 stereo at 48 kHz.
//
// A process target is every sink input whose process is the target or one of
// its descendants, each through a monitor stream of its sink restricted to
// that sink input, mixed into one; sink inputs that appear later are
// followed too, and one that moves is picked up again on its new sink. A
// stream target is its one sink input, followed the same way, until it
// leaves. The system target is the same mix over every sink input on the
// current default sink outside the excluded parent's process tree: the
// sink's plain monitor would hear the main program's own translation and
// send it back in a loop. When the default changes, the inputs of the new
// one are opened first and the streams of inputs left elsewhere close only
// once those deliver (or after a short grace), so a switch loses no more
// than the move itself.
//
// No stream is waited for: each is mixed in once the server has made it
// ready, and one that is not ready within a few seconds (on PipeWire, the
// monitor of a player's stream that has not started) is given up until its
// input starts or changes, or for a rest, while the others go on. Those
// seconds count by the rule of audio::CaptureStallAccount, only while the
// server answers: a freeze as a stream opens is no reason to give it up.
// A stream that delivers nothing is opened again by the same rule.
//
// Each sink input is judged by its process once (the process tree reads
// every process on the machine), until the server removes it.
//
// Lives on the capture run's thread and is driven only from it.
class LoopbackCapture {
 public:
  // Connects and opens the first streams. A process or stream target that
  // plays nothing fails with "activate process loopback: the selected
  // process plays no audio"; a stream whose client no longer names the
  // expected executable with "selected process identity changed; refresh
  // the process list".
  static Result<std::unique_ptr<LoopbackCapture>> open(const CaptureCommand& command,
                                                       const platform::ProcessList& processes);

  // Streams until a stop condition holds; a normal end is success. While a
  // target has no stream the capture writer gets silence, so the output
  // keeps its pace. A stream target whose sink input left ends with
  // "selected process exited".
  Status run(const CaptureStops& stops, audio::CaptureWriter& writer);

 private:
  struct Followed {
    std::uint32_t stream_id = 0;
    std::uint32_t sink = 0;  // where the sink input played at the last listing
    std::chrono::steady_clock::time_point opened_at{};
    // Until the stream is ready: the stall rule's account of the opening,
    // so that only time in which the server answered counts against it.
    audio::CaptureStallAccount opening;
    bool corked = false;     // as the last listing had it
    bool ready = false;      // the server made the stream ready; it is in the mixer
    bool delivered = false;
  };
  // An input whose stream never became ready, as it was then.
  struct GivenUp {
    bool corked = false;
    std::chrono::steady_clock::time_point at{};
  };

  LoopbackCapture(const CaptureCommand& command, const platform::ProcessList& processes,
                  std::unique_ptr<PulseCaptureClient> client);
  // Whether the sink input belongs to the target by its process (the
  // system target: outside the excluded parent's tree); where it plays is
  // not asked.
  bool wanted(const ProcessTree& tree, const PlaybackStream& stream) const;
  // Follows the sink inputs that belong to the target and are not followed
  // yet; a stream that cannot be opened is skipped (its failure kept in
  // `open_failure`). Fails only when the listing itself fails; while
  // capturing (no `open_failure`) a listing that timed out is a stalled
  // server: the followed streams stay and the listing is due again.
  Status follow_playback(Status* open_failure = nullptr);
  // Opens the monitor stream of one sink input and mixes it in.
  void follow(const PlaybackStream& stream, Status* open_failure);
  Status close_ended_streams(audio::CaptureWriter& writer);
  // Mixes in the streams the server made ready since the last pass, and
  // gives up those that took too long by the stall rule.
  void take_up_ready_streams();
  void give_up(std::uint32_t sink_input, const Followed& followed, std::string_view why);
  // Whether a given-up input is tried again: it started or paused (one left
  // alone for a while is forgotten at the listing its rest brings).
  bool retry_given_up(const PlaybackStream& stream);
  // A given-up input has rested: a listing is due for it.
  bool given_up_rested(std::chrono::steady_clock::time_point now) const;
  // System target: after a change of the server's defaults, follows the
  // inputs of the default sink if that is another one now, keeping the
  // streams of the old one for the while close_left_streams allows. A
  // lookup that timed out is due again.
  Status follow_default_sink();
  // System target, after a switch: closes the streams of inputs that play
  // elsewhere than the default sink once a stream there delivered, or the
  // grace is over. Fails as follow_playback does.
  Status close_left_streams(bool new_sink_heard);
  // Real-time silence while no followed stream delivers. Exact zeros: the
  // main program takes what holds nothing else as made here, never as the
  // server answering.
  void push_silence(audio::CaptureWriter& writer);
  // Notes what each followed stream delivered in this pass, logging its
  // first packet, and the capture's being heard again after it said it
  // was not.
  void note_delivery(std::uint32_t sink_input, Followed& followed, std::size_t packets);
  // A followed stream that has delivered nothing for a while is opened
  // again, as one that ended, once the server has answered a listing
  // without waiting for it (where its input is listed as playing) and the
  // stream still delivers nothing a while after that. Once the reopens do
  // not help and no other stream is heard, "KELVRA_CAPTURE_STILL_SILENT"
  // tells the main program. Fails as follow_playback does.
  Status reopen_stalled_streams(audio::CaptureWriter& writer);
  audio::CaptureStallAccount& stall_account(std::uint32_t sink_input);

  const CaptureCommand command_;
  const platform::ProcessList& processes_;
  std::unique_ptr<PulseCaptureClient> client_;
  StreamMixer mixer_;
  std::vector<float> mixed_;
  std::map<std::uint32_t, Followed> followed_;  // by sink input
  std::set<std::uint32_t> ended_inputs_;        // followed until their stream ended; while listed
  // The stall account of each followed input, kept across its reopens;
  // forgotten once it is no longer listed.
  std::map<std::uint32_t, audio::CaptureStallAccount> stalls_;
  std::map<std::uint32_t, GivenUp> given_up_;  // while listed
  // Each sink input's judgment by wanted(), made once: taking the process
  // tree reads every process on the machine, and the main program's own
  // outputs come and go at every turn of speech. Until the server removes
  // the input.
  std::map<std::uint32_t, bool> judged_;
  bool silence_reported_ = false;               // "KELVRA_CAPTURE_STILL_SILENT" is the last word
  std::chrono::steady_clock::time_point heard_at_{};  // any stream's last packet
  std::chrono::steady_clock::time_point started_at_ = std::chrono::steady_clock::now();
  std::optional<SinkMonitor> system_sink_;       // system target only
  SinkPacers pacers_;                            // system target only
  // System target: when the default sink last changed while streams of the
  // old one were still open.
  std::optional<std::chrono::steady_clock::time_point> switched_at_;
  bool target_listed_ = true;  // stream target: its sink input was in the last listing
  std::chrono::steady_clock::time_point silence_since_;
  std::uint64_t silence_frames_ = 0;
  // Every followed stream ended at once (the last one's input left or
  // moved): silence stands in until audio comes again, also while the
  // streams that replace them are opened and start.
  bool gap_open_ = false;
  bool listing_due_ = false;       // a listing timed out on a stalled server
  bool default_sink_due_ = false;  // so did the default sink's lookup
};

}  // namespace kelvra::audio_host
