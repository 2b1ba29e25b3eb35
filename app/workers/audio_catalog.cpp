/*
 * Builds catalogs of audio devices and listen sources on a worker thread. A request raises a
 * shared counter and puts a token in a one-slot channel; the worker wakes on the token and answers
 * for the number it then finds in the counter, so requests made close together can share one
 * answer. Answers return through an unbounded channel, which latest drains down to the newest. A
 * stop sets a flag before it sends the wake-up token, and the worker tests that flag after each
 * blocking step.
 */
#include "app/workers/audio_catalog.h"

#include <chrono>
#include <system_error>

#include "app/listen/capturable_apps.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/device_lists.h"
#include "base/thread_name.h"

namespace kelvra::app::workers {

Result<AudioCatalog> gather_audio_catalog(const audio_routing::AudioRouting& routing,
                                          const CapturableAppsQuery& apps, const Timings& timings) {
  auto cables = audio_routing::detect_windows_cables(routing.cables, routing.controllers);
  if (!cables) return fail(cables.error());
  auto outputs = audio_routing::list_output_devices(routing);
  if (!outputs) return fail(outputs.error());
  AudioCatalog catalog;
  catalog.cables = std::move(cables).value();
  catalog.outputs = std::move(outputs).value();
  // A missing default output does not end the gathering: its error is stored in the catalog, and
  // the lists remain usable without it.
  auto default_output = audio_routing::resolve_listen_output(routing, audio_routing::DevicePreference::system_default());
  if (default_output) {
    catalog.default_output = default_output->id;
  } else {
    catalog.default_output = fail(default_output.error());
  }
  auto inputs = input_device_choices(routing);
  if (!inputs) return fail(inputs.error());
  catalog.inputs = std::move(inputs).value();
  catalog.default_input_id = audio_routing::default_input_device_id(routing);
  auto sources = listen::list_capturable_apps(routing, apps.program, apps.own_pid, timings, apps.stop);
  if (!sources) return fail(sources.error());
  catalog.sources = std::move(sources->sources);
  catalog.repeated_apps = std::move(sources->repeated_exes);
  auto endpoints = audio_routing::list_audio_endpoints(routing.controllers);
  if (!endpoints) return fail(endpoints.error());
  catalog.endpoints = std::move(endpoints).value();
  return catalog;
}

void run_audio_catalog(AudioCatalogContext context) {
  set_current_thread_name("kelvra-audio-catalog");
  std::uint64_t last_served = 0;
  while (context.requests.receive_blocking()) {
    if (context.stop->load()) return;
    // Read before gathering, so a request made meanwhile gets a higher id and its token brings
    // another round. If ids 5, 6 and 7 are requested before this line runs, one answer carries 7;
    // a leftover token then finds 7 again and is skipped.
    const std::uint64_t id = context.counter->load();
    // A burst of requests already answered costs nothing.
    if (id == last_served) continue;
    const auto asked_at = std::chrono::steady_clock::now();
    auto content = context.gather();
    // A gather that a stop cut short says nothing about the server.
    if (context.stop->load()) return;
    const SoundServerReach server =
        !content.ok() && context.server_check ? context.server_check() : SoundServerReach::Answers;
    // The server check may have blocked long enough for a stop to arrive.
    if (context.stop->load()) return;
    // Set for failed catalogs too, so a failure is not retried until a new request raises the id.
    last_served = id;
    // Sent also when a newer request came meanwhile: while gathering takes
    // longer than requests come (a stalled server), no answer would ever
    // be current. The newer request's own catalog follows.
    const auto sent = context.results.try_send(DeviceCatalog{id, std::move(content), server, asked_at});
    if (sent.status == SendStatus::Closed) return;
  }
}

AudioCatalogWorker::AudioCatalogWorker(Sender<CatalogRequest> requests, Receiver<DeviceCatalog> results,
                                       std::shared_ptr<std::atomic<std::uint64_t>> counter,
                                       std::shared_ptr<std::atomic<bool>> stop, std::thread thread)
    : requests_(std::move(requests)),
      results_(std::move(results)),
      counter_(std::move(counter)),
      stop_(std::move(stop)),
      thread_(std::move(thread)) {}

AudioCatalogWorker::~AudioCatalogWorker() { stop(); }

Result<std::uint64_t> AudioCatalogWorker::request() {
  // fetch_add returns the old value, so the first id is 1 and never equals the worker's initial 0.
  // The counter moves before the token is sent, so the worker woken by that token sees at least
  // this id.
  const std::uint64_t id = counter_->fetch_add(1) + 1;
  // A request already waiting will be served with the newest id: the
  // worker reads the counter when it starts.
  if (requests_.try_send(CatalogRequest{}).status == SendStatus::Closed) {
    return fail(ErrorKind::Closed, "audio catalog worker closed");
  }
  return id;
}

std::optional<DeviceCatalog> AudioCatalogWorker::latest() {
  std::optional<DeviceCatalog> kept;
  for (;;) {
    auto received = results_.try_receive();
    if (received.status != ReceiveStatus::Received) break;
    // The worker answers in order: a later message is never older.
    if (received.value->request_id > last_taken_) kept = std::move(received.value);
  }
  // Moved only after the drain, so the loop compares with ids from earlier calls. With 4 taken
  // last and answers 5 and 7 waiting, 7 is returned and 5 is dropped.
  if (kept) last_taken_ = kept->request_id;
  return kept;
}

void AudioCatalogWorker::stop() {
  stop_->store(true);
  // Wakes a worker waiting for a request; a full slot wakes it as well.
  (void)requests_.try_send(CatalogRequest{});
  // After the first join the thread is no longer joinable, so the destructor may follow an
  // explicit stop. Destroying a std::thread that is still joinable would end the program.
  if (thread_.joinable()) thread_.join();
}

Result<std::unique_ptr<AudioCatalogWorker>> spawn_audio_catalog(CatalogGathering gather,
                                                                SoundServerCheck server_check) {
  auto requests = make_channel<CatalogRequest>(1);
  auto results = make_unbounded_channel<DeviceCatalog>();
  auto counter = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::thread thread;
  try {
    thread = std::thread(run_audio_catalog, AudioCatalogContext{std::move(requests.receiver),
                                                                std::move(results.sender), counter, stop,
                                                                std::move(gather), std::move(server_check)});
  } catch (const std::system_error& error) {
    return fail(ErrorKind::Internal, "audio catalog worker: " + error.code().message());
  }
  return std::make_unique<AudioCatalogWorker>(std::move(requests.sender), std::move(results.receiver),
                                              std::move(counter), std::move(stop), std::move(thread));
}

}  // namespace kelvra::app::workers
