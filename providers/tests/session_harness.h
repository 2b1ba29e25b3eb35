#pragma once

#include <chrono>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/runtime.h"
#include "providers/connection_failure.h"
#include "providers/keyed_service_provider.h"
#include "providers/translation_provider.h"
#include "testing/manual_idle_timer.h"
#include "testing/scripted_json_server.h"
#include "testing/websocket_test_server.h"

namespace kelvra::providers {

using namespace std::chrono_literals;

// A ProviderEvent as one line, so tests compare whole sequences.
inline std::string describe(const ProviderEvent& event) {
  struct Describe {
    std::string operator()(const ProviderEvent::Usage& usage) const {
      return fmt::format("Usage {}", usage.response_id);
    }
    std::string operator()(const ProviderEvent::Audio& audio) const {
      return fmt::format("Audio {} Hz {} bytes", audio.frame.sample_rate, audio.frame.byte_count());
    }
    std::string operator()(const ProviderEvent::Transcript& transcript) const {
      const char* stage = transcript.stage == TranscriptStage::Final     ? "final"
                          : transcript.stage == TranscriptStage::Partial ? "partial"
                                                                         : "delta";
      return fmt::format("{} {} {}", transcript.translated ? "Translation" : "Source", stage, transcript.text);
    }
    std::string operator()(const ProviderEvent::Notice& notice) const { return "Notice " + notice.text; }
    std::string operator()(const ProviderEvent::Failed& failed) const {
      return "Failed " + failed.text.value_or("(none)");
    }
    std::string operator()(const ProviderEvent::Ended&) const { return "Ended"; }
  };
  return std::visit(Describe{}, event.value);
}

inline std::string describe(const ProviderError& error) { return error.debug(); }

inline ProviderError connection_error_text(ConnectionFailure failure) {
  return ProviderError::network(std::string(connection_failure_text(failure)));
}

// The start's deadline in the tests that play peers which never let it
// finish (a trickled frame, pings only, silence after the upgrade): short,
// and still well over net::websocket_close_grace, which ends a close
// followed by a held connection.
inline constexpr std::chrono::milliseconds shortened_session_start{2'500};

// The openings that never finish (each after `first`, what the service must
// see first), and the one that closes and then holds TCP: every start ends
// all the same, within its deadline or the close's grace.
struct HeldOpening {
  const char* name;
  testing::ScriptStep step;
  ProviderError expected;
};
inline std::vector<HeldOpening> held_openings() {
  using testing::ScriptStep;
  return {
      {"trickled frame", ScriptStep::trickle(), connection_error_text(ConnectionFailure::TimedOut)},
      {"pings only", ScriptStep::ping_only(), connection_error_text(ConnectionFailure::TimedOut)},
      {"silent after the upgrade", ScriptStep::stall(), connection_error_text(ConnectionFailure::TimedOut)},
      {"close, then TCP held", ScriptStep::close_and_hold(4001, "SESSION_REVOKED"),
       ProviderError::network("登录或使用授权已失效，请重新登录后重试")},
  };
}

// Time for session tests: a manual clock and the idle timer it drives, and
// the durations, which a test may shorten before it makes a provider.
struct ManualTime {
  ManualClock clock;
  std::shared_ptr<testing::ManualIdleTimer> timer = std::make_shared<testing::ManualIdleTimer>(clock);
  Timings timings = Timings::defaults();

  ConnectionSettings settings(std::string service_host = {}) const {
    static const FakeEnvironment no_proxy;
    return ConnectionSettings{std::move(service_host), &no_proxy, &timings, timer};
  }
  // One idle period of the writer: waits until it is waiting, then moves on.
  bool step(std::chrono::milliseconds period) const {
    if (!timer->wait_for_waiter()) return false;
    timer->advance(period);
    return true;
  }
};

// Runs a provider's sessions on their own runtime thread while the test
// thread drives them. Declare it after the provider: the runtime, and the
// session tasks with it, end first.
class SessionHarness {
 public:
  explicit SessionHarness(TranslationProvider& provider) : provider_(provider) {}

  Result<SessionReady, ProviderError> connect(SessionParams params) {
    auto channel = make_channel<ProviderEvent>(64);
    events_.emplace(std::move(channel.receiver));
    auto outcome = runtime_.spawn(optional(provider_.connect(std::move(params), std::move(channel.sender)))).join_for(10s);
    if (!outcome || !outcome->value || !*outcome->value) throw std::runtime_error("connect did not complete");
    return std::move(**outcome->value);
  }
  Result<SessionReady, ProviderError> connect(std::string target_language) {
    SessionParams params;
    params.target_language = std::move(target_language);
    return connect(std::move(params));
  }

  // The next event's description; "(none)" when the session ended without
  // one, "(timeout)" when nothing came in time.
  std::string next_event() {
    auto received = events_->receive_for(10s);
    if (received.status == ReceiveStatus::Received) return describe(*received.value);
    return received.status == ReceiveStatus::Disconnected ? "(none)" : "(timeout)";
  }
  std::optional<ProviderEvent> next_event_value() { return events_->receive_for(10s).value; }
  std::vector<std::string> next_events(std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t index = 0; index < count; ++index) lines.push_back(next_event());
    return lines;
  }

 private:
  // Tasks need a default-constructible result.
  static boost::asio::awaitable<std::optional<Result<SessionReady, ProviderError>>> optional(
      boost::asio::awaitable<Result<SessionReady, ProviderError>> connect) {
    co_return co_await std::move(connect);
  }

  TranslationProvider& provider_;
  std::optional<Receiver<ProviderEvent>> events_;
  Runtime runtime_{"kelvra-test-session"};
};

// The upgrade request of a relayed session: the relay's path and headers,
// and no trace of the personal key.
inline void expect_relay_request(const testing::UpgradeRequest& request, std::string_view path,
                                 const HeaderList& relay_headers, std::string_view personal_key) {
  EXPECT_EQ(request.target, path);
  for (const auto& [name, value] : relay_headers) EXPECT_EQ(request.header(name), value) << name;
  EXPECT_EQ(request.target.find(personal_key), std::string::npos);
  for (const auto& [name, value] : request.headers) EXPECT_EQ(value.find(personal_key), std::string::npos) << name;
}

// A frame whose release hook counts into `released`.
inline AudioFrame counted_frame(std::size_t bytes, std::uint32_t rate, std::shared_ptr<std::atomic<int>> released) {
  auto* pcm = new ByteBuffer(bytes, 0);
  return AudioFrame{std::shared_ptr<const ByteBuffer>(pcm, [released](const ByteBuffer* buffer) {
                      ++*released;
                      delete buffer;
                    }),
                    rate, 1};
}

inline AudioFrame frame_of(std::size_t bytes, std::uint8_t value, std::uint32_t rate) {
  return make_audio_frame(ByteBuffer(bytes, value), rate);
}

}  // namespace kelvra::providers
