// Memory and CPU of a venue run with many outputs, on a private PulseAudio
// that run_venue_bench.sh starts with one null sink per output: the test
// microphone is interpreted by N Qwen providers against fake services that
// answer with translated speech faster than real time, so every output's
// queue grows for the whole run. See README.md.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/venue/venue_worker.h"
#include "audio-routing/audio_controller_registry.h"
#include "base/environment.h"
#include "platform/linux/pulse_cable_driver.h"
#include "providers/qwen/qwen_provider.h"
#include "testing/fake_qwen_server.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::FakeQwenServer;

struct Options {
  std::size_t outputs = 32;
  double seconds = 90.0;
  double speed = 1.5;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string name = argv[index];
    const std::string value = argv[index + 1];
    if (name == "--outputs") options.outputs = std::stoul(value);
    if (name == "--seconds") options.seconds = std::stod(value);
    if (name == "--speed") options.speed = std::stod(value);
  }
  options.outputs = std::clamp<std::size_t>(options.outputs, 1, 32);
  return options;
}

std::set<std::string> thread_ids() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(entry.path().filename().string());
  }
  return ids;
}

// User and system time of one thread, in milliseconds.
double thread_cpu_ms(const std::string& id) {
  std::ifstream stat("/proc/self/task/" + id + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0.0;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string skip;
  for (int field = 3; field < 14; ++field) fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string thread_name(const std::string& id) {
  std::ifstream comm("/proc/self/task/" + id + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

double peak_rss_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

// 200 ms of a tone as 16-bit PCM at 24 kHz.
ByteBuffer speech_piece(double frequency_hz) {
  ByteBuffer pcm;
  for (int i = 0; i < 4'800; ++i) {
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(
        8'000.0 * std::sin(2.0 * 3.141592653589793 * frequency_hz * i / 24'000.0)));
    pcm.push_back(static_cast<std::uint8_t>(value & 0xff));
    pcm.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return pcm;
}

// Speech targets the service offers; outputs may share one.
const char* const targets[] = {"en", "ja", "fr", "de", "es", "ko", "ru", "it"};

int run(const Options& options) {
  const auto before_fakes = thread_ids();
  std::vector<std::unique_ptr<FakeQwenServer>> servers;
  for (std::size_t index = 0; index < options.outputs; ++index) servers.push_back(std::make_unique<FakeQwenServer>());
  std::set<std::string> excluded;
  for (const auto& id : thread_ids()) {
    if (!before_fakes.contains(id)) excluded.insert(id);
  }

  const FakeEnvironment no_proxy;
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
  auto spawned = spawn_venue_session_worker(VenueWorkerOptions{routed_venue_devices(routing), {}, 2});
  if (!spawned.ok()) {
    std::fprintf(stderr, "venue worker: %s\n", spawned.error().c_str());
    return 1;
  }
  auto handle = std::move(spawned).value();

  auto output = [&](std::size_t index) {
    return VenueOutputRequest{
        "kelvra_bench_sink_" + std::to_string(index),
        providers::SessionParams{targets[index % std::size(targets)], std::nullopt, false,
                                 providers::ProviderKind::QwenLiveTranslate},
        providers::new_qwen_provider("sk-bench", std::nullopt, api::QwenRegion::Intl, std::nullopt,
                                     servers[index]->url("/api-ws/v1/realtime"),
                                     providers::ConnectionSettings{{}, &no_proxy, &Timings::defaults(),
                                                                   providers::system_idle_timer()})};
  };
  VenueStartRequest request{audio_routing::DevicePreference::id("kelvra_test_mic"), output(0), {}, {}};
  for (std::size_t index = 1; index < options.outputs; ++index) request.additional_outputs.push_back(output(index));
  if (!request_venue_start(*handle, std::move(request)).ok()) return 1;

  const auto running_by = std::chrono::steady_clock::now() + 60s;
  while (venue_state_snapshot(*handle).run_phase != VenuePhase::Running) {
    if (venue_state_snapshot(*handle).run_phase == VenuePhase::Failed ||
        std::chrono::steady_clock::now() > running_by) {
      std::fprintf(stderr, "the venue did not start: %s\n", venue_state_snapshot(*handle).failure_text.c_str());
      return 1;
    }
    std::this_thread::sleep_for(10ms);
  }

  std::set<std::string> measured;
  std::map<std::string, double> cpu_at_start;
  for (const auto& id : thread_ids()) {
    if (!excluded.contains(id)) cpu_at_start[id] = thread_cpu_ms(id);
  }

  // The services speak 200 ms pieces `speed` times faster than they play.
  std::atomic<bool> speaking{true};
  std::mutex feeder_mutex;
  std::thread feeder([&] {
    {
      std::lock_guard lock(feeder_mutex);
      excluded.insert(std::to_string(gettid()));
    }
    const ByteBuffer piece = speech_piece(440.0);
    const std::string message = FakeQwenServer::audio_delta(piece);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(200ms / options.speed);
    auto next = std::chrono::steady_clock::now();
    while (speaking) {
      for (auto& server : servers) server->send(message);
      next += period;
      std::this_thread::sleep_until(next);
    }
  });

  auto output_queues = [&] {
    const auto& shares = handle->shares();
    std::vector<std::shared_ptr<audio::PlaybackQueue>> queues{shares.primary_queue};
    std::lock_guard lock(shares.extra_queues->mutex);
    queues.insert(queues.end(), shares.extra_queues->queues.begin(), shares.extra_queues->queues.end());
    return queues;
  };
  // What every output has played and missed: frames taken from its queue,
  // and frames of silence once it had started playing. An output's clock
  // starts at its first played frame, not at the run's: until the first
  // translated second is queued it has nothing to play.
  struct Played {
    std::uint64_t consumed_at_start = 0;
    std::uint64_t underruns_at_start = 0;
    std::optional<std::chrono::steady_clock::time_point> first_played;
    std::uint64_t consumed_at_first = 0;  // the server's prefill included
  };
  std::map<const audio::PlaybackQueue*, Played> played;
  for (const auto& queue : output_queues()) played[queue.get()] = {queue->consumed(), queue->underruns(), {}, 0};
  const auto window_start = std::chrono::steady_clock::now();
  // Notes when each output starts playing; true once all have. Whatever the
  // output took before this look (at most one poll's worth, with the server's
  // prefill) is left out of both its played audio and its time.
  auto note_first_played = [&] {
    bool all_started = true;
    const auto now = std::chrono::steady_clock::now();
    for (const auto& queue : output_queues()) {
      auto found = played.find(queue.get());
      if (found == played.end() || found->second.first_played) continue;
      const std::uint64_t consumed = queue->consumed();
      if (consumed > found->second.consumed_at_start) {
        found->second.first_played = now;
        found->second.consumed_at_first = consumed;
      } else {
        all_started = false;
      }
    }
    return all_started;
  };

  double max_queue_s = 0.0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
  auto next_queue_look = std::chrono::steady_clock::now() + 500ms;
  bool all_started = false;
  while (std::chrono::steady_clock::now() < end) {
    // Fine steps until every output plays, so that its start is caught
    // within 10 ms; then twice a second for the queue lengths.
    std::this_thread::sleep_for(all_started ? 500ms : 10ms);
    if (!all_started) all_started = note_first_played();
    if (std::chrono::steady_clock::now() < next_queue_look) continue;
    next_queue_look += 500ms;
    for (const auto& queue : output_queues()) {
      if (auto queued = queue->playback_queue_status()) max_queue_s = std::max(max_queue_s, *queued / 1000.0);
    }
  }
  // Played seconds per second since the output's first played frame: 1 is
  // real time; below it the output falls behind while its queue grows.
  const auto window_end = std::chrono::steady_clock::now();
  double min_played_rate = INFINITY;
  double last_start_s = 0.0;
  std::uint64_t total_underrun_frames = 0;
  std::size_t output_index = 0;
  for (const auto& queue : output_queues()) {
    const auto format = queue->playback_format();
    const auto found = played.find(queue.get());
    if (!format || format->rate_hz == 0 || found == played.end()) continue;
    const Played& start = found->second;
    double rate = 0.0;
    double start_s = options.seconds;
    if (start.first_played) {
      const double played_s = static_cast<double>(queue->consumed() - start.consumed_at_first) / format->rate_hz;
      rate = played_s / std::chrono::duration<double>(window_end - *start.first_played).count();
      start_s = std::chrono::duration<double>(*start.first_played - window_start).count();
    }
    const std::uint64_t underrun_frames = queue->underruns() - start.underruns_at_start;
    min_played_rate = std::min(min_played_rate, rate);
    last_start_s = std::max(last_start_s, start_s);
    total_underrun_frames += underrun_frames;
    std::printf("KELVRA_VENUE_OUTPUT index=%zu played_rate=%.3f start_s=%.2f underrun_ms=%.0f\n", output_index++,
                rate, start_s, 1000.0 * static_cast<double>(underrun_frames) / format->rate_hz);
  }
  double cpu_ms = 0.0;
  std::map<std::string, double> by_name;  // for the breakdown on standard error
  {
    std::lock_guard lock(feeder_mutex);
    for (const auto& id : thread_ids()) {
      if (excluded.contains(id)) continue;
      const double used = thread_cpu_ms(id) - (cpu_at_start.contains(id) ? cpu_at_start[id] : 0.0);
      cpu_ms += used;
      by_name[thread_name(id)] += used;
    }
  }
  for (const auto& [name, used] : by_name) std::fprintf(stderr, "cpu %s %.0f ms\n", name.c_str(), used);
  speaking = false;
  feeder.join();
  const VenueState state = venue_state_snapshot(*handle);
  request_venue_stop(*handle);
  handle.reset();

  std::printf("KELVRA_VENUE_BENCH outputs=%zu peak_rss_mb=%.1f cpu_ms_per_output_s=%.2f max_queue_s=%.1f"
              " min_played_rate=%.3f last_start_s=%.2f underrun_frames=%llu\n",
              options.outputs, peak_rss_mb(), cpu_ms / (static_cast<double>(options.outputs) * options.seconds),
              max_queue_s, min_played_rate, last_start_s, static_cast<unsigned long long>(total_underrun_frames));
  std::fprintf(stderr, "phase=%d captured_frames=%llu played_frames=%llu\n", static_cast<int>(state.run_phase),
               static_cast<unsigned long long>(state.captured_frames),
               static_cast<unsigned long long>(state.played_frames));
  return state.run_phase == VenuePhase::Running ? 0 : 1;
}

}  // namespace
}  // namespace kelvra::app::venue

int main(int argc, char** argv) { return kelvra::app::venue::run(kelvra::app::venue::parse(argc, argv)); }
