/*
 * Hands the process one shared audio controller, started on first demand, and lists devices
 * through it. Callers go through controller(), which returns the kept controller or runs the
 * starter under the lock. The starter of the process-wide registry reads the quit token when it
 * runs, so a token set after a successful start no longer reaches that controller. The listing
 * functions ask the registry first and pass its error on.
 */
#include "audio-routing/audio_controller_registry.h"

#include <chrono>
#include <thread>

#include "audio-routing/routing_failure_texts.h"
#include "base/wait_budget.h"

namespace kelvra::audio_routing {

AudioControllerRegistry::AudioControllerRegistry(ControllerStarter starter) : starter_(std::move(starter)) {}

namespace {

// Takes the lock within the calling thread's wait budget, if it has one:
// another thread may hold it while it starts a controller on a server that
// does not answer. (Tried again every few milliseconds rather than with a
// timed lock, whose clock-based wait the thread sanitizer cannot follow.)
bool lock_within_budget(std::unique_lock<std::mutex>& lock) {
  // The latest possible time point adds no deadline of its own, which leaves the thread's budget
  // as the only limit.
  const BudgetedWait wait(std::chrono::steady_clock::time_point::max());
  if (!wait.budgeted()) {
    lock.lock();
    return true;
  }
  constexpr auto retry = std::chrono::milliseconds(5);
  // The lock is tried before the budget is looked at, so a free lock is taken even when the budget
  // is already spent.
  while (!lock.try_lock()) {
    if (wait.over()) return false;
    std::this_thread::sleep_for(retry);
  }
  return true;
}

}  // namespace

Result<std::shared_ptr<audio::AudioController>> AudioControllerRegistry::controller() {
  // Created unlocked, since the helper does the locking; it then unlocks on every return below,
  // and does nothing on a timeout, when it does not own the mutex.
  std::unique_lock lock(mutex_, std::defer_lock);
  if (!lock_within_budget(lock)) {
    return fail(ErrorKind::Timeout, "the sound server did not answer in time");
  }
  if (damaged_) return fail(ErrorKind::Internal, std::string(controller_registry_poisoned_text));
  if (controller_) return controller_;
  try {
    auto started = starter_();
    if (!started) return fail(started.error());
    controller_ = std::move(started).value();
    return controller_;
  } catch (...) {
    // An exception is remembered, unlike a failed result: damaged_ is not reset, so later calls
    // stop at the check above without running the starter.
    damaged_ = true;
    return fail(ErrorKind::Internal, std::string(controller_registry_poisoned_text));
  }
}

namespace {

// Assigning a stop_token in one thread while another copies it is a data race, so both go through
// this mutex.
struct ProcessQuit {
  std::mutex mutex;
  std::stop_token token;
};
// Not freed, so it is still there if a controller starts while static objects are being destroyed.
ProcessQuit& process_quit() {
  static auto* quit = new ProcessQuit;
  return *quit;
}

}  // namespace

void set_process_audio_quit(std::stop_token quit) {
  ProcessQuit& process = process_quit();
  std::lock_guard lock(process.mutex);
  process.token = std::move(quit);
}

AudioControllerRegistry& process_audio_controllers() {
  // Deliberately never destroyed: the control thread may serve requests
  // until the process ends.
  static auto* registry = new AudioControllerRegistry([] {
    // Copied in a block of its own, so that the lock is released before the start, which can take
    // long. If no token was set, this one never reports a stop.
    std::stop_token quit;
    {
      ProcessQuit& process = process_quit();
      std::lock_guard lock(process.mutex);
      quit = process.token;
    }
    return audio::spawn_audio_controller(audio::CubebApi::system(), Environment::system(), std::move(quit));
  });
  return *registry;
}

Result<std::shared_ptr<audio::AudioController>> shared_audio_controller() {
  return process_audio_controllers().controller();
}

Result<std::vector<audio::AudioDevice>> list_devices_for(AudioControllerRegistry& registry, bool input) {
  auto controller = registry.controller();
  if (!controller) return fail(controller.error());
  return audio::list_devices(*controller, input ? audio::StreamDirection::Input : audio::StreamDirection::Output);
}

Result<std::vector<audio::AudioDevice>> list_devices_for(bool input) {
  return list_devices_for(process_audio_controllers(), input);
}

Result<std::vector<audio::AudioDevice>> list_audio_endpoints(AudioControllerRegistry& registry) {
  auto endpoints = list_devices_for(registry, true);
  if (!endpoints) return endpoints;
  auto outputs = list_devices_for(registry, false);
  if (!outputs) return outputs;
  endpoints->insert(endpoints->end(), std::make_move_iterator(outputs->begin()),
                    std::make_move_iterator(outputs->end()));
  return endpoints;
}

Result<std::vector<audio::AudioDevice>> list_audio_endpoints() {
  return list_audio_endpoints(process_audio_controllers());
}

}  // namespace kelvra::audio_routing
