#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "audio/audio_device.h"
#include "audio/capture_chunk.h"
#include "audio/capture_writer.h"
#include "audio/cubeb_api.h"
#include "audio/playback_queue.h"
#include "audio/speak_monitor.h"
#include "audio/stream_job.h"
#include "audio/stream_status.h"
#include "base/channel.h"
#include "base/environment.h"
#include "base/result.h"

namespace kelvra::audio {

class BoundedLibrary;
class ControlledStream;
class ServerWatch;
struct AbandonedContext;
struct ControllerState;

// One operation for the control thread. It owns its arguments and its reply
// sender; dropping it unrun drops the reply sender, which its caller sees as
// "audio controller exited during operation".
class Job {
 public:
  virtual ~Job() = default;
  virtual void run(ControllerState& state) = 0;
};
using ControllerJob = std::unique_ptr<Job>;
// An empty message asks the control thread to stop.
using ControllerRequest = std::optional<ControllerJob>;

// What the audio control thread owns and lends to one job at a time.
struct ControllerState {
  BoundedLibrary& api;  // every call into the library goes through it
  cubeb* context = nullptr;  // none after the sound server went away, until a job creates it again
  std::string backend_id;
  const Environment& environment;
  std::unique_ptr<ServerWatch> watch;  // none where the backend has no server to watch
  bool watched = false;                // the first context had a watch, so every later one needs one
  std::unordered_map<std::uint64_t, std::unique_ptr<ControlledStream>> streams;
  std::vector<AbandonedContext> abandoned;  // left on a server that stopped answering
  std::uint64_t last_stream_id = 0;  // ids start at 1 and are never reused
  // For the jobs the thread asks of itself (a paused output's resume, sent
  // by the thread that queues audio). While the thread runs the channel
  // therefore never reads as disconnected: it ends on the stop message.
  std::optional<Sender<ControllerRequest>> own_requests;
  std::stop_token quit;  // the program's quit: the watch waits for the server no more then

  ControllerState(BoundedLibrary& api, cubeb* context, std::string backend_id, const Environment& environment);
  ~ControllerState();
};

// The handle of the "kelvra-audio-control" thread, which alone calls the
// audio library: it owns the library context and every stream. Shared by
// the process-wide registry, every StreamHandle and every caller; dropping
// the last reference stops the thread, which closes every stream still open.
//
// Every request blocks the calling thread, without a time limit (the
// listing and the server check: see list_devices), until the control
// thread has run it; jobs run one at a time in arrival order. Never
// make a request from an audio callback or from a job.
class AudioController {
 public:
  AudioController(Sender<ControllerRequest> requests, std::string backend_id, std::thread thread);
  ~AudioController();
  AudioController(const AudioController&) = delete;
  AudioController& operator=(const AudioController&) = delete;

  // The backend the library chose ("pulse" here, though "wasapi" is asked for).
  const std::string& backend_id() const { return backend_id_; }

  // Sends the job; false (the job dropped unrun) once the thread no longer
  // receives.
  bool submit(ControllerJob job);

 private:
  Sender<ControllerRequest> requests_;
  std::string backend_id_;
  std::mutex thread_mutex_;
  std::thread thread_;
};

// Starts the control thread and waits until the library context exists;
// under the calling thread's wait budget (base/wait_budget.h) no longer
// than it allows (Timeout "the sound server did not answer in time", the
// thread left to end on its own), and with the budget spent no thread is
// started.
// Fails with "audio control thread: " + system text, the thread's own
// start-up text ("cubeb context: " + error name), or "audio control thread
// exited". `api` and `environment` must outlive the controller. Once `quit`
// is requested its checks of the sound server wait no more (a server that
// has not answered by then counts as silent), so a quit never waits there.
Result<std::shared_ptr<AudioController>> spawn_audio_controller(
    CubebApi& api = CubebApi::system(), const Environment& environment = Environment::system(),
    std::stop_token quit = {});

// The body of the control thread: reports start-up on `startup`, then serves
// requests until the stop message or until every sender is gone (`own`, a
// sender of the same channel, lets it send jobs to itself). Between
// requests it pauses every output that has had nothing to play for
// `output_idle_pause`; audio queued for it starts it again.
void run_audio_control(Sender<Result<std::string>> startup, Receiver<ControllerRequest> requests,
                       std::optional<Sender<ControllerRequest>> own, bool diagnostics, CubebApi& api,
                       const Environment& environment, std::stop_token quit = {});

// What the open job hands back to the caller.
struct OpenedStream {
  AudioDevice device;  // as resolved; its rate is the stream's rate
  std::shared_ptr<StreamStatus> status;
  std::uint64_t stream_id = 0;
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
  std::shared_ptr<CaptureStats> capture_stats;  // input streams only
};

// Owns one open stream: dropping it closes the stream on the control thread
// before the drop returns. Move-only.
class StreamHandle {
 public:
  StreamHandle(std::shared_ptr<AudioController> controller, OpenedStream opened);
  StreamHandle(StreamHandle&&) noexcept = default;
  StreamHandle& operator=(StreamHandle&& other) noexcept;
  ~StreamHandle();

  const AudioDevice& device() const { return opened_.device; }
  std::uint64_t stream_id() const { return opened_.stream_id; }
  std::uint32_t rate() const { return opened_.rate; }
  std::uint16_t channels() const { return opened_.channels; }
  const std::shared_ptr<StreamStatus>& status() const { return opened_.status; }
  const std::shared_ptr<CaptureStats>& capture_stats() const { return opened_.capture_stats; }
  const std::shared_ptr<AudioController>& controller() const { return controller_; }

 private:
  void close();

  std::shared_ptr<AudioController> controller_;
  OpenedStream opened_;
};

// Inputs pass a sink and no queue; outputs pass a queue and no sink. The
// stream runs when this returns, named by its job. Texts: see the open job
// in the .cpp.
Result<StreamHandle> open_stream(const std::shared_ptr<AudioController>& controller, DeviceSelector selector,
                                 StreamDirection direction, CaptureSink sink,
                                 std::shared_ptr<PlaybackQueue> queue, std::shared_ptr<SpeakMonitor> monitor,
                                 StreamJob job = StreamJob::Unnamed);
Result<StreamHandle> open_output_stream(const std::shared_ptr<AudioController>& controller,
                                        DeviceSelector selector, std::shared_ptr<PlaybackQueue> queue,
                                        StreamJob job = StreamJob::Unnamed);
// An output that also mixes in the speak monitor; the monitor counts as
// attached once the stream runs, and is detached and reset when it closes.
Result<StreamHandle> open_monitored_output_stream(const std::shared_ptr<AudioController>& controller,
                                                  DeviceSelector selector, std::shared_ptr<PlaybackQueue> queue,
                                                  std::shared_ptr<SpeakMonitor> monitor,
                                                  StreamJob job = StreamJob::Unnamed);
Result<StreamHandle> open_input_stream(const std::shared_ptr<AudioController>& controller,
                                       DeviceSelector selector, CaptureSink sink, StreamJob job = StreamJob::Unnamed);

// The enabled endpoints of one direction in the library's order. A listing
// through a context whose sound server went away fails ("cubeb enumerate:
// Error"); the next request connects again. This and check_sound_server
// wait within the calling thread's wait budget, if it has one: Timeout
// "the sound server did not answer in time" once it is spent.
Result<std::vector<AudioDevice>> list_devices(const std::shared_ptr<AudioController>& controller,
                                              StreamDirection direction);

// Asks the sound server whether it still answers, as every job does before
// it uses the library: a silent server fails every open stream (they report
// stopped) and "cubeb enumerate: Error" comes back. Bounded by the answer
// deadline; for runs that list nothing while they play.
Status check_sound_server(const std::shared_ptr<AudioController>& controller);

// The stream's output latency in frames, as the library reports it.
Result<std::uint32_t> stream_output_latency(const StreamHandle& handle);

// True once the stream reached a final state (stopped, error, drained,
// device changed, also when its device left the sound server or the server
// went away): the owner drops the handle and opens a new stream. One atomic
// read; any thread.
bool stream_has_stopped(const StreamHandle& handle);

}  // namespace kelvra::audio
