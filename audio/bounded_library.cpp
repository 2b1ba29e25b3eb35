/*
 * Keeps the control thread from waiting without limit on the audio library by running calls that
 * may block on a thread per context. A call is queued as a task and waited for until the deadline;
 * its results travel in state that both sides own, so either may finish first. Missing the
 * deadline marks the thread stuck for good, and a cleanup passed with the call releases what it
 * made late. Streams map to their context and contexts to their thread; one without an entry goes
 * straight to the library. The maps and the stuck flag have no lock, so they belong to the control
 * thread.
 */
#include "audio/bounded_library.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <optional>
#include <string>
#include <thread>

#include "audio/server_watch.h"
#include "base/thread_name.h"

namespace kelvra::audio {

// After the quit, what a call under way still gets: enough for one on a
// server that answers, so that it does not run on while the process ends.
constexpr std::chrono::milliseconds quit_grace{200};

// One thread for the calls on one library context. Made, asked and ended on
// the control thread; its tasks run in order.
class CallThread : public std::enable_shared_from_this<CallThread> {
 public:
  static std::shared_ptr<CallThread> start() {
    auto thread = std::make_shared<CallThread>();
    // The thread holds a reference to its own object, so a detached one can still use its queue
    // after the owner has dropped it. That reference goes only when serve returns, which takes a
    // finish().
    thread->thread_ = std::thread([self = thread] {
      set_current_thread_name("kelvra-audio-call");
      self->serve();
    });
    return thread;
  }

  // Runs `call` there and waits until it has returned, the deadline has
  // passed or quit_grace after `quit` is requested. When the call has not
  // returned by then the thread is stuck: `late` runs there once the call
  // returns, and `call` never starts if it had not.
  bool run(std::function<void()> call, std::function<void()> late, std::chrono::steady_clock::time_point deadline,
           const std::stop_token& quit) {
    // Refused without queuing, so neither `call` nor `late` runs and the caller keeps whatever it
    // meant to hand over.
    if (stuck_) return false;
    auto completion = std::make_shared<Completion>();
    post([completion, call = std::move(call), late = std::move(late)] {
      {
        std::lock_guard lock(completion->mutex);
        // Given up before it began: nothing was made, so `late` is skipped as well.
        if (completion->abandoned) return;
        completion->started = true;
      }
      call();
      bool abandoned = false;
      {
        // `done` and `abandoned` are exchanged under one mutex, so exactly one side deals with the
        // result: either run() sees `done` and returns true, or this task sees `abandoned` and
        // calls `late`.
        std::lock_guard lock(completion->mutex);
        completion->done = true;
        abandoned = completion->abandoned;
      }
      completion->changed.notify_all();
      if (abandoned && late) late();
    });
    std::unique_lock lock(completion->mutex);
    const auto returned = [&] { return completion->done; };
    // A stop request ends this wait early, and at once if it came before the call. The result is
    // the predicate's, so a call that returned just at the deadline still counts.
    if (completion->changed.wait_until(lock, quit, deadline, returned)) return true;
    // The second wait takes no stop token, as the requested one would end it immediately. The
    // grace never extends the deadline: with 1.5 s left the call gets 200 ms more, with 50 ms left
    // only those 50 ms.
    if (quit.stop_requested() &&
        completion->changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + quit_grace), returned)) {
      return true;
    }
    completion->abandoned = true;
    // Not cleared when the call returns later; the context stays unusable until its thread is
    // ended.
    stuck_ = true;
    return false;
  }

  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

  // The thread ends once its tasks are done; joined unless it is stuck in
  // the library, where nothing waits for it.
  void finish() {
    {
      std::lock_guard lock(mutex_);
      finishing_ = true;
    }
    wake_.notify_one();
    // Already joined or detached, so a second finish() does no harm.
    if (!thread_.joinable()) return;
    if (stuck_) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }

  bool stuck() const { return stuck_; }

 private:
  // State of one call, shared by the waiting run() and the task, because after a timeout the task
  // still needs it when run() is gone.
  struct Completion {
    std::mutex mutex;
    std::condition_variable_any changed;  // the kind a stop request can wake
    bool started = false;
    bool done = false;
    bool abandoned = false;
  };

  void serve() {
    for (;;) {
      // Declared inside the loop so that a finished task and what it captured are destroyed before
      // the next wait.
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return finishing_ || !tasks_.empty(); });
        // Empty here means finishing: tasks queued before finish() are still run, which the
        // release posted to a stuck thread relies on.
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Run without the lock, so post() and finish() do not block while a task hangs in the
      // library.
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool finishing_ = false;
  bool stuck_ = false;  // control thread only
  std::thread thread_;
};

// The deadline starts out as already passed, so set_deadline must come before the first bounded
// call; otherwise that call gets no waiting time.
BoundedLibrary::BoundedLibrary(CubebApi& library, std::stop_token quit)
    : library_(library), quit_(std::move(quit)), deadline_(std::chrono::steady_clock::now()) {}

BoundedLibrary::~BoundedLibrary() {
  for (auto& [context, thread] : threads_) thread->finish();
}

void BoundedLibrary::set_deadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }

// Null means the context has no thread here, which callers take as leave to call the library
// directly.
std::shared_ptr<CallThread> BoundedLibrary::thread_of(cubeb* context) {
  auto found = threads_.find(context);
  return found == threads_.end() ? nullptr : found->second;
}

std::shared_ptr<CallThread> BoundedLibrary::thread_of(cubeb_stream* stream) {
  auto found = stream_contexts_.find(stream);
  return found == stream_contexts_.end() ? nullptr : thread_of(found->second);
}

// Also forgets the context's streams; a later context at the same address could otherwise be taken
// for theirs.
void BoundedLibrary::end_thread(cubeb* context) {
  auto found = threads_.find(context);
  if (found == threads_.end()) return;
  found->second->finish();
  threads_.erase(found);
  std::erase_if(stream_contexts_, [context](const auto& entry) { return entry.second == context; });
}

bool BoundedLibrary::stuck(cubeb* context) {
  auto thread = thread_of(context);
  return thread && thread->stuck();
}

bool BoundedLibrary::stuck(cubeb_stream* stream) {
  auto thread = thread_of(stream);
  return thread && thread->stuck();
}

// With no late call to wait for, `release` runs right here, before this returns; otherwise it is
// queued and may run long after.
void BoundedLibrary::after_late_call(cubeb_stream* stream, std::function<void(CubebApi&)> release) {
  auto thread = thread_of(stream);
  if (!thread || !thread->stuck()) {
    release(library_);
    return;
  }
  // The thread's tasks run in order: this one once the late call is over.
  CubebApi* library = &library_;
  thread->post([library, release = std::move(release)] { release(*library); });
}

void BoundedLibrary::retire(cubeb* context, std::function<void(CubebApi&)> release) {
  auto thread = thread_of(context);
  if (!thread) {
    release(library_);
    return;
  }
  CubebApi* library = &library_;
  auto task = [library, release = std::move(release)] { release(*library); };
  if (thread->stuck()) {
    // run() would refuse a stuck thread, so the release is queued behind the late call. end_thread
    // then detaches the thread, which empties its queue before it ends.
    thread->post(std::move(task));
  } else {
    static_cast<void>(thread->run(std::move(task), nullptr, deadline_, quit_));
  }
  end_thread(context);
}

int BoundedLibrary::init(cubeb** context, const char* context_name, const char* backend_name) {
  *context = nullptr;
  auto thread = CallThread::start();
  // Result and context live in shared state rather than in the caller's variables, which may be
  // gone when a late call writes them. The names are copied for the same reason.
  auto made = std::make_shared<std::pair<int, cubeb*>>(CUBEB_ERROR, nullptr);
  CubebApi* library = &library_;
  const bool ended = thread->run(
      [library, made, name = std::string(context_name), backend = std::string(backend_name ? backend_name : "")] {
        made->first = library->init(&made->second, name.c_str(), backend.empty() ? nullptr : backend.c_str());
      },
      [library, made] {
        if (made->first == CUBEB_OK) library->destroy(made->second);
      },
      deadline_, quit_);
  // `ended` is tested first: after a timeout the call thread may still be writing `made`, so it
  // must not be read here. finish() then joins after a failed init and detaches after a late one.
  if (!ended || made->first != CUBEB_OK) {
    thread->finish();
    return ended ? made->first : CUBEB_ERROR;
  }
  *context = made->second;
  threads_[made->second] = std::move(thread);
  return CUBEB_OK;
}

void BoundedLibrary::destroy(cubeb* context) {
  auto thread = thread_of(context);
  if (!thread) {
    library_.destroy(context);
    return;
  }
  // A stuck context is left as it is: the library may still be inside it.
  if (!thread->stuck()) {
    CubebApi* library = &library_;
    static_cast<void>(thread->run([library, context] { library->destroy(context); }, nullptr, deadline_, quit_));
  }
  end_thread(context);
}

const char* BoundedLibrary::get_backend_id(cubeb* context) { return library_.get_backend_id(context); }

int BoundedLibrary::enumerate_devices(cubeb* context, cubeb_device_type type, cubeb_device_collection* collection) {
  auto thread = thread_of(context);
  if (!thread) return library_.enumerate_devices(context, type, collection);
  // The listing is filled in shared state and copied out only after a call that ended in time; one
  // that arrives late is freed by the second function on the call thread.
  auto listed = std::make_shared<std::pair<int, cubeb_device_collection>>(CUBEB_ERROR, cubeb_device_collection{});
  CubebApi* library = &library_;
  const bool ended = thread->run(
      [library, context, type, listed] { listed->first = library->enumerate_devices(context, type, &listed->second); },
      [library, context, listed] {
        if (listed->first == CUBEB_OK) library->device_collection_destroy(context, &listed->second);
      },
      deadline_, quit_);
  if (!ended) return CUBEB_ERROR;
  *collection = listed->second;
  return listed->first;
}

int BoundedLibrary::device_collection_destroy(cubeb* context, cubeb_device_collection* collection) {
  return library_.device_collection_destroy(context, collection);
}

// Runs on the control thread itself, so the stuck check is what keeps it out of a library that may
// still be busy with this context.
int BoundedLibrary::get_preferred_sample_rate(cubeb* context, std::uint32_t* rate) {
  if (stuck(context)) return CUBEB_ERROR;
  return library_.get_preferred_sample_rate(context, rate);
}

int BoundedLibrary::get_min_latency(cubeb* context, cubeb_stream_params* params, std::uint32_t* latency_frames) {
  if (stuck(context)) return CUBEB_ERROR;
  return library_.get_min_latency(context, params, latency_frames);
}

int BoundedLibrary::stream_init(cubeb* context, cubeb_stream** stream, const char* stream_name,
                                const char* restore_key, cubeb_devid input_device, cubeb_stream_params* input_params,
                                cubeb_devid output_device, cubeb_stream_params* output_params,
                                std::uint32_t latency_frames, cubeb_data_callback data_callback,
                                cubeb_state_callback state_callback, void* user_ptr) {
  *stream = nullptr;
  auto thread = thread_of(context);
  if (!thread) {
    return library_.stream_init(context, stream, stream_name, restore_key, input_device, input_params, output_device,
                                output_params, latency_frames, data_callback, state_callback, user_ptr);
  }
  // Owns copies of what the caller passed by pointer, since a late opening may read them after
  // this method has returned. The optionals keep null apart from a given value; `stream_name` has
  // no such case and must not be null. `user_ptr` is passed on as it is, so its target must
  // outlive a late opening too.
  struct Opening {
    int result = CUBEB_ERROR;
    cubeb_stream* stream = nullptr;
    std::optional<cubeb_stream_params> input;
    std::optional<cubeb_stream_params> output;
    std::string name;
    std::optional<std::string> restore_key;
  };
  auto opening = std::make_shared<Opening>();
  if (input_params != nullptr) opening->input = *input_params;
  if (output_params != nullptr) opening->output = *output_params;
  opening->name = stream_name;
  if (restore_key != nullptr) opening->restore_key = restore_key;
  CubebApi* library = &library_;
  // The device handles belong to a listing that the control thread holds
  // until this returns; the library has read them before it waits.
  const bool ended = thread->run(
      [library, context, opening, input_device, output_device, latency_frames, data_callback, state_callback,
       user_ptr] {
        opening->result = library->stream_init(
            context, &opening->stream, opening->name.c_str(),
            opening->restore_key ? opening->restore_key->c_str() : nullptr, input_device, opening->input ? &*opening->input : nullptr,
            output_device, opening->output ? &*opening->output : nullptr, latency_frames, data_callback,
            state_callback, user_ptr);
      },
      [library, opening] {
        if (opening->result == CUBEB_OK) library->stream_destroy(opening->stream);
      },
      deadline_, quit_);
  if (!ended) return CUBEB_ERROR;
  if (opening->result == CUBEB_OK) {
    *stream = opening->stream;
    // Entered only on success, so a failed or late opening leaves no stream behind in the map.
    stream_contexts_[opening->stream] = context;
  }
  return opening->result;
}

int BoundedLibrary::stream_start(cubeb_stream* stream) {
  auto thread = thread_of(stream);
  if (!thread) return library_.stream_start(stream);
  // Shared because a late stream_start still writes it. After a timeout it is not read, and the
  // caller gets CUBEB_ERROR.
  auto result = std::make_shared<int>(CUBEB_ERROR);
  CubebApi* library = &library_;
  if (!thread->run([library, stream, result] { *result = library->stream_start(stream); }, nullptr, deadline_, quit_)) {
    return CUBEB_ERROR;
  }
  return *result;
}

int BoundedLibrary::stream_stop(cubeb_stream* stream) {
  auto thread = thread_of(stream);
  if (!thread) return library_.stream_stop(stream);
  auto result = std::make_shared<int>(CUBEB_ERROR);
  CubebApi* library = &library_;
  // A stop that timed out may still take effect later on the call thread, so CUBEB_ERROR does not
  // mean the stream is still running.
  if (!thread->run([library, stream, result] { *result = library->stream_stop(stream); }, nullptr, deadline_, quit_)) {
    return CUBEB_ERROR;
  }
  return *result;
}

void BoundedLibrary::stream_destroy(cubeb_stream* stream) {
  auto thread = thread_of(stream);
  if (!thread) {
    library_.stream_destroy(stream);
    return;
  }
  CubebApi* library = &library_;
  // A stream whose destruction outlived the deadline stays known as stuck.
  if (thread->run([library, stream] { library->stream_destroy(stream); }, nullptr, deadline_, quit_)) {
    stream_contexts_.erase(stream);
  }
}

int BoundedLibrary::stream_get_latency(cubeb_stream* stream, std::uint32_t* latency_frames) {
  // A stream without an entry counts as not stuck and is asked directly.
  if (stuck(stream)) return CUBEB_ERROR;
  return library_.stream_get_latency(stream, latency_frames);
}

int BoundedLibrary::stream_register_device_changed_callback(cubeb_stream* stream,
                                                            cubeb_device_changed_callback callback) {
  return library_.stream_register_device_changed_callback(stream, callback);
}

std::unique_ptr<ServerWatch> BoundedLibrary::watch_server(const std::string& backend_id, std::stop_token quit) {
  return library_.watch_server(backend_id, std::move(quit));
}

}  // namespace kelvra::audio
