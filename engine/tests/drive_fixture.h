#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "base/channel.h"
#include "base/runtime.h"
#include "base/timings.h"
#include "base/watch.h"
#include "engine/drive_loop.h"
#include "testing/fake_provider/fake_provider.h"
#include "testing/fake_provider/manual_wait_clock.h"

namespace kelvra::engine::testing {

using namespace std::chrono_literals;
using kelvra::testing::FakeProvider;
using kelvra::testing::ManualWaitClock;
using providers::ProviderKind;

constexpr auto generous = 30s;

// A drive loop's surroundings: its own runtime thread, a manual clock, the
// fake provider, the stop watch and the channels the loop talks to.
struct DriveFixture {
  explicit DriveFixture(ProviderKind kind = ProviderKind::DoubaoAst) : kind(kind) {}

  DriveContext context() { return DriveContext{clock, timings}; }

  DriveInputs inputs(api::MeetingDirection direction = api::MeetingDirection::Speak, bool with_provider = true) {
    providers::SessionParams params{"en", std::string("zh"), false, kind};
    return DriveInputs{new_engine_audio_path(direction, kind),
                       params,
                       std::move(capture.receiver),
                       std::move(placeholder.receiver),
                       stop.receiver,
                       with_provider ? fake.provider() : nullptr,
                       playback.sender,
                       captions.sender};
  }

  // Runs `task` on the fixture's runtime. (A spawned task's value must be
  // default-constructible, which a Result is not, hence the optional.)
  template <class T>
  TaskHandle<std::optional<T>> start(boost::asio::awaitable<T> task) {
    return runtime.spawn(optional_result(std::move(task)));
  }

  // The loop's first tick wait is pending: it connected and runs.
  void wait_until_running() {
    ASSERT_TRUE(clock.wait_for_waiter_at(clock.steady_now() + providers::audio_tick(kind)));
  }

  // Lets exactly one tick fall due once the loop waits for it.
  void tick() {
    const auto period = providers::audio_tick(kind);
    ASSERT_TRUE(clock.wait_for_waiter_at(clock.steady_now() + period));
    clock.advance(period);
  }

  template <class T>
  T result_of(TaskHandle<std::optional<T>>& task) {
    auto outcome = task.join_for(generous);
    if (!outcome || outcome->status != TaskOutcome<std::optional<T>>::Status::Completed) {
      ADD_FAILURE() << "the task did not complete";
      std::abort();
    }
    return std::move(**outcome->value);
  }

  template <class T>
  static boost::asio::awaitable<std::optional<T>> optional_result(boost::asio::awaitable<T> task) {
    co_return co_await std::move(task);
  }

  ProviderKind kind;
  ManualWaitClock clock;
  Timings timings = Timings::defaults();
  FakeProvider fake{clock};
  Watch<bool> stop = make_watch(false);
  Channel<CapturedAudio> capture = make_channel<CapturedAudio>(128);
  Channel<providers::ProviderEvent> placeholder = make_channel<providers::ProviderEvent>(1);
  Channel<audio::TranslatedAudio> playback = make_channel<audio::TranslatedAudio>(64);
  Channel<CaptionMessage> captions = make_channel<CaptionMessage>(64);
  Channel<UsageRecord> usage = make_unbounded_channel<UsageRecord>();
  // Last, so that it stops before what its tasks refer to goes.
  Runtime runtime{"kelvra-engine-test"};
};

inline kelvra::testing::FakeConnect held_connect() {
  kelvra::testing::FakeConnect connect;
  connect.hold = true;
  return connect;
}

inline kelvra::testing::FakeConnect failing_connect(providers::ProviderError error) {
  kelvra::testing::FakeConnect connect;
  connect.failure = std::move(error);
  return connect;
}

inline api::TokenUsage counters(std::optional<double> total, std::optional<double> input = std::nullopt,
                                std::optional<double> output = std::nullopt) {
  api::TokenUsage usage;
  usage.total_tokens = total;
  usage.input_tokens = input;
  usage.output_tokens = output;
  return usage;
}

// A block of `frames` mono samples of `value` at `rate`.
inline CapturedAudio mono_block(std::size_t frames, std::uint32_t rate, float value = 0.25f,
                                CaptureSource source = CaptureSource::Microphone) {
  return CapturedAudio{std::vector<float>(frames, value), 1, source, rate, std::nullopt};
}

}  // namespace kelvra::engine::testing
