#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "audio/audio_controller.h"
#include "audio/audio_device.h"
#include "base/result.h"

namespace kelvra::audio_routing {

using ControllerStarter = std::function<Result<std::shared_ptr<audio::AudioController>>()>;

// Holds the one audio controller of the process: started on first use, kept
// from then on (never emptied, never stopped before exit). A failed start
// leaves it empty so the next call tries again. Thread-safe; the lock is held
// while a controller starts, so two first calls never start two.
class AudioControllerRegistry {
 public:
  explicit AudioControllerRegistry(ControllerStarter starter);

  // The controller, or the start's failure text, or "audio controller
  // registry poisoned" once a start ended abnormally under the lock. Within
  // the calling thread's wait budget (base/wait_budget.h), also while
  // another thread starts one: Timeout once it is spent.
  Result<std::shared_ptr<audio::AudioController>> controller();

 private:
  ControllerStarter starter_;
  std::mutex mutex_;
  bool damaged_ = false;
  std::shared_ptr<audio::AudioController> controller_;
};

// The process-wide registry, starting the real audio library.
AudioControllerRegistry& process_audio_controllers();
// The program's quit, for the controller the process-wide registry starts
// (spawn_audio_controller): given before it starts one.
void set_process_audio_quit(std::stop_token quit);

Result<std::shared_ptr<audio::AudioController>> shared_audio_controller();

// The device records of inputs (true) or outputs (false), in the library's order.
Result<std::vector<audio::AudioDevice>> list_devices_for(bool input);
Result<std::vector<audio::AudioDevice>> list_devices_for(AudioControllerRegistry& registry, bool input);

// Every endpoint, inputs first, then outputs, unfiltered; the first failure
// (controller or listing) is the result.
Result<std::vector<audio::AudioDevice>> list_audio_endpoints();
Result<std::vector<audio::AudioDevice>> list_audio_endpoints(AudioControllerRegistry& registry);

}  // namespace kelvra::audio_routing
