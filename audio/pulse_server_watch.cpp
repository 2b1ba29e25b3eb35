#include "audio/pulse_server_watch.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <unordered_map>
#include <vector>

#include "audio/pulse_loop.h"

namespace kelvra::audio {

namespace {

constexpr const char* watch_client_name = "Kelvra device watch";
constexpr const char* watch_thread_name = "kelvra-pulse";

class PulseServerWatch final : public ServerWatch {
 public:
  explicit PulseServerWatch(std::stop_token quit) : quit_(std::move(quit)) {}

  ~PulseServerWatch() override {
    // Taken out before the loop's lock is held anywhere here: its callback
    // takes it, and going waits for a callback under way.
    on_quit_.reset();
    // No callback runs once the loop has stopped.
    client_.stop();
    for (PendingLookup& pending : lookups_) {
      pa_operation_cancel(pending.operation);
      pa_operation_unref(pending.operation);
    }
    lookups_.clear();
    if (probe_ != nullptr) {
      pa_operation_cancel(probe_);
      pa_operation_unref(probe_);
    }
  }

  PulseServerWatch(const PulseServerWatch&) = delete;
  PulseServerWatch& operator=(const PulseServerWatch&) = delete;

  bool connect() {
    if (client_.loop() == nullptr) return false;
    // Wakes the connection's or a health question's wait, which then ends.
    on_quit_.emplace(quit_, [loop = client_.loop()] {
      LoopLock lock(loop);
      pa_threaded_mainloop_signal(loop, 0);
    });
    if (!client_.open(watch_client_name, watch_thread_name, &PulseServerWatch::on_state, &PulseServerWatch::on_event,
                      this, quit_)) {
      return false;
    }
    LoopLock lock(client_.loop());
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE);
    return wait_for(pa_context_subscribe(client_.context(), mask, &PulseServerWatch::on_success, this)) == Answer::Done;
  }

  ServerHealth health() override {
    LoopLock lock(client_.loop());
    if (lost_) return ServerHealth::Lost;
    if (probe_ != nullptr) {
      if (pa_operation_get_state(probe_) == PA_OPERATION_RUNNING) return ServerHealth::Silent;
      pa_operation_unref(probe_);
      probe_ = nullptr;
    }
    server_answered_ = false;
    probe_ = pa_context_get_server_info(client_.context(), &PulseServerWatch::on_server_info, this);
    if (probe_ == nullptr) return ServerHealth::Lost;
    // An unanswered question stays out, so the next call sees at once
    // whether the server has answered it since.
    if (!await(probe_)) return lost_ ? ServerHealth::Lost : ServerHealth::Silent;
    pa_operation_unref(probe_);
    probe_ = nullptr;
    if (lost_) return ServerHealth::Lost;
    // libpulse ends a request that timed out as answered, without the info.
    return server_answered_ ? ServerHealth::Answering : ServerHealth::Silent;
  }

  void follow(std::uint64_t stream_id, StreamDirection direction, const std::string& device_id,
              StateCallbackState target) override {
    LoopLock lock(client_.loop());
    const pa_subscription_event_type_t facility =
        direction == StreamDirection::Output ? PA_SUBSCRIPTION_EVENT_SINK : PA_SUBSCRIPTION_EVENT_SOURCE;
    followed_[stream_id] = Followed{facility, PA_INVALID_INDEX, std::move(target)};
    prune_lookups();
    // The device's index comes in the reply, which the server sends before
    // any later removal of that device. Not waited for: the control thread
    // does not wait on the server here.
    auto lookup = std::make_unique<Lookup>(Lookup{this, stream_id});
    pa_context* context = client_.context();
    pa_operation* operation =
        direction == StreamDirection::Output
            ? pa_context_get_sink_info_by_name(context, device_id.c_str(), &PulseServerWatch::on_sink, lookup.get())
            : pa_context_get_source_info_by_name(context, device_id.c_str(), &PulseServerWatch::on_source,
                                                 lookup.get());
    // A lost connection fails the stream by itself, a silent server is found
    // by the next health check.
    if (operation != nullptr) lookups_.push_back(PendingLookup{operation, std::move(lookup)});
  }

  void forget(std::uint64_t stream_id) override {
    LoopLock lock(client_.loop());
    followed_.erase(stream_id);
  }

 private:
  struct Followed {
    pa_subscription_event_type_t facility;
    std::uint32_t index;
    StateCallbackState target;
  };
  // One device lookup of follow(), kept until its answer or the end.
  struct Lookup {
    PulseServerWatch* watch;
    std::uint64_t stream_id;
    bool found = false;
  };
  struct PendingLookup {
    pa_operation* operation;
    std::unique_ptr<Lookup> lookup;
  };

  // Under the loop's lock: drops the lookups that are over.
  void prune_lookups() {
    std::erase_if(lookups_, [](PendingLookup& pending) {
      if (pa_operation_get_state(pending.operation) == PA_OPERATION_RUNNING) return false;
      pa_operation_unref(pending.operation);
      return true;
    });
  }

  enum class Answer { Done, Failed, Late };

  // Waits with the loop's lock held until the operation has ended, the
  // connection is lost or the deadline has passed; true when it has ended.
  bool await(pa_operation* operation) {
    return await_operation(client_.loop(), client_.context(), operation, lost_, quit_);
  }

  // Runs the operation to its end, or cancels it at the deadline, so that
  // none of its callbacks can come once this returns. Failed when it could
  // not be sent or the connection went down meanwhile.
  Answer wait_for(pa_operation* operation) {
    if (operation == nullptr) return Answer::Failed;
    const bool ended = await(operation);
    if (!ended) pa_operation_cancel(operation);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    if (!ended) return Answer::Late;
    return done && !lost_ ? Answer::Done : Answer::Failed;
  }

  // The rest run on the loop's thread, with its lock held.
  static void on_state(pa_context* context, void* user) {
    auto* watch = static_cast<PulseServerWatch*>(user);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) watch->lost_ = true;
    pa_threaded_mainloop_signal(watch->client_.loop(), 0);
  }

  static void on_success(pa_context*, int, void* user) {
    pa_threaded_mainloop_signal(static_cast<PulseServerWatch*>(user)->client_.loop(), 0);
  }

  static void on_server_info(pa_context*, const pa_server_info* info, void* user) {
    auto* watch = static_cast<PulseServerWatch*>(user);
    // libpulse ends an unanswered request with no info.
    watch->server_answered_ = info != nullptr;
    pa_threaded_mainloop_signal(watch->client_.loop(), 0);
  }

  template <class Info>
  static void on_device(pa_context* context, const Info* info, int end, void* user) {
    auto* lookup = static_cast<Lookup*>(user);
    PulseServerWatch& watch = *lookup->watch;
    if (end == 0) {
      if (info == nullptr) return;
      lookup->found = true;
      if (auto found = watch.followed_.find(lookup->stream_id); found != watch.followed_.end()) {
        found->second.index = info->index;
      }
      return;
    }
    // The end of the answer; without an entry the device is already gone.
    // A request that was never answered says nothing about the device.
    const bool unanswered = end < 0 && pa_context_errno(context) == PA_ERR_TIMEOUT;
    if (!lookup->found && !unanswered) watch.device_left(lookup->stream_id);
    pa_threaded_mainloop_signal(watch.client_.loop(), 0);
  }
  static void on_sink(pa_context* context, const pa_sink_info* info, int end, void* user) {
    on_device(context, info, end, user);
  }
  static void on_source(pa_context* context, const pa_source_info* info, int end, void* user) {
    on_device(context, info, end, user);
  }

  static void on_event(pa_context*, pa_subscription_event_type_t event, std::uint32_t index, void* user) {
    auto* watch = static_cast<PulseServerWatch*>(user);
    if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_REMOVE) return;
    const auto facility = static_cast<pa_subscription_event_type_t>(event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK);
    for (auto& [stream_id, followed] : watch->followed_) {
      if (followed.facility == facility && followed.index == index) device_changed_callback(followed.target);
    }
  }

  void device_left(std::uint64_t stream_id) {
    if (auto found = followed_.find(stream_id); found != followed_.end()) device_changed_callback(found->second.target);
  }

  PulseClient client_;
  std::stop_token quit_;
  std::optional<std::stop_callback<std::function<void()>>> on_quit_;
  // Written by the loop's thread, read under its lock or from a wait.
  std::atomic<bool> lost_{false};
  std::unordered_map<std::uint64_t, Followed> followed_;  // under the loop's lock
  std::vector<PendingLookup> lookups_;  // under the loop's lock
  pa_operation* probe_ = nullptr;       // the last health question, while unanswered
  bool server_answered_ = false;   // under the loop's lock
};

}  // namespace

std::unique_ptr<ServerWatch> connect_pulse_server_watch(std::stop_token quit) {
  auto watch = std::make_unique<PulseServerWatch>(std::move(quit));
  if (!watch->connect()) return nullptr;
  return watch;
}

}  // namespace kelvra::audio
