/*
 * Lets tests drive a venue run without audio hardware. Each open records the device, keeps a
 * FakeStreamState for the test and gives the run a FakeVenueStream on that same state, so the test
 * can stop a stream, advance its played frames or see that it was closed. Opens and capture share
 * one mutex, and every open signals the condition that wait_for_opened waits on.
 */
#pragma once

// A device layer in memory for venue runs: listed devices, streams whose
// state the test sets, and hooks that hold or interrupt the device steps.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/venue/venue_devices.h"

namespace kelvra::app::testing {

using namespace std::chrono_literals;

// Held by both the test and the stream, so it can still be read after the run has dropped the
// stream. The atomic fields may change while the run is polling them.
struct FakeStreamState {
  std::string label;
  std::atomic<bool> stopped{false};
  std::atomic<bool> closed{false};
  std::atomic<std::uint64_t> played{0};
  std::uint32_t latency_frames = 0;
  std::uint32_t rate = 48'000;
};

// The extra queues a run has installed, read under their lock.
inline std::size_t extra_queue_count(const venue::VenueShares& shares) {
  std::lock_guard lock(shares.extra_queues->mutex);
  return shares.extra_queues->queues.size();
}

class FakeVenueStream final : public venue::VenueStream {
 public:
  explicit FakeVenueStream(std::shared_ptr<FakeStreamState> state) : state_(std::move(state)) {}
  // Destruction is what marks a stream closed, so the flag shows that the run has let go of it.
  ~FakeVenueStream() override { state_->closed = true; }
  std::string label() const override { return state_->label; }
  bool has_stopped() const override { return state_->stopped.load(); }
  std::uint64_t played_frames() const override { return state_->played.load(); }
  std::uint32_t rate() const override { return state_->rate; }
  Result<std::uint32_t> output_latency() const override { return state_->latency_frames; }

 private:
  std::shared_ptr<FakeStreamState> state_;
};

class FakeVenueDevices final : public venue::VenueDeviceLayer {
 public:
  FakeVenueDevices() {
    // The second microphone has a name but empty ids, which gives the run a listed device that
    // cannot be picked by id.
    inputs = {{"mic-1", "Room Microphone", "mic-1", 48'000}, {"", "Nameless", "", 48'000}};
    outputs = {{"spk-1", "Speaker One", "spk-1", 48'000},
               {"spk-2", "Speaker Two", "spk-2", 48'000},
               {"spk-3", "Speaker Three", "spk-3", 48'000}};
  }

  Result<std::vector<audio_routing::DeviceEntry>> list_inputs() override {
    // The hook runs without the mutex, so it may block or call the locking helpers without a
    // deadlock.
    if (before_listing) before_listing();
    return inputs;
  }
  Result<std::vector<audio_routing::DeviceEntry>> list_outputs() override { return outputs; }
  Result<venue::VenueStreamPtr> open_input(const audio_routing::DevicePreference& choice,
                                    Sender<audio::CaptureChunk> sink) override {
    std::lock_guard lock(mutex);
    // Inputs are recorded in preference form, such as "uid:mic-1", while outputs are recorded by
    // bare id, such as "spk-1".
    opened.push_back(audio_routing::device_preference_text(choice));
    // A reopened input replaces the earlier sink, so capture feeds the latest one.
    microphone.emplace(std::move(sink));
    input_state = std::make_shared<FakeStreamState>();
    input_state->label = opened.back();
    changed.notify_all();
    return venue::VenueStreamPtr(std::make_shared<FakeVenueStream>(input_state));
  }
  Result<venue::VenueStreamPtr> open_output(const std::string& id, std::shared_ptr<audio::PlaybackQueue> queue) override {
    if (before_output) before_output(id);
    // The queue has its format, 48 kHz stereo, before the test or the run can see the stream as
    // open.
    queue->set_playback_format(48'000, 2);
    std::lock_guard lock(mutex);
    opened.push_back(id);
    auto state = std::make_shared<FakeStreamState>();
    state->label = "label of " + id;
    output_states.push_back(state);
    queues.push_back(std::move(queue));
    changed.notify_all();
    return venue::VenueStreamPtr(std::make_shared<FakeVenueStream>(state));
  }

  std::size_t opened_count() {
    std::lock_guard lock(mutex);
    return opened.size();
  }
  // Waits until `count` devices (the input first) were opened.
  bool wait_for_opened(std::size_t count) {
    std::unique_lock lock(mutex);
    // The predicate also counts devices opened before the wait began. The result is false if 30
    // seconds pass first.
    return changed.wait_for(lock, 30s, [&] { return opened.size() >= count; });
  }
  // Room audio as the input stream delivers it.
  bool capture(std::vector<float> samples, std::chrono::steady_clock::time_point at, std::uint16_t channels = 1) {
    std::lock_guard lock(mutex);
    // Before the first open_input there is nowhere to send, and the caller gets false, as it does
    // when the channel does not take the chunk.
    if (!microphone) return false;
    audio::CaptureChunk chunk;
    chunk.samples = std::move(samples);
    chunk.captured_at = at;
    // All chunks carry the same flag, so clearing alive also reaches those already delivered.
    chunk.stream_alive = alive;
    chunk.sample_rate = 48'000;
    chunk.channels = channels;
    return microphone->try_send(std::move(chunk)).status == SendStatus::Sent;
  }

  std::vector<audio_routing::DeviceEntry> inputs;
  std::vector<audio_routing::DeviceEntry> outputs;
  std::function<void()> before_listing;
  std::function<void(const std::string&)> before_output;

  // Guards the records of opened devices, the sink, the states and the queues. The device lists
  // and hooks are read without it, so set them before the run uses them.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> opened;
  std::optional<Sender<audio::CaptureChunk>> microphone;
  std::shared_ptr<FakeStreamState> input_state;
  std::vector<std::shared_ptr<FakeStreamState>> output_states;
  std::vector<std::shared_ptr<audio::PlaybackQueue>> queues;
  audio::CaptureFlag alive = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace kelvra::app::testing
