/*
 * Talks to the PulseAudio server over one connection and one mainloop that moves only while the
 * caller is inside wait() or a call that waits. Requests send a callback with a pointer to a
 * result holder; wait() dispatches the reply into the holder, and the method then turns it into a
 * value or a failure. Listings and sink lookups block up to a deadline, while the asked listing
 * and the record streams complete over later waits. Subscription events raise flags that the
 * caller takes and clears. A record stream is opened, polled for readiness or its end, drained
 * into a mixer and closed by id.
 */
#include "audio-host/pulse_capture_client.h"

#include <pulse/pulseaudio.h>

#include <fmt/format.h>

#include "audio-host/capture_format.h"
#include "audio-host/host_command.h"

namespace kelvra::audio_host {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Bounds each request that complete() waits for, and also the age at which take_asked_listing()
// gives up a listing that nobody waits for.
constexpr milliseconds operation_deadline{5000};
constexpr const char* capture_restore_key = "kelvra.meeting-capture";
// For float32 stereo this is 2 * 4 = 8 bytes, so at 48 kHz the fragment below is 48000 / 50 * 8 =
// 7680 bytes, or 960 frames.
constexpr std::size_t frame_bytes = capture_channels * sizeof(float);
// Packets of about 20 ms, the size the capture worker hands on.
constexpr std::uint32_t fragment_bytes = capture_rate_hz / 50 * frame_bytes;

std::string pulse_error_text(std::string_view context, int error) {
  return fmt::format("{}: {} (PulseAudio error {})", context, pa_strerror(error), error);
}

// libpulse ends a request its server never answered as failed with
// PA_ERR_TIMEOUT: a stalled server, not a broken one.
Failure<Error> pulse_failure(std::string_view context, pa_context* connection) {
  // The error belongs to the connection, not to one request, so it has to be read before a later
  // request can replace it.
  const int error = pa_context_errno(connection);
  return fail(error == PA_ERR_TIMEOUT ? ErrorKind::Timeout : ErrorKind::Io, pulse_error_text(context, error));
}

// What a list request's callback gathers, up to the end mark.
template <class Item>
struct InfoList {
  std::vector<Item> items;
  // Stays false when an operation ends without its callback seeing an end mark, as when libpulse
  // cancels it because the connection dropped. That is why callers test `done` as well as
  // `failed`.
  bool done = false;
  bool failed = false;

  // True at the end mark (eol), which is negative when the listing failed.
  bool ended(int eol) {
    if (eol == 0) return false;
    failed = eol < 0;
    done = true;
    return true;
  }
};

void store_sink_input_info(pa_context*, const pa_sink_input_info* info, int eol, void* user) {
  auto& list = *static_cast<InfoList<PlaybackStream>*>(user);
  // Has to come before any use of `info`, which describes a stream only while eol is 0.
  if (list.ended(eol)) return;
  PlaybackStream stream{info->index, info->sink, std::nullopt};
  stream.corked = info->corked != 0;
  // Each property is optional and chosen by the client, so a missing one leaves the field at its
  // default. The strings belong to libpulse and last only for this callback; the assignments to
  // std::string copy them.
  if (const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID)) {
    stream.pid = parse_positive_decimal<std::uint32_t>(pid);
  }
  if (const char* binary = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY)) {
    stream.process_binary = binary;
  }
  if (const char* name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME)) stream.application_name = name;
  list.items.push_back(stream);
}

void store_sink_info(pa_context*, const pa_sink_info* info, int eol, void* user) {
  auto& lookup = *static_cast<SinkLookup*>(user);
  // The end mark and a failed lookup leave `sink` untouched, so an unknown sink shows as no value.
  // A sink without a monitor is stored with an empty name, which finish_sink_lookup() turns into a
  // failure.
  if (eol == 0) lookup.sink = SinkMonitor{info->index, info->monitor_source_name ? info->monitor_source_name : ""};
}

struct ServerLookup {
  std::optional<std::string> default_sink;
  std::string server_name;
};

}  // namespace

// Kept on the heap because libpulse holds the address of `list` until the operation ends. Moving
// the owning pointer into or out of asked_ does not move the listing itself.
struct PulseCaptureClient::AskedListing {
  InfoList<PlaybackStream> list;
  pa_operation* operation = nullptr;
  Clock::time_point asked_at = Clock::now();
};

PulseCaptureClient::PulseCaptureClient() = default;

// Tears down in reverse order of dependence: the pending listing first, since its callback writes
// into asked_, then the streams, then the context they belong to, and last the mainloop that
// drives the context. State callbacks are cleared before disconnecting so that no state change
// calls into a client being destroyed. The null checks matter because connect() also destroys
// half-built clients.
PulseCaptureClient::~PulseCaptureClient() {
  if (asked_) {
    pa_operation_cancel(asked_->operation);
    pa_operation_unref(asked_->operation);
  }
  for (auto& [id, stream] : streams_) {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
  }
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_) pa_mainloop_free(loop_);
}

// Only a failed or terminated connection is an error. The states on the way to ready pass, because
// connect() itself goes through wait() while the connection is still being set up.
Status PulseCaptureClient::connection_status() const {
  const pa_context_state_t state = pa_context_get_state(context_);
  if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
    return pulse_failure("sound server connection", context_);
  }
  return {};
}

// Runs one round of the mainloop: prepare, poll and dispatch must follow each other in this order,
// and dispatch is where the callbacks run. The timeout is converted to microseconds, 250 ms
// becoming 250000; a negative one would make libpulse wait without limit.
Status PulseCaptureClient::wait(milliseconds timeout) {
  // The mainloop takes an interrupted poll (a stop signal) as a wait that
  // ended without events.
  if (pa_mainloop_prepare(loop_, static_cast<int>(timeout.count() * 1000)) < 0 || pa_mainloop_poll(loop_) < 0 ||
      pa_mainloop_dispatch(loop_) < 0) {
    return fail(ErrorKind::Io, "capture event wait failed");
  }
  // Checked after dispatch, so a connection lost in this round is reported by this call and not by
  // the next.
  return connection_status();
}

// Tests `done` before the clock, so a condition that already holds succeeds even with no time
// left. Each round waits at most 250 ms: with 600 ms left and no traffic the waits are 250, 250
// and 100 ms. A remainder under 1 ms is cut to zero and counts as a timeout.
template <class Done>
Status PulseCaptureClient::run_until(Done done, milliseconds deadline, const char* context) {
  const auto end = Clock::now() + deadline;
  while (!done()) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    if (left <= milliseconds::zero()) return fail(ErrorKind::Timeout, pulse_error_text(context, PA_ERR_TIMEOUT));
    if (auto waited = wait(std::min(left, milliseconds(250))); !waited) {
      return fail(waited.error().kind, std::string(context) + ": " + waited.error().user_text);
    }
  }
  return {};
}

// Takes over the caller's reference to `operation`; null means the request could not be sent.
// Success only says that the operation stopped running, which a cancelled one does too, so callers
// still check that their holder was filled. Other callbacks, such as the subscription's, may run
// during the wait.
Status PulseCaptureClient::complete(pa_operation* operation, const char* context) {
  if (!operation) return pulse_failure(context, context_);
  auto finished = run_until([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
                            operation_deadline, context);
  // After a timeout or a lost connection the request may still be out. Its callback points at a
  // holder on the caller's stack, so it must be cancelled before this returns, or a late reply
  // would write into a dead frame.
  if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return finished;
}

Result<std::unique_ptr<PulseCaptureClient>> PulseCaptureClient::connect(milliseconds deadline) {
  constexpr const char* context = "connect to sound server";
  std::unique_ptr<PulseCaptureClient> client(new PulseCaptureClient());
  client->loop_ = pa_mainloop_new();
  // There is no context yet to ask for an error number, so a fixed one is reported here and below.
  if (!client->loop_) return fail(ErrorKind::Io, pulse_error_text(context, PA_ERR_INTERNAL));
  client->context_ = pa_context_new(pa_mainloop_get_api(client->loop_), "Kelvra");
  if (!client->context_) return fail(ErrorKind::Io, pulse_error_text(context, PA_ERR_INTERNAL));
  // The null server name leaves the choice to libpulse's environment and configuration, and the
  // flag keeps it from starting a server when none runs.
  if (pa_context_connect(client->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return pulse_failure(context, client->context_);
  }
  pa_context* connection = client->context_;
  auto ready = client->run_until(
      [connection] {
        const pa_context_state_t state = pa_context_get_state(connection);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
      },
      deadline, context);
  if (!ready) return fail(std::move(ready).error());
  // Reached when the connection had already failed before the first wait; a failure during a wait
  // has returned through `ready`.
  if (pa_context_get_state(connection) != PA_CONTEXT_READY) return pulse_failure(context, connection);
  return client;
}

Result<std::vector<PlaybackStream>> PulseCaptureClient::playback_streams() {
  InfoList<PlaybackStream> list;
  constexpr const char* context = "list playback streams";
  auto done = complete(pa_context_get_sink_input_info_list(context_, store_sink_input_info, &list), context);
  if (!done) return fail(std::move(done).error());
  if (!list.done || list.failed) return pulse_failure(context, context_);
  return std::move(list.items);
}

// Only one listing can be out at a time. The reply arrives through wait(), so the caller has to
// keep calling that before take_asked_listing() can return anything but none or a timeout.
bool PulseCaptureClient::ask_playback_streams() {
  if (asked_) return false;
  auto asked = std::make_unique<AskedListing>();
  asked->operation = pa_context_get_sink_input_info_list(context_, store_sink_input_info, &asked->list);
  if (!asked->operation) return false;
  // Stored only once the request was sent, so a non-null asked_ always has an operation to cancel
  // and release.
  asked_ = std::move(asked);
  return true;
}

std::optional<Result<std::vector<PlaybackStream>>> PulseCaptureClient::take_asked_listing() {
  if (!asked_) return std::nullopt;
  constexpr const char* context = "list playback streams";
  if (pa_operation_get_state(asked_->operation) == PA_OPERATION_RUNNING) {
    if (Clock::now() - asked_->asked_at < operation_deadline) return std::nullopt;
    // Given up as every request is: libpulse would end the whole
    // connection when a reply is 30 s late.
    pa_operation_cancel(asked_->operation);
    pa_operation_unref(asked_->operation);
    asked_.reset();
    return Result<std::vector<PlaybackStream>>(fail(ErrorKind::Timeout, pulse_error_text(context, PA_ERR_TIMEOUT)));
  }
  // Emptying asked_ first lets the next ask_playback_streams() through, whether this listing
  // succeeded or failed.
  std::unique_ptr<AskedListing> asked = std::move(asked_);
  pa_operation_unref(asked->operation);
  if (!asked->list.done || asked->list.failed) return Result<std::vector<PlaybackStream>>(pulse_failure(context, context_));
  return Result<std::vector<PlaybackStream>>(std::move(asked->list.items));
}

Result<SinkMonitor> PulseCaptureClient::sink_monitor(std::uint32_t sink) {
  SinkLookup lookup;
  constexpr const char* context = "find sink monitor";
  return finish_sink_lookup(pa_context_get_sink_info_by_index(context_, sink, store_sink_info, &lookup), lookup,
                            context);
}

// Shared end of the lookups by index and by name. `lookup` must be the holder that was given to
// the request behind `operation`. A result always carries a non-empty monitor name.
Result<SinkMonitor> PulseCaptureClient::finish_sink_lookup(pa_operation* operation, SinkLookup& lookup,
                                                           const char* context) {
  auto done = complete(operation, context);
  if (!done) return fail(std::move(done).error());
  if (!lookup.sink || lookup.sink->monitor_source.empty()) return pulse_failure(context, context_);
  return std::move(*lookup.sink);
}

// Needs two requests in turn: the server names its default sink, then that name is looked up for
// the monitor.
Result<SinkMonitor> PulseCaptureClient::default_sink_monitor() {
  constexpr const char* context = "find default sink";
  ServerLookup server;
  auto on_server = [](pa_context*, const pa_server_info* info, void* user) {
    auto& server = *static_cast<ServerLookup*>(user);
    // libpulse ends an unanswered request with no info.
    if (info && info->default_sink_name) server.default_sink = info->default_sink_name;
    if (info && info->server_name) server.server_name = info->server_name;
  };
  auto done = complete(pa_context_get_server_info(context_, on_server, &server), context);
  if (!done) return fail(std::move(done).error());
  // PipeWire's service puts its own name inside the server name, so a substring is enough. It is
  // recorded before the default sink is checked and therefore holds even when the server has none;
  // a failed request keeps the earlier value.
  on_pipewire_ = server.server_name.find("PipeWire") != std::string::npos;
  if (!server.default_sink) return fail(ErrorKind::NotSupported, pulse_error_text(context, PA_ERR_NOENTITY));

  SinkLookup lookup;
  return finish_sink_lookup(
      pa_context_get_sink_info_by_name(context_, server.default_sink->c_str(), store_sink_info, &lookup), lookup,
      context);
}

Result<std::vector<SinkMonitor>> PulseCaptureClient::sink_monitors() {
  InfoList<SinkMonitor> list;
  auto on_info = [](pa_context*, const pa_sink_info* info, int eol, void* user) {
    auto& list = *static_cast<InfoList<SinkMonitor>*>(user);
    if (list.ended(eol)) return;
    // A sink without a monitor cannot be recorded and is left out, so this list can be shorter
    // than the server's.
    if (info->monitor_source_name) list.items.push_back(SinkMonitor{info->index, info->monitor_source_name});
  };
  constexpr const char* context = "list sinks";
  auto done = complete(pa_context_get_sink_info_list(context_, on_info, &list), context);
  if (!done) return fail(std::move(done).error());
  if (!list.done || list.failed) return pulse_failure(context, context_);
  return std::move(list.items);
}

Status PulseCaptureClient::watch_playback_streams() {
  // The callback is installed before the subscription is requested, so no event can arrive without
  // a receiver.
  pa_context_set_subscribe_callback(
      context_,
      [](pa_context*, pa_subscription_event_type_t event, std::uint32_t index, void* user) {
        // Only notes what changed. It runs inside the dispatch step of wait(), where a request
        // that waits for its answer would enter the mainloop a second time.
        auto* client = static_cast<PulseCaptureClient*>(user);
        // One event value carries both what kind of object changed and how, so each part is masked
        // out before comparing.
        const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
          client->server_changed_ = true;
        } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
          // A sink's volume or state changes often; only its coming and going matter.
          if (type != PA_SUBSCRIPTION_EVENT_CHANGE) client->sinks_changed_ = true;
        } else {
          // The subscription below covers three facilities and two are handled above, so what
          // remains is a sink input. A removal raises the flag and also records the index.
          client->playback_changed_ = true;
          if (type == PA_SUBSCRIPTION_EVENT_REMOVE) client->removed_playback_.push_back(index);
        }
      },
      this);
  // Another facility added here would land in the callback's last branch and count as a playback
  // change.
  const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SERVER |
                                                        PA_SUBSCRIPTION_MASK_SINK);
  return complete(pa_context_subscribe(context_, mask, nullptr, nullptr), "watch playback streams");
}

// Several events between two calls collapse into a single true, whereas take_removed_playback()
// returns each removed index.
bool PulseCaptureClient::take_playback_change() { return std::exchange(playback_changed_, false); }

std::vector<std::uint32_t> PulseCaptureClient::take_removed_playback() { return std::exchange(removed_playback_, {}); }

bool PulseCaptureClient::take_server_change() { return std::exchange(server_changed_, false); }

bool PulseCaptureClient::take_sink_change() { return std::exchange(sinks_changed_, false); }

Result<std::uint32_t> PulseCaptureClient::open_monitor_stream(const std::string& source,
                                                              std::optional<std::uint32_t> sink_input,
                                                              StreamFlow flow) {
  constexpr const char* context = "open capture stream";
  const pa_sample_spec sample_format{PA_SAMPLE_FLOAT32LE, capture_rate_hz, static_cast<std::uint8_t>(capture_channels)};
  pa_channel_map map;
  pa_channel_map_init_stereo(&map);
  // Its own key in the server's volume memory, apart from every other
  // stream of the program (the mixer still shows the program's name).
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, capture_restore_key);
  pa_stream* stream = pa_stream_new_with_proplist(context_, "Meeting audio capture", &sample_format, &map, properties);
  pa_proplist_free(properties);
  if (!stream) return pulse_failure(context, context_);
  // The restriction to one sink input can only be set before the stream is connected.
  if (sink_input && pa_stream_set_monitor_stream(stream, *sink_input) < 0) {
    pa_stream_unref(stream);
    return pulse_failure(context, context_);
  }
  pa_buffer_attr attributes;
  // The value -1 leaves a setting to the server. Only `maxlength` and `fragsize` apply to
  // recording; the three between them concern playback.
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.tlength = static_cast<std::uint32_t>(-1);
  attributes.prebuf = static_cast<std::uint32_t>(-1);
  attributes.minreq = static_cast<std::uint32_t>(-1);
  attributes.fragsize = fragment_bytes;
  // Low latency makes the sink render in small blocks, so audio arrives in
  // 20 ms packets rather than in bursts the size of the players' buffers
  // (which would overrun the capture worker's queue). Never moved to another
  // device: a capture whose source left ends.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE |
                                                    (flow == StreamFlow::Corked ? PA_STREAM_START_CORKED : 0));
  // Not waited for: on PipeWire the monitor of a sink input that has not
  // started yet becomes ready only once that input goes, and meanwhile the
  // other streams have audio to hand on.
  pa_stream_set_state_callback(stream, on_stream_state, this);
  if (pa_stream_connect_record(stream, source.c_str(), &attributes, flags) < 0) {
    // Nothing has entered streams_ yet, so the stream is released here and the destructor will not
    // meet it.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_unref(stream);
    return pulse_failure(context, context_);
  }
  // Ids count up and closing a stream does not free its id, so one that a caller still holds does
  // not come to mean a newer stream until the counter wraps.
  const std::uint32_t id = next_stream_id_++;
  streams_.emplace(id, stream);
  return id;
}

// A capture level is not a listening level: a level lowered in the mixer,
// and given back by the server at the next start, only loses words of the
// other side. A server that refuses leaves the level as it is.
// Not waited for either.
void PulseCaptureClient::open_at_full_volume(pa_stream* stream) {
  pa_cvolume full;
  pa_cvolume_set(&full, capture_channels, PA_VOLUME_NORM);
  // The server assigns this index when it creates the stream, so it is valid only from the ready
  // state on, which is when on_stream_state() calls this.
  const std::uint32_t index = pa_stream_get_index(stream);
  if (pa_operation* volume = pa_context_set_source_output_volume(context_, index, &full, nullptr, nullptr)) {
    // Gives up only this reference; libpulse keeps its own until the reply comes. No callback is
    // passed, so nothing here has to outlive the request.
    pa_operation_unref(volume);
  }
  // Mute is a setting apart from volume: a stream at full volume could still be silent.
  if (pa_operation* mute = pa_context_set_source_output_mute(context_, index, 0, nullptr, nullptr)) {
    pa_operation_unref(mute);
  }
}

// Runs during dispatch. Other states are ignored here; a stream that failed or ended is found by
// ended_streams().
void PulseCaptureClient::on_stream_state(pa_stream* stream, void* user) {
  if (pa_stream_get_state(stream) == PA_STREAM_READY) static_cast<PulseCaptureClient*>(user)->open_at_full_volume(stream);
}

// An unknown or already closed id is ignored. The map entry goes last because it supplies the
// pointer for the calls before it.
void PulseCaptureClient::close_stream(std::uint32_t id) {
  auto found = streams_.find(id);
  if (found == streams_.end()) return;
  pa_stream_set_state_callback(found->second, nullptr, nullptr);
  pa_stream_disconnect(found->second);
  pa_stream_unref(found->second);
  streams_.erase(found);
}

bool PulseCaptureClient::ready(std::uint32_t id) const {
  auto found = streams_.find(id);
  return found != streams_.end() && pa_stream_get_state(found->second) == PA_STREAM_READY;
}

// Reports without removing: an ended stream stays in the map, and is listed again, until
// close_stream() is called for its id.
std::vector<std::uint32_t> PulseCaptureClient::ended_streams() const {
  std::vector<std::uint32_t> ended;
  for (const auto& [id, stream] : streams_) {
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) ended.push_back(id);
  }
  return ended;
}

Result<std::size_t> PulseCaptureClient::drain(std::uint32_t id, StreamMixer& mixer, std::size_t max_packets) {
  auto found = streams_.find(id);
  // A stream that is unknown, still opening or ended counts as having no packets, not as a
  // failure.
  if (found == streams_.end() || pa_stream_get_state(found->second) != PA_STREAM_READY) return std::size_t{0};
  pa_stream* stream = found->second;
  std::size_t packet = 0;
  for (; packet < max_packets; ++packet) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    // Peeking does not consume. Until pa_stream_drop() runs, the same packet is returned again, so
    // leaving the loop before the drop keeps it for the next call.
    if (pa_stream_peek(stream, &data, &bytes) < 0) return pulse_failure("read capture packet", context_);
    // Zero bytes means an empty buffer, and there is nothing to drop. A hole also has a null
    // `data` but a size above zero.
    if (bytes == 0) break;
    // What the mixer cannot hold yet stays with the server, whose buffer
    // outlasts a catch-up after a stall; a mixer that held it would drop
    // its oldest frames.
    const std::size_t room = mixer.room(id);
    // With 960 frames in the packet and room for 500 the packet waits. The second test lets a
    // packet larger than the whole mixer source through once that source is empty, since it would
    // otherwise never fit and would block the stream.
    if (bytes / frame_bytes > room && room < mixer.capacity_frames()) break;
    if (!data) {
      // Silence of the hole's own length keeps later audio at its place in time.
      mixer.append_silence(id, bytes / frame_bytes);
    } else if (bytes % frame_bytes != 0 || reinterpret_cast<std::uintptr_t>(data) % alignof(float) != 0) {
      // The refused packet is dropped too, or the next call would meet it again.
      pa_stream_drop(stream);
      return fail(ErrorKind::Protocol, "invalid float capture buffer");
    } else {
      // The span counts single samples, not frames: 7680 bytes are 1920 floats, which make 960
      // stereo frames.
      mixer.append(id, std::span(static_cast<const float*>(data), bytes / sizeof(float)));
    }
    // Ends the life of `data`, so the mixer has to have taken the samples by now.
    if (pa_stream_drop(stream) < 0) return pulse_failure("release capture packet", context_);
  }
  return packet;
}

bool PulseCaptureClient::readable(std::uint32_t id) const {
  auto found = streams_.find(id);
  return found != streams_.end() && pa_stream_get_state(found->second) == PA_STREAM_READY &&
         pa_stream_readable_size(found->second) > 0;
}

// Follows the same peek and drop cycle as drain(), but holes and malformed packets need no
// distinction because the content is not looked at. The limit keeps one call short when audio
// keeps arriving; what is left stays for the next call.
Status PulseCaptureClient::discard(std::uint32_t id, std::size_t max_packets) {
  auto found = streams_.find(id);
  if (found == streams_.end() || pa_stream_get_state(found->second) != PA_STREAM_READY) return {};
  for (std::size_t packet = 0; packet < max_packets; ++packet) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (pa_stream_peek(found->second, &data, &bytes) < 0) return pulse_failure("read capture packet", context_);
    if (bytes == 0) break;
    if (pa_stream_drop(found->second) < 0) return pulse_failure("release capture packet", context_);
  }
  return {};
}

}  // namespace kelvra::audio_host
