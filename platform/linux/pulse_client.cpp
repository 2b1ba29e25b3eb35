/*
 * Carries out blocking requests to a PulseAudio server on top of libpulse's asynchronous calls. A
 * request builds a Connection on its own stack, waits for the context to become ready, then starts
 * an operation and turns the main loop until it ends. The callbacks run inside those turns, on the
 * calling thread, and write into the request's local variables through their user pointer. Waiting
 * for the connection and waiting for an operation use the same loop turn, which checks the
 * deadline and the stop. One deadline covers the whole call, connecting included.
 */
#include "platform/linux/pulse_client.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/sample.h>

#include <optional>
#include <stop_token>
#include <type_traits>

#include <fmt/format.h>

#include "base/wait_budget.h"
#include "platform/sound_server_texts.h"

namespace kelvra::platform {
namespace {

using Clock = std::chrono::steady_clock;

Error timed_out() { return make_error(ErrorKind::Timeout, std::string(pulse_no_answer_text)); }
Error stopped() { return make_error(ErrorKind::Closed, std::string(pulse_request_stopped_text)); }

// PA_INVALID_INDEX is the library's mark for no object. As an empty optional it cannot match the
// index of a listed module or sink.
std::optional<std::uint32_t> valid_index(std::uint32_t index) {
  if (index == PA_INVALID_INDEX) return std::nullopt;
  return index;
}

// A std::string must not be built from a null pointer, so null becomes empty text.
std::string text_or_empty(const char* text) { return text ? text : ""; }

PulseProperties properties_of(const pa_proplist* list) {
  PulseProperties properties;
  if (list == nullptr) return properties;
  // The library's cursor: it has to start as null, and the iteration returns null after the last
  // key.
  void* state = nullptr;
  while (const char* key = pa_proplist_iterate(list, &state)) {
    // Binary values have no text form; only texts are of use here.
    if (const char* value = pa_proplist_gets(list, key)) properties.emplace(key, value);
  }
  return properties;
}

// One connection with a main loop of its own; everything ends with it. A
// stop wakes the loop from the stopping thread (pa_mainloop_wakeup may be
// called from any thread), so a wait ends without its deadline.
class Connection {
 public:
  // Under the calling thread's wait budget, if it has one (the start-up's).
  Connection(Clock::time_point deadline, const std::stop_token& stop)
      : wait_(deadline),
        deadline_(wait_.deadline()),
        stop_(stop),
        budget_stop_(wait_.stop()),
        loop_(pa_mainloop_new()) {
    // Without a loop context_ stays null, which connect() reports as an error. That is why
    // connect() must succeed before context() is used.
    if (!loop_) return;
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "kelvra");
    // Registered only now because the callback needs the loop. If the stop was requested earlier,
    // the wake-up runs right here, and connect() then sees the stop itself.
    waking_.emplace(stop_, Wake{loop_});
    budget_waking_.emplace(budget_stop_, Wake{loop_});
  }
  ~Connection() {
    // Before the loop goes: waits for a wake-up under way on another thread.
    waking_.reset();
    budget_waking_.reset();
    if (context_) {
      // The context works through the loop's API, so it is disconnected and released before the
      // loop is freed.
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    if (loop_) pa_mainloop_free(loop_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Status connect(const std::string& server) {
    if (!context_) return fail(ErrorKind::Internal, std::string(pulse_client_failed_text));
    // A stop requested before the call ends it without contacting the server.
    if (stopping()) return fail(stopped());
    // libpulse takes a null address, not an empty one, as the wish for its default server.
    if (pa_context_connect(context_, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) < 0) {
      return fail(pulse_server_error(pa_context_errno(context_)));
    }
    for (;;) {
      // The call above only begins the handshake. The context passes through several good states
      // before READY, so the state is looked at again after each turn; FAILED and TERMINATED are
      // the states that are not good.
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) return {};
      if (!PA_CONTEXT_IS_GOOD(state)) return fail(pulse_server_error(pa_context_errno(context_)));
      if (!iterate()) return fail(wait_over());
    }
  }

  // Runs the loop until the operation is done; the callbacks have then
  // filled in what they were given.
  Status finish(pa_operation* operation) {
    // A null operation means the library refused to send the request, with the reason in the
    // context's error code. Callers can therefore pass in the result of a pa_context call
    // unchecked.
    if (operation == nullptr) return fail(pulse_server_error(pa_context_errno(context_)));
    Status status;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        status = fail(pulse_server_error(pa_context_errno(context_)));
        break;
      }
      if (!iterate()) {
        // After the cancel the library no longer calls back, so the caller's local variables may
        // go out of scope. The server may still carry out the request: a load that timed out can
        // leave its module loaded.
        pa_operation_cancel(operation);
        status = fail(wait_over());
        break;
      }
    }
    // This function takes over the caller's reference; both ways out of the loop pass here, so it
    // is released once.
    pa_operation_unref(operation);
    return status;
  }

  pa_context* context() const { return context_; }
  int last_error() const { return pa_context_errno(context_); }

 private:
  struct Wake {
    pa_mainloop* loop;
    void operator()() const { pa_mainloop_wakeup(loop); }
  };

  // Why the last turn ended the wait.
  Error wait_over() const { return stopping() ? stopped() : timed_out(); }
  bool stopping() const { return stop_.stop_requested() || budget_stop_.stop_requested(); }

  // One turn of the loop, waiting at most until the deadline. False once
  // the deadline has passed or a stop was requested.
  bool iterate() {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
    // Has to be caught before the prepare call, which takes a negative timeout as a wait without
    // limit. The conversion rounds toward zero, so less than one microsecond left also counts as
    // over.
    if (left.count() <= 0) return false;
    if (pa_mainloop_prepare(loop_, static_cast<int>(left.count())) < 0) return false;
    // Looked at once the loop is prepared: a stop from now on finds the
    // wake-up it writes still waiting in the poll.
    if (stopping()) return false;
    if (pa_mainloop_poll(loop_) < 0) return false;
    pa_mainloop_dispatch(loop_);
    return true;
  }

  // Members are initialised in the order declared here, not in that of the constructor's list:
  // wait_ must stay ahead of deadline_ and budget_stop_, which are read from it.
  BudgetedWait wait_;
  Clock::time_point deadline_;
  std::stop_token stop_;
  std::stop_token budget_stop_;
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  // Optional so that they can be created after the loop and be destroyed, in the destructor's
  // body, before it is freed.
  std::optional<std::stop_callback<Wake>> waking_;
  std::optional<std::stop_callback<Wake>> budget_waking_;
};

// What a list callback fills: the entries, or the failure the server
// reported at the end of the list.
template <class T>
struct Listing {
  std::vector<T> entries;
  bool failed = false;
};

// T must be the entry type of the Listing whose address was given as the user pointer; the cast
// cannot check it.
template <class T>
Listing<T>& listing_of(void* user) {
  return *static_cast<Listing<T>*>(user);
}

void on_module(pa_context*, const pa_module_info* info, int end, void* user) {
  auto& listing = listing_of<PulseModule>(user);
  // libpulse calls once per entry with `end` 0, then a last time without an entry: positive at the
  // normal end, negative on a failure.
  if (end < 0) listing.failed = true;
  if (end != 0 || info == nullptr) return;
  listing.entries.push_back({info->index, text_or_empty(info->name), text_or_empty(info->argument)});
}

// Sinks and sources alike; a source also says which sink it monitors.
template <class T, class Info>
void on_device(pa_context*, const Info* info, int end, void* user) {
  auto& listing = listing_of<T>(user);
  if (end < 0) listing.failed = true;
  if (end != 0 || info == nullptr) return;
  // Texts and properties are copied, since `info` is valid only during the callback.
  T device;
  device.index = info->index;
  device.name = text_or_empty(info->name);
  device.description = text_or_empty(info->description);
  device.owner_module = valid_index(info->owner_module);
  device.sample_format = text_or_empty(pa_sample_format_to_string(info->sample_spec.format));
  device.rate_hz = info->sample_spec.rate;
  device.channels = info->sample_spec.channels;
  device.properties = properties_of(info->proplist);
  // PulseSink has no such field, so this statement must not be compiled for sinks.
  if constexpr (std::is_same_v<T, PulseSource>) device.monitor_of_sink = valid_index(info->monitor_of_sink);
  listing.entries.push_back(std::move(device));
}

// `listing` is still empty when the operation is started; the callback fills the same object
// during finish(), so `failed` means something only afterwards.
template <class T>
Status collect(Connection& connection, pa_operation* operation, const Listing<T>& listing) {
  auto finished = connection.finish(operation);
  if (!finished) return finished;
  if (listing.failed) return fail(pulse_server_error(connection.last_error()));
  return {};
}

}  // namespace

Error pulse_server_error(int code) {
  return make_error(ErrorKind::Io, pa_strerror(code), fmt::format("PulseAudio error {}", code));
}

PulseClient::PulseClient(std::string server, std::chrono::milliseconds deadline, std::stop_token stop)
    : server_(std::move(server)), deadline_(deadline), stop_(std::move(stop)) {}

Result<PulseServerState> PulseClient::read_state() const {
  Connection connection(Clock::now() + deadline_, stop_);
  if (auto connected = connection.connect(server_); !connected) return fail(connected.error());
  pa_context* context = connection.context();

  // Each list is finished before the next is requested, so the context's last error belongs to the
  // request being checked.
  Listing<PulseModule> modules;
  if (auto done = collect(connection, pa_context_get_module_info_list(context, on_module, &modules), modules);
      !done) {
    return fail(done.error());
  }
  Listing<PulseSink> sinks;
  if (auto done = collect(connection, pa_context_get_sink_info_list(context, on_device<PulseSink>, &sinks), sinks); !done) {
    return fail(done.error());
  }
  Listing<PulseSource> sources;
  if (auto done = collect(connection, pa_context_get_source_info_list(context, on_device<PulseSource>, &sources), sources);
      !done) {
    return fail(done.error());
  }
  return PulseServerState{std::move(modules.entries), std::move(sinks.entries), std::move(sources.entries)};
}

Result<std::uint32_t> PulseClient::load_module(const std::string& name, const std::string& argument) const {
  Connection connection(Clock::now() + deadline_, stop_);
  if (auto connected = connection.connect(server_); !connected) return fail(connected.error());
  // Starts out invalid, so a load that never reported an index cannot pass for a success.
  std::uint32_t index = PA_INVALID_INDEX;
  const auto on_loaded = [](pa_context*, std::uint32_t loaded, void* user) {
    *static_cast<std::uint32_t*>(user) = loaded;
  };
  auto done = connection.finish(
      pa_context_load_module(connection.context(), name.c_str(), argument.c_str(), on_loaded, &index));
  if (!done) return fail(done.error());
  if (index == PA_INVALID_INDEX) return fail(pulse_server_error(connection.last_error()));
  return index;
}

Result<std::uint32_t> PulseClient::server_cookie() const {
  Connection connection(Clock::now() + deadline_, stop_);
  if (auto connected = connection.connect(server_); !connected) return fail(connected.error());
  // Optional instead of a marker value, because a cookie may be any number, 0 included.
  std::optional<std::uint32_t> cookie;
  const auto on_info = [](pa_context*, const pa_server_info* info, void* user) {
    if (info != nullptr) *static_cast<std::optional<std::uint32_t>*>(user) = info->cookie;
  };
  auto done = connection.finish(pa_context_get_server_info(connection.context(), on_info, &cookie));
  if (!done) return fail(done.error());
  if (!cookie) return fail(pulse_server_error(connection.last_error()));
  return *cookie;
}

Status PulseClient::check_connection() const {
  Connection connection(Clock::now() + deadline_, stop_);
  return connection.connect(server_);
}

Status PulseClient::unload_module(std::uint32_t index) const {
  Connection connection(Clock::now() + deadline_, stop_);
  if (auto connected = connection.connect(server_); !connected) return connected;
  // Counts as failed until the callback delivers a nonzero result.
  int success = 0;
  const auto on_done = [](pa_context*, int result, void* user) { *static_cast<int*>(user) = result; };
  auto done = connection.finish(pa_context_unload_module(connection.context(), index, on_done, &success));
  if (!done) return done;
  if (!success) return fail(pulse_server_error(connection.last_error()));
  return {};
}

}  // namespace kelvra::platform
