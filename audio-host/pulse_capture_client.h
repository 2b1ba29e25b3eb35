#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio-host/stream_mixer.h"
#include "base/result.h"

struct pa_context;
struct pa_mainloop;
struct pa_operation;
struct pa_stream;

namespace kelvra::audio_host {

// A sink input: one stream some client plays.
struct PlaybackStream {
  std::uint32_t index = 0;
  std::uint32_t sink = 0;
  std::optional<std::uint32_t> pid;  // application.process.id when the client gave a usable one
  bool corked = false;               // paused by its player: its monitor hears nothing meanwhile
  // The client's own words, as it gave them (application.process.binary,
  // application.name); empty when it gave none.
  std::string process_binary{};
  std::string application_name{};
  // Set by attribute_stream_processes when several sandboxes run the stated
  // binary under the stated id: the executable they run (`pid` is none).
  std::string shared_exe{};
};

struct SinkMonitor {
  std::uint32_t sink = 0;
  std::string monitor_source;
};

// What a sink lookup found; filled by the lookup's callback.
struct SinkLookup {
  std::optional<SinkMonitor> sink;
};

// Whether a record stream hands its audio on. A corked one delivers
// nothing, yet its ask for short fragments still sets how finely its
// source, and the sink behind a monitor, renders.
enum class StreamFlow : std::uint8_t { Delivering, Corked };

// The capture program's libpulse client: lists what plays and records sink
// monitors, as float32 stereo at 48 kHz. It runs on a plain mainloop that the
// calling thread drives through wait(), so every callback runs on that
// thread inside a call of this class; nothing here is thread-safe. Every
// wait is bounded, and no stream is waited for: a record stream becomes
// ready as the server's answer comes in a later wait. Failures read
// "<context>: <PulseAudio's text> (PulseAudio error N)".
class PulseCaptureClient {
 public:
  // Connects to the server that the environment names. Context "connect to
  // sound server".
  static Result<std::unique_ptr<PulseCaptureClient>> connect(std::chrono::milliseconds deadline);
  ~PulseCaptureClient();
  PulseCaptureClient(const PulseCaptureClient&) = delete;
  PulseCaptureClient& operator=(const PulseCaptureClient&) = delete;

  Result<std::vector<PlaybackStream>> playback_streams();
  Result<SinkMonitor> sink_monitor(std::uint32_t sink);
  Result<SinkMonitor> default_sink_monitor();
  // Whether the server that answered the last default sink lookup is
  // PipeWire's PulseAudio service.
  bool on_pipewire() const { return on_pipewire_; }
  // Every sink the server has now. Context "list sinks".
  Result<std::vector<SinkMonitor>> sink_monitors();

  // From now on a sink input that appears, changes or leaves raises the flag
  // that take_playback_change() returns and clears, a change of the server's
  // defaults the one of take_server_change(), and a sink that appears or
  // leaves the one of take_sink_change().
  Status watch_playback_streams();
  bool take_playback_change();
  // The sink inputs the server said it removed since the last call.
  std::vector<std::uint32_t> take_removed_playback();
  bool take_server_change();
  bool take_sink_change();

  // Asks for a record stream on `source`; with `sink_input`, restricted to
  // what that sink input plays (the source must be the monitor of its
  // sink). Returns the stream's id at once; it delivers once ready() (and
  // is set to full volume then), or it ends. Context "open capture stream".
  Result<std::uint32_t> open_monitor_stream(const std::string& source, std::optional<std::uint32_t> sink_input,
                                            StreamFlow flow = StreamFlow::Delivering);
  void close_stream(std::uint32_t id);
  bool ready(std::uint32_t id) const;
  // Ids of the streams that the server has ended or refused (a monitored
  // sink input left or moved, a source went away); not those still opening.
  std::vector<std::uint32_t> ended_streams() const;

  // Asks for the playback streams without waiting for the answer, which
  // take_asked_listing() hands over once it came. False when a listing is
  // out already or the request could not be sent.
  bool ask_playback_streams();
  // The asked listing's outcome; none while it is out or none was asked.
  // One the server has not answered within the deadline of every request is
  // given up: Timeout.
  std::optional<Result<std::vector<PlaybackStream>>> take_asked_listing();

  // Waits at most `timeout` for server traffic (a signal ends the wait
  // early) and handles it. Fails with "capture event wait failed" or the
  // context "sound server connection".
  Status wait(std::chrono::milliseconds timeout);

  // Moves up to `max_packets` packets of stream `id` into the mixer source
  // of the same id, as far as the source has room; a hole in the stream
  // becomes silence. Returns how many packets it moved. Fails with the contexts "read capture packet",
  // "release capture packet" or "invalid float capture buffer".
  Result<std::size_t> drain(std::uint32_t id, StreamMixer& mixer, std::size_t max_packets);
  // Whether stream `id` holds audio not taken yet: the mainloop's wait
  // would not wake for it.
  bool readable(std::uint32_t id) const;
  // Takes up to `max_packets` packets of the stream and drops them.
  Status discard(std::uint32_t id, std::size_t max_packets);

 private:
  PulseCaptureClient();
  template <class Done>
  Status run_until(Done done, std::chrono::milliseconds deadline, const char* context);
  Status complete(pa_operation* operation, const char* context);
  void open_at_full_volume(pa_stream* stream);
  static void on_stream_state(pa_stream* stream, void* user);
  Status connection_status() const;
  Result<SinkMonitor> finish_sink_lookup(pa_operation* operation, SinkLookup& lookup, const char* context);

  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool on_pipewire_ = false;
  bool playback_changed_ = false;
  bool server_changed_ = false;
  bool sinks_changed_ = false;
  std::vector<std::uint32_t> removed_playback_;
  std::uint32_t next_stream_id_ = 1;
  std::map<std::uint32_t, pa_stream*> streams_;
  struct AskedListing;
  std::unique_ptr<AskedListing> asked_;
};

}  // namespace kelvra::audio_host
