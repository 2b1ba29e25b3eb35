/*
 * Exercises the OpenAI translation provider from single messages up to whole sessions. The first
 * tests call the message builders, the event parser and the handshake step directly. The rest
 * connect an OpenAiProvider to a FakeOpenAiServer through a SessionHarness, then compare what the
 * server received and which events the harness reports. A session goes through connect, send_audio
 * and close, with the server following its standard options or a scripted opening. Tests wait for
 * a message count before they read the server's list, because sending does not mean the message
 * has arrived.
 */
#include <gtest/gtest.h>

#include "providers/openai/openai_messages.h"
#include "providers/openai/openai_provider.h"
#include "providers/tests/session_harness.h"
#include "testing/fake_openai_server.h"
#include "testing/result_assertions.h"

namespace kelvra::providers {
namespace {

using testing::FakeOpenAiServer;
using testing::ScriptStep;

constexpr auto period = 200ms;
// Serves both as the path given to server.url and as the request target expected back, so a
// provider that dropped or rewrote the model query would fail the comparison.
const std::string endpoint_path = "/v1/realtime/translations?model=gpt-realtime-translate";

TEST(OpenAiMessages, ClientMessagesAreCompactWithSortedKeys) {
  EXPECT_EQ(openai_update_message("zh").dump(),
            R"({"session":{"audio":{"output":{"language":"zh"}}},"type":"session.update"})");
  EXPECT_EQ(openai_close_message().dump(), R"({"type":"session.close"})");
  // 9,600 bytes (200 ms at 24 kHz) make 12,800 Base64 characters.
  EXPECT_EQ(openai_append_message(ByteBuffer(9'600, 0)),
            R"({"audio":")" + std::string(12'800, 'A') + R"(","type":"session.input_audio_buffer.append"})");
  // Four bytes are one full group of three plus one byte over, so this covers the "==" padding
  // that the 9,600-byte case, a multiple of three, never reaches.
  EXPECT_EQ(openai_append_message(ByteBuffer{1, 2, 3, 4}),
            R"({"audio":"AQIDBA==","type":"session.input_audio_buffer.append"})");
  EXPECT_EQ(openai_default_endpoint("api.example"),
            "wss://api.example/v1/realtime/translations?model=gpt-realtime-translate");
}

TEST(OpenAiMessages, ServerEventsBecomeProviderEvents) {
  struct Row {
    std::string text;
    std::vector<std::string> events;
  };
  const std::string error = R"({"type":"error","error":{"message":"bad"}})";
  // "AQIDBB==" differs from the valid "AQIDBA==" only in its last letter, which sets one of the
  // four spare bits that must be zero, so the whole delta is rejected rather than decoded to the
  // same four bytes. Empty text is treated differently from empty audio: it gives no event. Type
  // names match by exact case, and unknown types or invalid JSON are ignored.
  const Row rows[] = {
      {R"({"type":"session.output_audio.delta","delta":"AQIDBA=="})", {"Audio 24000 Hz 4 bytes"}},
      // Missing, malformed or non-canonical audio still gives an empty Audio event.
      {R"({"type":"session.output_audio.delta"})", {"Audio 24000 Hz 0 bytes"}},
      {R"({"type":"session.output_audio.delta","delta":"AQIDBB=="})", {"Audio 24000 Hz 0 bytes"}},
      {R"({"type":"session.output_audio.delta","delta":7})", {"Audio 24000 Hz 0 bytes"}},
      {R"({"type":"session.input_transcript.delta","delta":"hallo"})", {"Source delta hallo"}},
      {R"({"type":"session.output_transcript.delta","delta":"hello"})", {"Translation delta hello"}},
      {R"({"type":"session.output_transcript.delta","delta":""})", {}},
      {R"({"type":"session.closed"})", {"Ended"}},
      {error, {"Failed " + error}},
      {R"({"type":"Session.Closed"})", {}},
      {R"({"type":"response.done","usage":{"total_tokens":3}})", {}},
      {"not json", {}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> described;
    for (const ProviderEvent& event : openai_provider_events(row.text)) described.push_back(describe(event));
    EXPECT_EQ(described, row.events) << row.text;
  }
}

// The step function changes the phase it is given and returns text only for an error message. An
// early session.updated and a repeated session.created leave the phase alone. The error also
// leaves it at AwaitUpdated, which is why the next session.updated still reaches Ready; stopping
// after an error is therefore up to the caller.
TEST(OpenAiMessages, HandshakeStepsOnlyForward) {
  OpenAiHandshakePhase phase = OpenAiHandshakePhase::AwaitCreated;
  EXPECT_FALSE(openai_handshake_step(phase, R"({"type":"session.updated"})"));
  EXPECT_EQ(phase, OpenAiHandshakePhase::AwaitCreated);
  EXPECT_FALSE(openai_handshake_step(phase, R"({"type":"session.created"})"));
  EXPECT_FALSE(openai_handshake_step(phase, R"({"type":"session.created"})"));
  EXPECT_EQ(phase, OpenAiHandshakePhase::AwaitUpdated);
  EXPECT_EQ(openai_handshake_step(phase, R"({"type":"error","x":1})"), R"({"type":"error","x":1})");
  EXPECT_FALSE(openai_handshake_step(phase, R"({"type":"session.updated"})"));
  EXPECT_EQ(phase, OpenAiHandshakePhase::Ready);
}

class OpenAiSession : public ::testing::Test {
 protected:
  ManualTime time;
  std::string key = "sk-test-key";
};

TEST_F(OpenAiSession, StreamsAudioAndEventsThenEndsOnClose) {
  FakeOpenAiServer server;
  OpenAiProvider provider(key, server.url(endpoint_path), time.settings());
  SessionHarness session(provider);
  auto ready = session.connect("ja");
  ASSERT_TRUE(ready) << describe(ready.error());
  EXPECT_EQ(*ready, session_ready_for(ProviderKind::OpenAiTranslate));
  ASSERT_TRUE(server.wait_for_requests(1));
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer " + key);
  EXPECT_EQ(server.requests()[0].target, endpoint_path);

  // A batch and a half: one 9,600-byte append goes out, the rest waits.
  ASSERT_TRUE(provider.send_audio(frame_of(14'400, 1, 24'000)));
  // The two messages are the session.update from the handshake and the first append.
  ASSERT_TRUE(server.wait_for_messages(2));

  server.send(FakeOpenAiServer::transcript_delta("こんにちは", false));
  server.send(FakeOpenAiServer::transcript_delta("hello", true));
  server.send(FakeOpenAiServer::audio_delta(ByteBuffer(480, 7)));
  // This type maps to no event. It is sent last so that an unexpected event for it would turn up
  // in place of "Ended" below.
  server.send(R"({"type":"response.done"})");
  EXPECT_EQ(session.next_events(3), (std::vector<std::string>{"Source delta こんにちは", "Translation delta hello",
                                                              "Audio 24000 Hz 480 bytes"}));

  provider.close();
  // The refusal follows from close() itself, not from the server's answer, so it holds even while
  // session.closed is still on its way.
  auto refused = provider.send_audio(frame_of(9'600, 2, 24'000));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), ProviderError::protocol("provider session already closed"));
  // The close message goes at once; the service answers session.closed.
  EXPECT_EQ(session.next_event(), "Ended");
  // The connection ending after session.closed must not add a second closing event.
  EXPECT_EQ(session.next_event(), "(none)");
  // Of the 14,400 bytes, 9,600 were sent and the remaining 4,800 appear in no message: close()
  // does not flush a partial batch. The refused frame, filled with 2, is absent too.
  EXPECT_EQ(server.messages(), (std::vector<std::string>{openai_update_message("ja").dump(),
                                                         openai_append_message(ByteBuffer(9'600, 1)),
                                                         openai_close_message().dump()}));
}

TEST_F(OpenAiSession, SendsTheUpdateOnceAndOnlyAfterCreated) {
  auto options = FakeOpenAiServer::standard_options();
  // The updated event that comes first must not complete the handshake, and two created events,
  // one of them binary, must lead to a single update.
  options.opening = {ScriptStep::send(FakeOpenAiServer::updated()),
                     ScriptStep::send_binary(FakeOpenAiServer::created()),
                     ScriptStep::send(FakeOpenAiServer::created()),
                     ScriptStep::expect("session.update"),
                     ScriptStep::send(FakeOpenAiServer::updated())};
  FakeOpenAiServer server(options);
  OpenAiProvider provider(key, server.url(), time.settings());
  SessionHarness session(provider);
  auto ready = session.connect("en");
  ASSERT_TRUE(ready) << describe(ready.error());
  ASSERT_TRUE(provider.send_audio(frame_of(9'600, 3, 24'000)));
  ASSERT_TRUE(server.wait_for_messages(2));
  // A repeated update would take the second place in this list, where the append is expected.
  EXPECT_EQ(server.messages(), (std::vector<std::string>{openai_update_message("en").dump(),
                                                         openai_append_message(ByteBuffer(9'600, 3))}));
}

TEST_F(OpenAiSession, HandshakeFailures) {
  // The service echoes the key inside its error JSON. The expected text has only the key replaced,
  // with the JSON around it unchanged.
  const std::string echoed = FakeOpenAiServer::error("Incorrect API key provided: " + key);
  struct Row {
    const char* name;
    std::vector<ScriptStep> opening;
    ProviderError expected;
  };
  // Error messages from the service become protocol errors with their raw JSON, while closes
  // become network errors. No relay is set in any row, yet the 4001 close still gets its specific
  // text, so close reasons are mapped for direct connections as well. The table is a vector
  // because the harness's held openings are appended below.
  std::vector<Row> rows = {
      {"error before created", {ScriptStep::send(echoed)},
       ProviderError::protocol(FakeOpenAiServer::error("Incorrect API key provided: <redacted>"))},
      {"error after the update",
       {ScriptStep::send(FakeOpenAiServer::created()), ScriptStep::expect("session.update"),
        ScriptStep::send(R"({"type":"error"})")},
       ProviderError::protocol(R"({"type":"error"})")},
      {"relay close", {ScriptStep::close(4001, "INSUFFICIENT_BALANCE")},
       ProviderError::network("余额不足，翻译已停止，请充值后重试")},
      {"close without reason", {ScriptStep::close(1000)}, ProviderError::network("翻译服务连接已关闭（代码 1000）")},
      {"connection dropped", {ScriptStep::drop()}, connection_error_text(ConnectionFailure::Dropped)},
  };
  // Has to come before the loop, where each provider is built from time.settings().
  time.timings.session_start = shortened_session_start;
  for (const HeldOpening& held : held_openings()) {
    rows.push_back({held.name, {held.step}, held.expected});
  }
  // Each row gets its own server and provider, so a failed handshake cannot influence the next
  // case.
  for (const Row& row : rows) {
    auto options = FakeOpenAiServer::standard_options();
    options.opening = row.opening;
    FakeOpenAiServer server(options);
    OpenAiProvider provider(key, server.url(), time.settings());
    SessionHarness session(provider);
    auto outcome = session.connect("en");
    ASSERT_FALSE(outcome) << row.name;
    EXPECT_EQ(outcome.error(), row.expected) << row.name << ": " << describe(outcome.error());
    // Nothing streams: the session was never installed.
    EXPECT_EQ(error_of(provider.send_audio(frame_of(9'600, 0, 24'000))),
              ProviderError::protocol("provider audio writer not started"))
        << row.name;
  }

  // Here the server declines the HTTP upgrade, so no handshake message is exchanged. Without a
  // relay the error names the service and the status, and the body is not shown.
  auto options = FakeOpenAiServer::standard_options();
  options.refusal = {401, R"({"error":"unauthorized"})"};
  FakeOpenAiServer refusing(options);
  OpenAiProvider provider(key, refusing.url(), time.settings());
  SessionHarness session(provider);
  EXPECT_EQ(error_of(session.connect("en")),
            ProviderError::network("翻译服务拒绝连接（HTTP 401）"));
}

TEST_F(OpenAiSession, RefusesBeforeConnecting) {
  FakeOpenAiServer server;
  ManagedRelay relay{server.url(), "token", std::nullopt, "standard", api::MeetingDirection::Speak};
  struct Row {
    const char* name;
    std::optional<std::string> key;
    std::optional<std::string> endpoint;
    bool with_relay;
    std::string target;
    ProviderError expected;
  };
  // The relay rows show that the target check applies there too, although a relay ignores the
  // endpoint override. Targets must match exactly: "EN" and "en-US" are refused, not reduced to
  // "en".
  const Row rows[] = {
      {"upper case", key, server.url(), false, "EN", ProviderError::protocol("unsupported openai target EN")},
      {"region", key, server.url(), true, "en-US", ProviderError::protocol("unsupported openai target en-US")},
      {"unlisted", key, server.url(), true, "pl", ProviderError::protocol("unsupported openai target pl")},
      {"other model", key, server.url("/v1/realtime?model=gpt-live-1"), false, "en",
       ProviderError::protocol("not the translation model")},
      {"no key", std::nullopt, server.url(), false, "en", ProviderError::missing_key(ProviderKind::OpenAiTranslate)},
      {"plain ws to a remote host", key, "ws://provider.test/v1/realtime/translations", false, "en",
       ProviderError::protocol("endpoint override must use wss:// unless it names a loopback host")},
  };
  for (const Row& row : rows) {
    OpenAiProvider provider(row.key, row.endpoint, time.settings());
    if (row.with_relay) provider.set_relay(relay);
    SessionHarness session(provider);
    auto outcome = session.connect(row.target);
    ASSERT_FALSE(outcome) << row.name;
    EXPECT_EQ(outcome.error(), row.expected) << row.name << ": " << describe(outcome.error());
  }
  // Shows that the rows pointing at this server were refused before any request went out, not
  // after a failed exchange.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(OpenAiSession, RelaySendsTheRelayHeadersAndNoPersonalKey) {
  FakeOpenAiServer server;
  // The relay ignores the endpoint override, also one naming another model.
  OpenAiProvider provider(key, server.url("/v1/realtime?model=gpt-live-1"), time.settings());
  const ManagedRelay relay{server.url("/v1/proxy/openai/realtime"), "relay-token", "run-7", "standard",
                           api::MeetingDirection::Listen};
  provider.set_relay(relay);
  SessionHarness session(provider);
  auto ready = session.connect("de");
  ASSERT_TRUE(ready) << describe(ready.error());
  ASSERT_TRUE(server.wait_for_requests(1));
  expect_relay_request(server.requests()[0], "/v1/proxy/openai/realtime",
                       {{"Authorization", "Bearer relay-token"},
                        {"X-Kelvra-Direction", "listen"},
                        {"X-Kelvra-Mode", "standard"},
                        {"X-Kelvra-Session-Run", "run-7"}},
                       key);

  // A streaming error that echoes the token reaches the engine without it.
  server.send(FakeOpenAiServer::error("token relay-token rejected"));
  // With a relay the secret to hide is its token, as the personal key was in the direct handshake
  // failures. Hiding must therefore follow the credential in use.
  EXPECT_EQ(session.next_event(), "Failed " + FakeOpenAiServer::error("token <redacted> rejected"));
  EXPECT_EQ(session.next_event(), "(none)");
}

TEST_F(OpenAiSession, AServerCloseFailsTheSessionUnlessTheClientAskedForIt) {
  // Asked to close, this service closes with an error instead of confirming.
  auto options = FakeOpenAiServer::standard_options();
  // Both halves end with the same code and reason, so the differing results can come only from
  // whether the client asked to close first.
  options.replies = {{"session.close", {ScriptStep::close(4001, "UNAUTHORIZED")}}};
  FakeOpenAiServer server(options);
  OpenAiProvider provider(key, server.url(), time.settings());
  SessionHarness session(provider);
  ASSERT_TRUE(session.connect("en"));
  // Unasked, this close ends the session with one Failed event carrying the mapped text.
  server.close(4001, "UNAUTHORIZED");
  EXPECT_EQ(session.next_event(), "Failed 登录或使用授权已失效，请重新登录后重试");
  EXPECT_EQ(session.next_event(), "(none)");

  // The same provider serves a new session; a close after close() is quiet.
  ASSERT_TRUE(session.connect("en"));
  provider.close();
  EXPECT_EQ(session.next_event(), "(none)");
}

TEST_F(OpenAiSession, SendAudioChecksTheRateAndReleasesRefusedFrames) {
  FakeOpenAiServer server;
  OpenAiProvider provider(key, server.url(), time.settings());
  // Counts released frames. A refused frame must be let go at once, not kept for a later session.
  auto released = std::make_shared<std::atomic<int>>(0);
  auto early = provider.send_audio(counted_frame(9'600, 24'000, released));
  EXPECT_EQ(error_of(early), ProviderError::protocol("provider audio writer not started"));
  // No writer exists yet, but the error names the rate: the rate is checked before the writer.
  auto mismatch = provider.send_audio(counted_frame(3'200, 16'000, released));
  EXPECT_EQ(error_of(mismatch), ProviderError::sample_rate_mismatch(16'000, 24'000));
  EXPECT_EQ(released->load(), 2);

  // A close before connect is undone by the handshake.
  provider.close();
  SessionHarness session(provider);
  ASSERT_TRUE(session.connect("en"));
  EXPECT_TRUE(provider.send_audio(frame_of(9'600, 5, 24'000)));
  ASSERT_TRUE(server.wait_for_messages(2));
  // Index 0 holds the session.update, so the audio is the second message.
  EXPECT_EQ(server.messages()[1], openai_append_message(ByteBuffer(9'600, 5)));
}

}  // namespace
}  // namespace kelvra::providers
