#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/pcm_batcher.h"
#include "providers/provider_error.h"
#include "providers/provider_event.h"
#include "providers/translation_provider.h"

namespace kelvra::testing {

// How one connect goes.
struct FakeConnect {
  std::optional<providers::ProviderError> failure;  // fail with this
  bool hold = false;  // complete only once release_connect() is called
  std::chrono::milliseconds delay{0};  // on the runtime's real timer
  std::vector<providers::ProviderEvent> events;  // queued right after connecting
};

// What every close() does to the session that runs.
struct FakeClose {
  std::vector<providers::ProviderEvent> events;  // queued, e.g. final usage and Ended
  bool end_session = false;  // then the event stream ends
};

// One send_audio() the provider accepted.
struct FakeSentAudio {
  std::uint32_t sample_rate = 0;
  ByteBuffer pcm;
  std::chrono::steady_clock::time_point at;  // on the clock given to the fake
  std::size_t session = 0;  // 1 for the first successful connect
};

// An in-process interpretation service: scripts how connects go and what
// happens on close, lets the test push events into the running session, and
// records every connect, send and close. Hand the engine provider(); keep
// the FakeProvider to steer and watch. The engine's runtime runs connect;
// everything else works from any thread.
class FakeProvider {
 public:
  explicit FakeProvider(const Clock& clock = Clock::system());
  ~FakeProvider();
  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  // A TranslationProvider backed by this fake; it may outlive the fake.
  std::unique_ptr<providers::TranslationProvider> provider();

  // Scripts the next connect not yet scripted; unscripted connects succeed at once.
  void script_connect(FakeConnect connect);
  void on_close(FakeClose close);
  // Every later send fails with `error` (nothing: sends succeed again).
  void fail_sends(std::optional<providers::ProviderError> error);
  // Lets the held connect that waits now complete.
  void release_connect();

  // Queues an event in the running session, waiting for room; false when no
  // session runs or the engine no longer reads it.
  bool emit(providers::ProviderEvent event);
  // Ends the running session's event stream.
  void end_session();

  std::vector<FakeSentAudio> sent() const;
  std::vector<providers::SessionParams> connect_params() const;  // one per connect attempt
  std::size_t connects() const;  // attempts, including held, failed and dropped ones
  std::size_t sessions() const;  // successful connects
  std::size_t closes() const;
  std::size_t dropped_connects() const;  // cancelled before they completed

  // Blocks until `condition` holds for the fake; false after 30 s.
  bool wait_until(const std::function<bool(const FakeProvider&)>& condition) const;
  bool wait_for_sent(std::size_t count) const;
  bool wait_for_connects(std::size_t count) const;
  bool wait_for_sessions(std::size_t count) const;
  bool wait_for_closes(std::size_t count) const;

 private:
  struct State;
  class Session;

  std::shared_ptr<State> state_;
};

// A Usage event.
providers::ProviderEvent fake_usage(api::TokenUsage usage, std::string id = {}, bool cumulative = false);
// An Audio event of `samples` at `sample_rate`.
providers::ProviderEvent fake_audio(const std::vector<std::int16_t>& samples, std::uint32_t sample_rate);
providers::ProviderEvent fake_transcript(std::string text, bool translated,
                                         providers::TranscriptStage stage = providers::TranscriptStage::Delta);
providers::ProviderEvent fake_notice(std::string text);
providers::ProviderEvent fake_failed(std::optional<std::string> text);
providers::ProviderEvent fake_ended();

}  // namespace kelvra::testing
