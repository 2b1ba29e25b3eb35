#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "app/listen/listen_source.h"
#include "app/workers/input_choices.h"
#include "audio-routing/audio_routing.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/device_lists.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/timings.h"

namespace kelvra::app::workers {

// What the device pickers and setup pages are built from.
struct AudioCatalog {
  audio_routing::WindowsCableDetection cables;
  std::vector<audio_routing::DeviceEntry> outputs;  // physical outputs
  // The id the listen output "default" resolves to, or why there is none.
  Result<std::string> default_output = std::string();
  std::vector<InputChoice> inputs{InputOff{}};   // the microphone picker's rows
  std::optional<std::string> default_input_id;  // the system's default input, when known
  std::vector<listen::ListenSource> sources{listen::ListenOff{}};  // the listen-source picker's rows
  std::vector<std::string> repeated_apps;  // executables left out of `sources`: several copies run
  std::vector<audio::AudioDevice> endpoints;        // every endpoint, cables included
};

// What a failed listing found of the sound server.
enum class SoundServerReach {
  Answers,        // it answers: the listing failed for a reason of its own
  NotResponding,  // it holds its address but does not answer (frozen, hung)
  Down,           // nothing takes connections at its address
};

// One answer of the catalog worker: the request it answers and the catalog,
// or the text of the first part that failed.
struct DeviceCatalog {
  std::uint64_t request_id = 0;
  Result<AudioCatalog> content = AudioCatalog();
  // A failure while the sound server was down or did not answer: the
  // listing's own text then only names the first part that could not be read.
  SoundServerReach sound_server = SoundServerReach::Answers;
  // When its gather began: a catalog that waited is no news of the server.
  std::chrono::steady_clock::time_point asked_at{};
};

// Builds one catalog; runs on the worker thread and may block there.
using CatalogGathering = std::function<Result<AudioCatalog>()>;
// Asked after a failed catalog: how the sound server is reached now. Runs
// on the worker thread and may block there.
using SoundServerCheck = std::function<SoundServerReach()>;

// What the catalog asks of the capture program.
struct CapturableAppsQuery {
  std::filesystem::path program;  // the capture program
  std::int32_t own_pid = 0;       // never offered as an application
  std::stop_token stop{};         // the program's quit: the list is waited for no more
};

// Cables, physical outputs, the default listen output, the microphone rows,
// the default input, the listen sources with the capture program's
// applications and every endpoint. A failed detection, device listing or application list is
// the whole catalog's failure. Blocks for the listings and the capture
// program (see list_capturable_apps).
Result<AudioCatalog> gather_audio_catalog(const audio_routing::AudioRouting& routing,
                                          const CapturableAppsQuery& apps,
                                          const Timings& timings = Timings::defaults());

struct CatalogRequest {};

// What the worker thread owns.
struct AudioCatalogContext {
  Receiver<CatalogRequest> requests;
  Sender<DeviceCatalog> results;
  std::shared_ptr<const std::atomic<std::uint64_t>> counter;
  std::shared_ptr<const std::atomic<bool>> stop;
  CatalogGathering gather;
  SoundServerCheck server_check{};  // empty: a failure never blames the server
};

// The body of "kelvra-audio-catalog": waits for a request, builds a catalog
// for the newest request id unless that id was already served (asking the
// server check about a failure), and sends it, also when a newer request
// came meanwhile. Ends when the request channel closes, the stop flag is set or
// the result receiver is gone.
void run_audio_catalog(AudioCatalogContext context);

// The UI thread's handle of the catalog worker: it alone requests and
// drains. Dropping it stops the worker and waits for it (a catalog being
// built is finished first).
class AudioCatalogWorker {
 public:
  AudioCatalogWorker(Sender<CatalogRequest> requests, Receiver<DeviceCatalog> results,
                     std::shared_ptr<std::atomic<std::uint64_t>> counter, std::shared_ptr<std::atomic<bool>> stop,
                     std::thread thread);
  ~AudioCatalogWorker();
  AudioCatalogWorker(const AudioCatalogWorker&) = delete;
  AudioCatalogWorker& operator=(const AudioCatalogWorker&) = delete;

  // The new request id; "audio catalog worker closed" once the worker has
  // ended (the id has moved on all the same). Never waits.
  Result<std::uint64_t> request();
  // The newest waiting answer, if one came: to the newest request, or to
  // an older one that a slow gathering finished after newer requests were
  // made (the newest request's answer follows). Never an answer older than
  // one already taken. Never waits.
  std::optional<DeviceCatalog> latest();
  // Asks the worker to end and waits for it.
  void stop();

 private:
  Sender<CatalogRequest> requests_;
  Receiver<DeviceCatalog> results_;
  std::shared_ptr<std::atomic<std::uint64_t>> counter_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::uint64_t last_taken_ = 0;  // the request id of the last answer handed out
  std::thread thread_;
};

// Starts the worker thread without waiting for it; fails with "audio catalog
// worker: " and the system's text when the thread cannot be created.
Result<std::unique_ptr<AudioCatalogWorker>> spawn_audio_catalog(CatalogGathering gather,
                                                                SoundServerCheck server_check = {});

inline Result<std::uint64_t> request_device_catalog(AudioCatalogWorker& worker) { return worker.request(); }
inline std::optional<DeviceCatalog> latest_device_catalog(AudioCatalogWorker& worker) { return worker.latest(); }

}  // namespace kelvra::app::workers
