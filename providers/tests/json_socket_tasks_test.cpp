#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "providers/frame_wait.h"
#include "providers/json_socket_tasks.h"
#include "providers/provider_audio_input.h"
#include "providers/service_json.h"
#include "providers/tests/session_harness.h"
#include "providers/websocket_connect.h"
#include "testing/hang_bound.h"
#include "testing/result_assertions.h"
#include "testing/scripted_json_server.h"

namespace kelvra::providers {
namespace {

using boost::asio::awaitable;
using testing::ScriptedJsonServer;

constexpr auto period = 100ms;
// How long the service may take to end a closed session here.
constexpr auto service_end_wait = 300ms;
const std::string secret = "sk-secret";

// A batch written so tests can read it back: silence, or its first and last byte.
std::string describe_batch(std::span<const std::uint8_t> pcm) {
  if (std::all_of(pcm.begin(), pcm.end(), [](std::uint8_t byte) { return byte == 0; })) {
    return fmt::format("silence {}", pcm.size());
  }
  return fmt::format("audio {} {}..{}", pcm.size(), pcm.front(), pcm.back());
}

awaitable<std::optional<SessionAudio>> open_tasks(std::string url, Sender<ProviderEvent> events,
                                                  std::shared_ptr<std::atomic<bool>> closed, JsonSessionHooks hooks,
                                                  std::shared_ptr<IdleTimer> timer, WriterParameters parameters,
                                                  std::chrono::nanoseconds end_wait = service_end_wait) {
  static const FakeEnvironment no_proxy;
  auto connection = co_await connect_websocket(url, {}, no_proxy);
  if (!connection) co_return std::nullopt;
  co_return start_socket_tasks(std::move(connection->stream), std::move(events), std::move(closed),
                               std::move(hooks), std::move(timer), end_wait, parameters);
}

class SocketTasks : public ::testing::Test {
 protected:
  // Starts the tasks on a plain server that records and never answers.
  void start(JsonSessionHooks hooks) {
    auto events = make_channel<ProviderEvent>(64);
    events_.emplace(std::move(events.receiver));
    auto outcome = runtime_
                       .spawn(open_tasks(server_.url(), std::move(events.sender), input_.closed, std::move(hooks),
                                         time_.timer, {3'200, period}))
                       .join_for(10s);
    ASSERT_TRUE(outcome && outcome->value && *outcome->value);
    install_audio_writer(input_, std::move(**outcome->value));
  }

 public:
  // Audio messages describe their batch; texts starting "fail" are Failed
  // events, the rest source transcripts.
  static JsonSessionHooks hooks(std::string closing_message) {
    return {[](std::span<const std::uint8_t> pcm, std::string& message) { message = describe_batch(pcm); },
            std::move(closing_message),
            [](std::string_view text) {
              std::vector<ProviderEvent> events;
              if (text.starts_with("fail")) {
                events.push_back({ProviderEvent::Failed{std::string(text)}});
              } else {
                events.push_back({ProviderEvent::Transcript{std::string(text), false, TranscriptStage::Delta}});
              }
              return events;
            },
            secret};
  }

 protected:
  void push(std::size_t bytes, std::uint8_t value) {
    ASSERT_TRUE(push_provider_audio(input_, frame_of(bytes, value, 16'000)));
  }
  std::string next_event() {
    auto received = events_->receive_for(10s);
    if (received.status == ReceiveStatus::Received) return describe(*received.value);
    return received.status == ReceiveStatus::Disconnected ? "(none)" : "(timeout)";
  }

  ManualTime time_;
  ScriptedJsonServer server_{{}};
  ProviderAudioInput input_;
  std::optional<Receiver<ProviderEvent>> events_;
  Runtime runtime_{"kelvra-test-session"};
};

TEST_F(SocketTasks, WriterBatchesAudioAndFillsIdlePeriodsWithSilence) {
  start(hooks("bye"));
  // Nothing queued: the first expiry already sends silence.
  ASSERT_TRUE(time_.step(period));
  ASSERT_TRUE(server_.wait_for_messages(1));

  push(5'000, 1);  // one batch; 1,800 bytes wait
  ASSERT_TRUE(server_.wait_for_messages(2));
  // After a frame the writer waits as long as a capture may keep time
  // between its bunches, and three periods more, and then sends silence.
  ASSERT_TRUE(time_.step(providers::longest_capture_wait + 2 * period));
  ASSERT_TRUE(time_.step(period));
  ASSERT_TRUE(server_.wait_for_messages(3));
  ASSERT_TRUE(time_.step(period));  // and again each period
  ASSERT_TRUE(server_.wait_for_messages(4));
  push(1'400, 2);  // completes the waiting batch
  ASSERT_TRUE(server_.wait_for_messages(5));
  push(4'000, 3);  // one more batch; 800 bytes wait and are never sent
  ASSERT_TRUE(server_.wait_for_messages(6));

  // Set alone, the flag is seen at the writer's next idle wake after the
  // frame.
  input_.closed->store(true);
  ASSERT_TRUE(time_.step(providers::longest_capture_wait + 3 * period));
  ASSERT_TRUE(server_.wait_for_messages(7));
  EXPECT_EQ(server_.messages(),
            (std::vector<std::string>{"silence 3200", "audio 3200 1..1", "silence 3200", "silence 3200",
                                      "audio 3200 1..2", "audio 3200 3..3", "bye"}));
  // The ended writer closed its channel (it may still be finishing the send).
  input_.closed->store(false);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  auto pushed = push_provider_audio(input_, frame_of(2, 4, 16'000));
  while (pushed && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
    pushed = push_provider_audio(input_, frame_of(2, 4, 16'000));
  }
  ASSERT_FALSE(pushed);
  EXPECT_EQ(pushed.error(), ProviderError::network("provider audio writer closed"));
}

// Frames of a capture that keeps time in bunches (a graph cycle of 8,192
// frames, a 1.5 s burst) come that far apart: the writer sends them alone,
// no silence between.
TEST_F(SocketTasks, WriterSendsNoSilenceBetweenFramesOfACaptureInBunches) {
  start(hooks("bye"));
  std::uint8_t value = 1;
  for (const std::chrono::milliseconds gap : {171ms, 171ms, 1500ms, 1500ms, providers::longest_capture_wait}) {
    push(3'200, value);
    ASSERT_TRUE(server_.wait_for_messages(value));
    ASSERT_TRUE(time_.step(gap));
    ++value;
  }
  push(3'200, value);
  ASSERT_TRUE(server_.wait_for_messages(value));
  const auto messages = server_.messages();
  EXPECT_TRUE(std::none_of(messages.begin(), messages.end(),
                           [](const std::string& message) { return message.starts_with("silence"); }))
      << ::testing::PrintToString(messages);
}

TEST_F(SocketTasks, CloseSendsWhatIsQueuedAndTheClosingMessageWithoutWaitingForTheTimer) {
  start(hooks("bye"));
  push(3'200, 1);
  push(1'000, 2);  // waits for a whole batch, and is dropped
  close_provider_audio(input_);
  ASSERT_TRUE(server_.wait_for_messages(2));
  EXPECT_EQ(server_.messages(), (std::vector<std::string>{"audio 3200 1..1", "bye"}));
  EXPECT_EQ(error_of(push_provider_audio(input_, frame_of(2, 4, 16'000))),
            ProviderError::protocol("provider session already closed"));
}

// After the closing message the service is given service_end_wait to end
// the session, however much the reader holds for a caller that takes
// nothing; then the connection is closed from here, politely within the
// close grace and then its socket. So also against a service that answers
// our close frame and then holds TCP, and one that reads nothing, so that
// the writer's sends stop: the end's sends are bounded too.
TEST(SocketTasksClose, TheConnectionEndsWithinItsBoundWhateverTheServiceDoes) {
  using testing::ScriptStep;
  struct Case {
    const char* name;
    const char* key;              // the recorded wait: connection_end_after_close_<key>
    std::string closing_message;  // empty: the close frame
    std::size_t streamed_texts;   // sent before the close; the caller takes one
    ScriptedJsonServer::Options service = {};
    std::chrono::milliseconds end_wait = service_end_wait;
    // From the close to the connection's end; none: the service's wait
    // (none for a close frame) and the close grace.
    std::optional<std::chrono::milliseconds> documented = std::nullopt;
    bool fills_send_buffer = false;  // audio queued before the close, far more than the socket holds
  };
  ScriptedJsonServer::Options holds;
  holds.holds_after_close = true;
  ScriptedJsonServer::Options ends_and_holds = holds;
  ends_and_holds.replies = {{"bye", {ScriptStep::send("fail: ended")}}};
  ScriptedJsonServer::Options reads_nothing;
  reads_nothing.stops_reading = true;
  const Case cases[] = {
      {"closing message never answered", "unanswered", "bye", 0},
      {"more speech than the events channel holds", "speech", "bye", 200},
      {"close frame", "close_frame", "", 200},
      {"close frame answered, TCP held", "close_frame_held", "", 0, holds},
      {"closing message unanswered, our close frame answered, TCP held", "closing_message_held", "bye", 0, holds},
      // The service's answer ends the wait at once: the grace counts from
      // our close frame, not from the end of a long wait.
      {"session ended at once, our close frame answered, TCP held", "ended_held", R"({"type":"bye"})", 0,
       ends_and_holds, 10s, std::chrono::duration_cast<std::chrono::milliseconds>(net::websocket_close_grace)},
      {"service reads nothing, closing message", "unread_closing_message", "bye", 0, reads_nothing,
       service_end_wait, std::nullopt, true},
      {"service reads nothing, close frame", "unread_close_frame", "", 0, reads_nothing, service_end_wait,
       std::nullopt, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    ManualTime time;
    ScriptedJsonServer server{row.service};
    ProviderAudioInput input;
    Runtime runtime{"kelvra-test-session"};
    // Room for one event: the reader soon waits for a caller that never comes.
    auto events = make_channel<ProviderEvent>(1);
    JsonSessionHooks hooks = SocketTasks::hooks(row.closing_message);
    if (row.fills_send_buffer) {
      hooks.build_audio_message = [](std::span<const std::uint8_t> pcm, std::string& message) {
        message.assign(pcm.begin(), pcm.end());
      };
    }
    auto outcome = runtime
                       .spawn(open_tasks(server.url(), std::move(events.sender), input.closed, std::move(hooks),
                                         time.timer, {3'200, period}, row.end_wait))
                       .join_for(10s);
    ASSERT_TRUE(outcome && outcome->value && *outcome->value);
    install_audio_writer(input, std::move(**outcome->value));
    ASSERT_TRUE(server.wait_for_requests(1));
    for (std::size_t index = 0; index < row.streamed_texts; ++index) server.send("speech " + std::to_string(index));
    if (row.streamed_texts > 0) {
      ASSERT_EQ(events.receiver.receive_for(10s).status, ReceiveStatus::Received);
    }
    if (row.fills_send_buffer) {
      for (std::size_t index = 0; index < writer_channel_capacity; ++index) {
        ASSERT_TRUE(push_provider_audio(input, frame_of(256 * 1024, 1, 16'000)));
      }
    }

    const auto closed_at = std::chrono::steady_clock::now();
    close_provider_audio(input);
    ASSERT_TRUE(server.wait_for_connection_ends(1, 45s));
    const auto documented = row.documented.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(
        (row.closing_message.empty() ? 0ms : row.end_wait) + net::websocket_close_grace));
    const auto bound = kelvra::testing::hang_bound(documented);
    const auto ended_after =
        kelvra::testing::record_wait(std::string("connection_end_after_close_") + row.key, closed_at,
                                     server.connection_ends().front(), bound, documented);
    EXPECT_LE(ended_after, bound) << ended_after.count() << " ms";
    if (!row.closing_message.empty() && !row.service.stops_reading) {
      EXPECT_EQ(server.messages().back(), row.closing_message);
    }
  }
}

TEST_F(SocketTasks, ReaderParsesTextsAndCleansFailures) {
  start(hooks("bye"));
  server_.send_binary("caf\xC3\xA9 \xFF!");
  server_.send("fail: key sk-secret, Authorization: Bearer other");
  EXPECT_EQ(next_event(), "Source delta café \xEF\xBF\xBD!");
  EXPECT_EQ(next_event(), "Failed fail: key <redacted>, Authorization: Bearer <redacted>");
  EXPECT_EQ(next_event(), "(none)");
}

TEST_F(SocketTasks, ReaderRefusesMessagesTooLargeOrTooDeep) {
  struct Row {
    const char* name;
    std::string text;
    std::string expected;
    std::vector<testing::ScriptStep> after = {};  // played next, on the same connection
  };
  const auto send = [](std::string text) { return testing::ScriptStep::send(std::move(text)); };
  const std::string deepest = std::string(service_json_depth_max, '[') + std::string(service_json_depth_max, ']');
  const std::string too_large = "Failed " + std::string(connection_failure_text(ConnectionFailure::TooLarge));
  const Row rows[] = {
      {"deepest allowed", deepest, "Source delta " + deepest},
      {"brackets in strings", R"(["[[[["[[[["])", R"(Source delta ["[[[["[[[["])"},
      {"one level deeper", "[" + deepest + "]", too_large},
      {"unterminated", std::string(100'000, '['), too_large},
      {"over the size limit", std::string(service_json_message_max + 1, ' '), too_large},
      // What follows cannot change why the message was refused.
      {"over the size limit, then more", std::string(service_json_message_max + 1, ' '), too_large,
       {send("fail: later"), send(std::string(64 * 1024, ' ')), send("[]")}},
      {"over the size limit, more, then a drop", std::string(3 * service_json_message_max, 'x'), too_large,
       {send(std::string(service_json_message_max, ' ')), testing::ScriptStep::drop()}},
      {"over the size limit, more, then a close", std::string(service_json_message_max + 1, ' '), too_large,
       {send("fail: later"), testing::ScriptStep::close_and_drop(1000, "bye")}},
  };
  for (const Row& row : rows) {
    start(hooks("bye"));
    server_.send(row.text);
    for (const testing::ScriptStep& next : row.after) server_.play(next);
    EXPECT_EQ(next_event(), row.expected) << row.name;
    if (row.expected.starts_with("Failed")) {
      EXPECT_EQ(next_event(), "(none)") << row.name;
    }
  }
}

TEST_F(SocketTasks, ReaderRefusesATextMessageThatIsNotUtf8WhereverItsFramesEnd) {
  // A text message cut in the middle of a sequence, its frames split around
  // a ping; the same bytes in a binary message are read lossily.
  using namespace std::string_literals;  // the frames hold NUL bytes
  const std::string cut = "\x01\x03" "ab\xE9" "\x89\x00"s;
  const std::string broken = "Failed " + std::string(connection_failure_text(ConnectionFailure::Broken));
  const struct {
    const char* name;
    std::string frames;
    std::string expected;
  } rows[] = {
      {"ended by an empty frame", cut + "\x80\x00"s, broken},
      {"ended by a frame of its own", cut + "\x80\x01" "d", broken},
      {"binary, ended by an empty frame", "\x02\x03" "ab\xE9" "\x80\x00"s, "Source delta ab\xEF\xBF\xBD"},
  };
  for (const auto& row : rows) {
    start(hooks("bye"));
    server_.play(testing::ScriptStep::send_raw(row.frames));
    EXPECT_EQ(next_event(), row.expected) << row.name;
  }
}

TEST(WriterParameters, LongBatchesOnlyForTheSessionCloseMessage) {
  EXPECT_TRUE(close_message_wants_long_batches(R"({"type":"session.close"})"));
  EXPECT_FALSE(close_message_wants_long_batches(R"({"type":"session.finish"})"));
  const WriterParameters long_batches = writer_parameters_for(R"({"type":"session.close"})");
  EXPECT_EQ(long_batches.batch_bytes, 9'600u);
  EXPECT_EQ(long_batches.idle_period, 200ms);
  const WriterParameters short_batches = writer_parameters_for("");
  EXPECT_EQ(short_batches.batch_bytes, 3'200u);
  EXPECT_EQ(short_batches.idle_period, 100ms);
}

}  // namespace
}  // namespace kelvra::providers
