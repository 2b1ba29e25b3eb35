/*
 * Plays the cubeb library and the server watch for tests: it lists devices from preset fields,
 * records each stream that is opened, and lets a test drive the recorded callbacks by hand. init
 * hands out the object itself as the context, and stream_init hands out a position in streams_
 * that later stream calls turn back into the record. One mutex guards the counters, the stream
 * list and the state of the watches. The device lists and several preset results are read outside
 * it, so a test sets them before the calls that use them.
 */
#include "audio/tests/fake_cubeb.h"

#include <algorithm>
#include <cstring>

#include "audio/server_watch.h"

namespace kelvra::audio::testing {

namespace {

// Allocated by strdup, so device_collection_destroy must release it with free. Absent text stays
// null, which keeps it apart from an empty string.
char* copy_text(const std::optional<std::string>& text) { return text ? strdup(text->c_str()) : nullptr; }

// Stream handles are indexes + 1 into the recorded list.
cubeb_stream* handle_of(std::size_t index) { return reinterpret_cast<cubeb_stream*>(index + 1); }
// The offset keeps the first stream's handle from being null: position 0 travels as 1 and comes
// back as 0.
std::size_t index_of(cubeb_stream* stream) { return reinterpret_cast<std::uintptr_t>(stream) - 1; }

}  // namespace

// A watch remembers the server generation it was made in. If that was 3 and lose_server moves the
// fake to 4, this watch reports Lost from then on, while one made afterwards starts healthy. It
// holds a plain reference, so the fake must outlive it.
class FakeCubeb::Watch final : public ServerWatch {
 public:
  Watch(FakeCubeb& fake, int generation) : fake_(fake), generation_(generation) {}
  ~Watch() override {
    std::lock_guard lock(fake_.mutex_);
    fake_.followed_.clear();
  }
  ServerHealth health() override {
    std::lock_guard lock(fake_.mutex_);
    // Checked before silence, so a lost server reads as Lost even while it is also silent.
    if (generation_ != fake_.server_generation_) return ServerHealth::Lost;
    return fake_.server_silent_ ? ServerHealth::Silent : ServerHealth::Answering;
  }
  void follow(std::uint64_t stream_id, StreamDirection, const std::string&, StateCallbackState target) override {
    std::lock_guard lock(fake_.mutex_);
    // The list keeps the order of the calls for followed_streams; the map holds the target that
    // device_leaves reports to. Following an id twice lists it twice but keeps only the newer
    // target.
    fake_.followed_.push_back(stream_id);
    fake_.follow_targets_[stream_id] = std::move(target);
  }
  void forget(std::uint64_t stream_id) override {
    std::lock_guard lock(fake_.mutex_);
    std::erase(fake_.followed_, stream_id);
    fake_.follow_targets_.erase(stream_id);
  }

 private:
  FakeCubeb& fake_;
  int generation_;
};

std::unique_ptr<ServerWatch> FakeCubeb::watch_server(const std::string&, std::stop_token) {
  if (!server_watch) return nullptr;
  std::lock_guard lock(mutex_);
  return std::make_unique<Watch>(*this, server_generation_);
}

void FakeCubeb::hold_enumerations(bool held) {
  {
    std::lock_guard lock(mutex_);
    enumerations_held_ = held;
  }
  // The flag changed under the mutex, so a waiting enumeration can't miss it; notifying after the
  // unlock lets the woken thread take the mutex at once.
  released_.notify_all();
}

int FakeCubeb::enumerations_inside() const {
  std::lock_guard lock(mutex_);
  return enumerations_inside_;
}

void FakeCubeb::silence_server(bool silent) {
  std::lock_guard lock(mutex_);
  server_silent_ = silent;
}

void FakeCubeb::lose_server() {
  std::lock_guard lock(mutex_);
  ++server_generation_;
}

int FakeCubeb::contexts_created() const {
  std::lock_guard lock(mutex_);
  return contexts_created_;
}

int FakeCubeb::latency_queries() const {
  std::lock_guard lock(mutex_);
  return latency_queries_;
}

// False means the stream isn't followed. The callback runs with the mutex held, which keeps forget
// from removing the target meanwhile, so what runs there must not wait on another call into this
// fake.
bool FakeCubeb::device_leaves(std::uint64_t stream_id) {
  std::lock_guard lock(mutex_);
  const auto target = follow_targets_.find(stream_id);
  if (target == follow_targets_.end()) return false;
  device_changed_callback(target->second);
  return true;
}

std::vector<std::uint64_t> FakeCubeb::followed_streams() const {
  std::lock_guard lock(mutex_);
  return followed_;
}

std::vector<std::shared_ptr<FakeCubeb::Stream>> FakeCubeb::streams() const {
  std::lock_guard lock(mutex_);
  return streams_;
}

std::shared_ptr<FakeCubeb::Stream> FakeCubeb::last_stream() const {
  std::lock_guard lock(mutex_);
  return streams_.empty() ? nullptr : streams_.back();
}

// Destroyed streams stay in the list, since handles are positions in it, so the live ones are
// those not flagged.
int FakeCubeb::live_streams() const {
  std::lock_guard lock(mutex_);
  int live = 0;
  for (const auto& stream : streams_) live += stream->destroyed ? 0 : 1;
  return live;
}

int FakeCubeb::open_collections() const {
  std::lock_guard lock(mutex_);
  return collections_;
}

int FakeCubeb::enumerations(cubeb_device_type type) const {
  std::lock_guard lock(mutex_);
  return type == CUBEB_DEVICE_TYPE_INPUT ? input_enumerations_ : output_enumerations_;
}

bool FakeCubeb::context_alive() const {
  std::lock_guard lock(mutex_);
  return context_count_ > 0;
}

// Takes the place of cubeb's audio thread: the callback runs on the calling thread, without the
// mutex, with a null stream and no input. Its return value is passed back, so a test can see a
// callback that delivers fewer frames than asked.
long FakeCubeb::play(Stream& stream, float* output, long frames) {
  return stream.data_callback(nullptr, stream.user, nullptr, output, frames);
}

long FakeCubeb::record(Stream& stream, const float* input, long frames) {
  return stream.data_callback(nullptr, stream.user, input, nullptr, frames);
}

void FakeCubeb::report(Stream& stream, cubeb_state state) { stream.state_callback(nullptr, stream.user, state); }

int FakeCubeb::init(cubeb** context, const char*, const char* backend_name) {
  std::lock_guard lock(mutex_);
  // Noted before the result is checked, so a test can see which backend a failed init asked for.
  asked_backend_ = backend_name == nullptr ? "" : backend_name;
  if (init_result != CUBEB_OK) return init_result;
  // This count falls again in destroy, while contexts_created_ only grows and so shows reconnects.
  ++context_count_;
  ++contexts_created_;
  *context = reinterpret_cast<cubeb*>(this);
  return CUBEB_OK;
}

void FakeCubeb::destroy(cubeb*) {
  std::lock_guard lock(mutex_);
  --context_count_;
}

const char* FakeCubeb::get_backend_id(cubeb*) { return backend.c_str(); }

std::string FakeCubeb::asked_backend() const {
  std::lock_guard lock(mutex_);
  return asked_backend_;
}

int FakeCubeb::enumerate_devices(cubeb*, cubeb_device_type type, cubeb_device_collection* collection) {
  {
    std::unique_lock lock(mutex_);
    // Counted on entry, so enumerations that fail or are still held count too.
    ++(type == CUBEB_DEVICE_TYPE_INPUT ? input_enumerations_ : output_enumerations_);
    // Works once: the flag is cleared right after, so the next enumeration runs in the new
    // generation undisturbed.
    if (lose_server_while_enumerating) ++server_generation_;
    lose_server_while_enumerating = false;
    ++enumerations_inside_;
    // Waiting releases the mutex, so a test can still read enumerations_inside and lift the hold.
    released_.wait(lock, [&] { return !enumerations_held_; });
  }
  // list_devices takes the mutex itself, so the lock above has to be gone by now.
  const int result = list_devices(type, collection);
  std::lock_guard lock(mutex_);
  --enumerations_inside_;
  return result;
}

int FakeCubeb::list_devices(cubeb_device_type type, cubeb_device_collection* collection) {
  // A failure leaves the collection untouched and uncounted, so there is nothing to destroy
  // afterwards.
  if (enumerate_result != CUBEB_OK) return enumerate_result;
  const std::vector<Device>& devices = type == CUBEB_DEVICE_TYPE_INPUT ? inputs : outputs;
  collection->count = devices.size();
  collection->device = new cubeb_device_info[devices.size()]{};
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const Device& device = devices[i];
    cubeb_device_info& info = collection->device[i];
    info.device_id = copy_text(device.id);
    info.friendly_name = copy_text(device.name);
    // Counted from 1 so that a real device's handle isn't null: the third device gets 3.
    // null_handle asks for a null one on purpose.
    info.devid = device.null_handle ? nullptr : reinterpret_cast<cubeb_devid>(i + 1);
    info.type = type;
    info.state = device.state;
    info.preferred = device.is_default ? CUBEB_DEVICE_PREF_ALL : CUBEB_DEVICE_PREF_NONE;
    info.max_channels = device.max_channels;
    info.default_rate = device.default_rate;
  }
  std::lock_guard lock(mutex_);
  ++collections_;
  return CUBEB_OK;
}

int FakeCubeb::device_collection_destroy(cubeb*, cubeb_device_collection* collection) {
  for (std::size_t i = 0; i < collection->count; ++i) {
    free(const_cast<char*>(collection->device[i].device_id));
    free(const_cast<char*>(collection->device[i].friendly_name));
  }
  delete[] collection->device;
  collection->device = nullptr;
  collection->count = 0;
  std::lock_guard lock(mutex_);
  --collections_;
  return CUBEB_OK;
}

int FakeCubeb::get_preferred_sample_rate(cubeb*, std::uint32_t* rate) {
  if (preferred_rate_result != CUBEB_OK) return preferred_rate_result;
  *rate = preferred_rate;
  return CUBEB_OK;
}

int FakeCubeb::get_min_latency(cubeb*, cubeb_stream_params*, std::uint32_t* latency_frames) {
  // An unset value acts as a backend that doesn't support the query.
  if (!min_latency) return CUBEB_ERROR_NOT_SUPPORTED;
  *latency_frames = *min_latency;
  return CUBEB_OK;
}

int FakeCubeb::stream_init(cubeb*, cubeb_stream** stream, const char* stream_name, const char* restore_key,
                           cubeb_devid input_device,
                           cubeb_stream_params* input_params, cubeb_devid output_device,
                           cubeb_stream_params* output_params, std::uint32_t latency_frames,
                           cubeb_data_callback data_callback, cubeb_state_callback state_callback, void* user_ptr) {
  // A refused stream leaves no record, so streams() lists only those that were opened.
  if (stream_init_result != CUBEB_OK) return stream_init_result;
  auto recorded = std::make_shared<Stream>();
  recorded->name = stream_name;
  recorded->restore_key = restore_key == nullptr ? "" : restore_key;
  recorded->input_device = input_device;
  recorded->output_device = output_device;
  // Copied, because the pointer is the caller's and the record is read after this call.
  if (input_params) recorded->input_params = *input_params;
  if (output_params) recorded->output_params = *output_params;
  recorded->latency_frames = latency_frames;
  recorded->data_callback = data_callback;
  recorded->state_callback = state_callback;
  recorded->user = user_ptr;
  std::lock_guard lock(mutex_);
  // Adding the record and taking its position under one lock gives each caller its own handle,
  // even when two streams open at once.
  streams_.push_back(std::move(recorded));
  *stream = handle_of(streams_.size() - 1);
  return CUBEB_OK;
}

// The reference stays good after the unlock: records live on the heap and are not removed from the
// list, even if it grows. A handle outside the list makes at() throw.
FakeCubeb::Stream& FakeCubeb::stream_of(cubeb_stream* stream) {
  std::lock_guard lock(mutex_);
  return *streams_.at(index_of(stream));
}

int FakeCubeb::stream_start(cubeb_stream* stream) {
  if (start_result != CUBEB_OK) return start_result;
  stream_of(stream).started = true;
  return CUBEB_OK;
}

int FakeCubeb::stream_stop(cubeb_stream* stream) {
  stream_of(stream).stopped = true;
  return CUBEB_OK;
}

void FakeCubeb::stream_destroy(cubeb_stream* stream) { stream_of(stream).destroyed = true; }

int FakeCubeb::stream_get_latency(cubeb_stream*, std::uint32_t* latency_frames) {
  {
    std::lock_guard lock(mutex_);
    // Counted before the result is chosen, so queries that fail count as well.
    ++latency_queries_;
  }
  if (!stream_latency) return CUBEB_ERROR;
  *latency_frames = *stream_latency;
  return CUBEB_OK;
}

int FakeCubeb::stream_register_device_changed_callback(cubeb_stream* stream, cubeb_device_changed_callback callback) {
  // Only stored for a test to look at; device_leaves goes through the target given to follow
  // instead.
  stream_of(stream).device_changed_callback = callback;
  return CUBEB_OK;
}

}  // namespace kelvra::audio::testing
