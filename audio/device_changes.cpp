#include "audio/device_changes.h"

#include <pulse/pulseaudio.h>

#include <atomic>

#include "audio/pulse_loop.h"

namespace kelvra::audio {

namespace {

constexpr const char* client_name = "Kelvra device changes";
constexpr const char* thread_name = "kelvra-devices";

class PulseDeviceChanges final : public DeviceChanges {
 public:
  PulseDeviceChanges() = default;
  PulseDeviceChanges(const PulseDeviceChanges&) = delete;
  PulseDeviceChanges& operator=(const PulseDeviceChanges&) = delete;

  bool connect(const std::stop_token& quit) {
    if (!client_.open(client_name, thread_name, &PulseDeviceChanges::on_state, &PulseDeviceChanges::on_event, this,
                      quit)) {
      return false;
    }
    LoopLock lock(client_.loop());
    return subscribe(quit);
  }

  std::optional<std::uint64_t> count() const override {
    if (lost_.load()) return std::nullopt;
    return changes_.load();
  }

 private:
  // With the loop's lock held. Sinks and sources come and go; the server's
  // events move the defaults; cards change profiles and ports.
  bool subscribe(const std::stop_token& quit) {
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                          PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_CARD);
    pa_operation* operation = pa_context_subscribe(client_.context(), mask, &PulseDeviceChanges::on_subscribed, this);
    if (operation == nullptr) return false;
    if (!await_operation(client_.loop(), client_.context(), operation, lost_, quit)) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return subscribed_ && !lost_.load();
  }

  // The rest run on the loop's thread, with its lock held.
  static void on_state(pa_context* context, void* user) {
    auto* watch = static_cast<PulseDeviceChanges*>(user);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) watch->lost_.store(true);
    pa_threaded_mainloop_signal(watch->client_.loop(), 0);
  }

  static void on_subscribed(pa_context*, int success, void* user) {
    auto* watch = static_cast<PulseDeviceChanges*>(user);
    watch->subscribed_ = success != 0;
    pa_threaded_mainloop_signal(watch->client_.loop(), 0);
  }

  static void on_event(pa_context*, pa_subscription_event_type_t event, std::uint32_t, void* user) {
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // A sink's or source's own change events come with every volume step
    // and every start and pause of a stream on it; what a listing shows
    // (names, rates, channels) changes only by a device coming or going.
    const bool device = facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE;
    if (device && type == PA_SUBSCRIPTION_EVENT_CHANGE) return;
    static_cast<PulseDeviceChanges*>(user)->changes_.fetch_add(1);
  }

  bool subscribed_ = false;  // under the loop's lock
  std::atomic<bool> lost_{false};
  std::atomic<std::uint64_t> changes_{0};
  // Last, so that it goes first: no callback runs once it has stopped the
  // loop.
  PulseClient client_;
};

}  // namespace

std::shared_ptr<DeviceChanges> watch_pulse_device_changes(const std::stop_token& quit) {
  auto watch = std::make_shared<PulseDeviceChanges>();
  if (!watch->connect(quit)) return nullptr;
  return watch;
}

bool device_list_current(const DeviceChanges* changes, std::optional<std::uint64_t> seen) {
  if (changes == nullptr || !seen) return false;
  return changes->count() == seen;
}

}  // namespace kelvra::audio
