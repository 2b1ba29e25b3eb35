/*
 * Runs a DoubaoProvider against a scripted local WebSocket service and checks both sides of the
 * conversation: the exact messages the service receives and the events or errors the caller gets.
 * A test scripts the service, builds a provider from the fixture's key and timing settings,
 * connects through a SessionHarness, and then feeds audio or service messages. Messages are
 * compared byte for byte with the output of the production encoders, so these tests pin when and
 * in what order messages go out, more than how they are encoded. Writer timing is driven by
 * stepping a manual clock, while the wait for a connection to end is measured on the real one.
 * Errors before the start come back from connect(); later ones arrive as Failed events.
 */
#include <gtest/gtest.h>

#include "base/log.h"
#include "providers/frame_wait.h"
#include "providers/doubao/doubao_provider.h"
#include "providers/doubao/doubao_requests.h"
#include "providers/doubao/protobuf_wire.h"
#include "providers/tests/doubao_test_voices.h"
#include "providers/tests/session_harness.h"
#include "testing/fake_doubao_server.h"
#include "testing/hang_bound.h"
#include "testing/result_assertions.h"

namespace kelvra::providers {
namespace {

using testing::FakeDoubaoServer;
using testing::ScriptStep;

// One batch of audio: 2,560 bytes of 16-bit mono at 16,000 Hz is 1,280 samples, or 80 ms.
constexpr auto tick = 80ms;
const std::string endpoint_path = "/api/v4/ast/v2/translate";

// Built from the byte range and not from a C string, because encoded messages may hold NUL bytes
// that would cut the text short.
std::string text_of(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The session id of a start message.
std::string session_id_of(std::string_view start) {
  // The id is nested: field 1 of the message is itself a message, and its field 6 holds the id. If
  // either is absent the result is an empty string, so a malformed start shows up as a failed
  // comparison and not as a crash.
  auto meta = find_bytes_field(start, 1);
  if (!meta) return {};
  return std::string(find_bytes_field(*meta, 6).value_or(""));
}

// What a start message for these languages and voice looks like.
std::string expected_start(std::string_view sent, std::string_view source, std::string_view target,
                           std::optional<std::string> voice = std::nullopt) {
  // The session id is taken from the message under test, because the test cannot know it
  // beforehand. The comparison therefore says nothing about the id itself; the streaming test
  // checks its length separately.
  return text_of(value_of(build_fixed_voice_start(session_id_of(sent), source, target, voice)));
}


// Fixture members outlive the locals of a test body. Tests declare server, provider and session in
// that order, so the session goes first on destruction, then the provider it refers to, then the
// server.
class DoubaoSession : public ::testing::Test {
 protected:
  ManualTime time;
  // Some tests put this value into a service's error text, to see that it reaches the caller as
  // <redacted>.
  std::string key = "dk-test-key";
};

// One session from start to finish. The service should hold four messages at the end: the start,
// one full batch, one batch of silence and the finish. The waits for two and then three messages
// fix that order before the next step begins.
TEST_F(DoubaoSession, StreamsBatchesSilenceAndEventsThenFinishesOnClose) {
  FakeDoubaoServer server;
  DoubaoProvider provider(key, server.url(endpoint_path), time.settings());
  SessionHarness session(provider);
  auto ready = session.connect("en");
  ASSERT_TRUE(ready) << describe(ready.error());
  EXPECT_EQ(*ready, session_ready_for(ProviderKind::DoubaoAst));
  ASSERT_TRUE(server.wait_for_requests(1));
  const testing::UpgradeRequest request = server.requests()[0];
  EXPECT_EQ(request.target, endpoint_path);
  EXPECT_EQ(request.header("X-Api-Key"), key);
  EXPECT_EQ(request.header("X-Api-Resource-Id"), "volc.service_type.10053");

  // Three frames of 1,000 bytes: one 2,560-byte batch, 440 bytes pending.
  for (std::uint8_t value = 1; value <= 3; ++value) ASSERT_TRUE(provider.send_audio(frame_of(1'000, value, 16'000)));
  // The start message counts too, so two messages mean that the first batch has arrived. Without
  // this wait the clock could be stepped before the writer has taken the frames.
  ASSERT_TRUE(server.wait_for_messages(2));

  // Events 651 and 652 give partial and final source text, 654 and 655 the same for the
  // translation. An empty final translation is still delivered, since it ends the partial one.
  server.send_binary(FakeDoubaoServer::subtitle(651, "你好"));
  server.send_binary(FakeDoubaoServer::subtitle(652, "你好。"));
  server.send_binary(FakeDoubaoServer::subtitle(654, "Hello"));
  server.send_binary(FakeDoubaoServer::subtitle(655, ""));
  // Odd chunks are rejoined into whole samples; one byte alone sends nothing.
  server.send_binary(FakeDoubaoServer::speech("abcde"));
  // The chunks are 5, 5, 1 and 5 bytes. The first gives 4 and holds one back; the second makes 1 +
  // 5 = 6; the third is held; the fourth again makes 6. All 16 bytes come out, in three events.
  server.send_binary(FakeDoubaoServer::speech("fghij"));
  server.send_binary(FakeDoubaoServer::speech("x"));
  server.send_binary(FakeDoubaoServer::speech("yzABC"));
  // Text frames without an event, 653 and unknown events are ignored.
  server.send(R"({"event":153})");
  server.send_binary(FakeDoubaoServer::event(653));
  server.send_binary(FakeDoubaoServer::usage({{"input_tokens", 3.0f}}));
  // A report with input_tokens alone gives the usage_unavailable notice, while one with both
  // counts gives a Usage event.
  server.send_binary(FakeDoubaoServer::usage({{"input_tokens", 3.0f}, {"output_tokens", 4.0f}}));
  EXPECT_EQ(session.next_events(9),
            (std::vector<std::string>{"Source partial 你好", "Source final 你好。", "Translation partial Hello",
                                      "Translation final ", "Audio 16000 Hz 4 bytes", "Audio 16000 Hz 6 bytes",
                                      "Audio 16000 Hz 6 bytes", "Notice usage_unavailable", "Usage "}));

  // Quiet for longer than a capture may keep time after audio: 80 ms of
  // silence.
  ASSERT_TRUE(time.step(providers::longest_capture_wait + 3 * tick));
  ASSERT_TRUE(server.wait_for_messages(3));

  // The finish message goes at once.
  provider.close();
  // The refusal is immediate, and the count of four messages below shows that this full batch did
  // not reach the service.
  EXPECT_EQ(error_of(provider.send_audio(frame_of(2'560, 9, 16'000))),
            ProviderError::protocol("provider session already closed"));
  // The described form of a usage event shows no counts, so the total is read from the event
  // value. It comes from the service's answer to the finish message.
  auto usage = session.next_event_value();
  ASSERT_TRUE(usage);
  ASSERT_TRUE(std::holds_alternative<ProviderEvent::Usage>(usage->value));
  EXPECT_EQ(std::get<ProviderEvent::Usage>(usage->value).usage.total_tokens, 42.0);
  EXPECT_EQ(session.next_event(), "Ended");
  EXPECT_EQ(session.next_event(), "(none)");

  const std::vector<std::string> messages = server.messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], expected_start(messages[0], "zh", "en"));
  EXPECT_EQ(session_id_of(messages[0]).size(), 36u);
  // The batch spans frames: 1,000 bytes of 1, 1,000 of 2 and the first 560 of 3. The other 440
  // bytes are not sent, neither in front of the silence nor at the close.
  ByteBuffer batch(1'000, 1);
  batch.insert(batch.end(), 1'000, 2);
  batch.insert(batch.end(), 560, 3);
  EXPECT_EQ(messages[1], text_of(encode_audio_message(batch)));
  EXPECT_EQ(messages[2], text_of(encode_audio_message(ByteBuffer(2'560, 0))));
  // In protobuf wire format 0x10 is the tag of field 2 as a varint, and 0x66 is 102, the event
  // number that the scripted replies use as their key.
  EXPECT_EQ(messages[3], "\x10\x66");
}

// The clock is not stepped here, so the finish message cannot depend on an idle expiry. Two
// messages in all means that no silence or empty batch goes between the start and the finish.
TEST_F(DoubaoSession, CloseBeforeAnyAudioFinishesAtOnce) {
  FakeDoubaoServer server;
  DoubaoProvider provider(key, server.url(), time.settings());
  SessionHarness session(provider);
  ASSERT_TRUE(session.connect("en"));
  provider.close();
  EXPECT_EQ(session.next_events(3), (std::vector<std::string>{"Usage ", "Ended", "(none)"}));
  EXPECT_EQ(server.messages().size(), 2u);
  EXPECT_EQ(server.messages().back(), "\x10\x66");
}

// A service that never answers the finish message is given as long as a
// caller waits for the final usage; then the connection is closed from here.
TEST_F(DoubaoSession, AFinishNeverAnsweredEndsTheConnectionAfterTheUsageWait) {
  auto options = FakeDoubaoServer::standard_options();
  // Without replies the finish message goes unanswered. The opening script stays as it was, so the
  // session still starts normally.
  options.replies.clear();
  FakeDoubaoServer server(std::move(options));
  // Changed before time.settings() is called for the provider, so that the short wait is part of
  // the settings it is built with.
  time.timings.final_usage_wait = 300ms;
  DoubaoProvider provider(key, server.url(), time.settings());
  SessionHarness session(provider);
  ASSERT_TRUE(session.connect("en"));
  // Taken before close() so that the measured span covers the whole call. This is real time,
  // because the manual clock is not stepped in this test.
  const auto closed_at = std::chrono::steady_clock::now();
  provider.close();
  ASSERT_TRUE(server.wait_for_connection_ends(1, 30s));
  // The longest regular path is the wait for the usage, 300 ms, followed by the grace for the
  // closing handshake. The assertion uses the wider hang bound made from that sum, and the 30 s
  // above merely keeps a stuck connection from blocking the test.
  const auto documented = std::chrono::duration_cast<std::chrono::milliseconds>(time.timings.final_usage_wait +
                                                                                 net::websocket_close_grace);
  const auto bound = kelvra::testing::hang_bound(documented);
  const auto ended_after = kelvra::testing::record_wait("connection_end_after_close", closed_at,
                                                        server.connection_ends().front(), bound, documented);
  EXPECT_LE(ended_after, bound) << ended_after.count() << " ms";
  EXPECT_EQ(server.messages().back(), "\x10\x66");
  // Quietly: the session asked for its end.
  EXPECT_EQ(session.next_event(), "(none)");
}

// As a varint 651 is the bytes 8B 05, and 8B cannot begin a UTF-8 character. The JSON text frame
// in the streaming test is valid UTF-8, which is why it is ignored and the session there goes on.
TEST_F(DoubaoSession, TextFrameCarryingAnEventFailsTheRead) {
  // Every event number is over 127, so the frame is not UTF-8, which a text
  // frame must be: the WebSocket layer refuses it and the session ends.
  FakeDoubaoServer server;
  DoubaoProvider provider(key, server.url(), time.settings());
  SessionHarness session(provider);
  ASSERT_TRUE(session.connect("en"));
  server.send(FakeDoubaoServer::subtitle(651, "hello"));
  EXPECT_EQ(session.next_event(), "Failed " + std::string(connection_failure_text(ConnectionFailure::Broken)));
  EXPECT_EQ(session.next_event(), "(none)");
}

// The same kind of ending is reported differently depending on who asked for it: a close frame in
// a running session is a failure, but after close() it produces no event at all.
TEST_F(DoubaoSession, ServerCloseFrames) {
  // While running and not closed: a failure with the close text, also when
  // the service then holds TCP open.
  for (const ScriptStep& step :
       {ScriptStep::close(4001, "INSUFFICIENT_BALANCE"), ScriptStep::close_and_hold(4001, "INSUFFICIENT_BALANCE")}) {
    FakeDoubaoServer server;
    DoubaoProvider provider(key, server.url(), time.settings());
    SessionHarness session(provider);
    SessionParams params;
    // The source has to be set here. It defaults to zh, and zh to zh would be refused before a
    // connection is made.
    params.source_language = "en";
    params.target_language = "zh";
    ASSERT_TRUE(session.connect(params));
    server.play(step);
    EXPECT_EQ(session.next_event(), "Failed 余额不足，翻译已停止，请充值后重试");
    EXPECT_EQ(session.next_event(), "(none)");
  }
  // After close(): a service that closes instead of confirming ends the
  // session quietly.
  {
    auto options = FakeDoubaoServer::standard_options();
    // The key is the event number of the finish message, so the service closes in the very place
    // where it would otherwise report usage and confirm the end.
    options.replies = {{"102", {ScriptStep::close(1000)}}};
    FakeDoubaoServer server(options);
    DoubaoProvider provider(key, server.url(), time.settings());
    SessionHarness session(provider);
    ASSERT_TRUE(session.connect("en"));
    provider.close();
    EXPECT_EQ(session.next_event(), "(none)");
    EXPECT_EQ(server.messages().back(), "\x10\x66");
  }
  // SessionFailed while running.
  {
    FakeDoubaoServer server;
    DoubaoProvider provider(key, server.url(), time.settings());
    SessionHarness session(provider);
    ASSERT_TRUE(session.connect("en"));
    server.send_binary(FakeDoubaoServer::failed(55, "quota for " + key));
    // A failure ends the event stream, so this later subtitle must not be delivered even though
    // the service sent it on the same connection.
    server.send_binary(FakeDoubaoServer::subtitle(651, "after"));
    EXPECT_EQ(session.next_event(), "Failed doubao session failed (55): quota for <redacted>");
    EXPECT_EQ(session.next_event(), "(none)");
  }
}

TEST_F(DoubaoSession, DiagnosticLineAtSessionFinished) {
  FakeDoubaoServer server;
  // The settings hold a pointer to this object, so it is declared before the provider and outlives
  // it.
  const FakeEnvironment environment{{"KELVRA_AUDIO_DIAGNOSTICS", ""}};
  ConnectionSettings settings = time.settings();
  settings.environment = &environment;
  DoubaoProvider provider(key, server.url(), settings);
  SessionHarness session(provider);
  log::Capture capture;
  ASSERT_TRUE(session.connect("en"));
  // Chunks of 5, 5 and 6 bytes: two have an odd length, which gives odd_chunks=2. The byte held
  // back from the first is used up by the second, and the total of 16 is even, so no byte is left
  // at the end.
  for (std::string_view chunk : {"abcde", "fghij", "klmnop"}) server.send_binary(FakeDoubaoServer::speech(chunk));
  // Sent without close() having been called: the service may end a session by itself, and the
  // caller then gets Ended and not a failure.
  server.send_binary(FakeDoubaoServer::finished());
  EXPECT_EQ(session.next_events(4), (std::vector<std::string>{"Audio 16000 Hz 4 bytes", "Audio 16000 Hz 6 bytes",
                                                              "Audio 16000 Hz 6 bytes", "Ended"}));
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_DOUBAO_TTS"),
            std::vector<std::string>{"KELVRA_DOUBAO_TTS odd_chunks=2 trailing_byte=false"});
}

// Covers what the service may do between the upgrade and its confirmation of the start. A refusal
// must be the return value of connect(), with the same redaction and close texts as in a running
// session.
TEST_F(DoubaoSession, WaitingForTheStart) {
  struct Row {
    const char* name;
    std::vector<ScriptStep> opening;
    std::optional<ProviderError> expected;  // nothing: the session starts
  };
  // A failure message becomes a protocol error, a close frame a network error. A known close
  // reason selects its own text; without a reason the text names the code.
  std::vector<Row> rows = {
      {"failed", {ScriptStep::send_binary(FakeDoubaoServer::failed(45000001, "bad key " + key))},
       ProviderError::protocol("doubao session failed (45000001): bad key <redacted>")},
      {"relay close", {ScriptStep::close(4001, "INSUFFICIENT_BALANCE")},
       ProviderError::network("余额不足，翻译已停止，请充值后重试")},
      {"close without reason", {ScriptStep::close(1000)}, ProviderError::network("翻译服务连接已关闭（代码 1000）")},
      {"dropped", {ScriptStep::drop()}, connection_error_text(ConnectionFailure::Dropped)},
      {"events before the start are dropped",
       {ScriptStep::send("text"), ScriptStep::send_binary(FakeDoubaoServer::usage({{"total_tokens", 1.0f}})),
        ScriptStep::send_binary(FakeDoubaoServer::speech("ab")), ScriptStep::send_binary(FakeDoubaoServer::started())},
       std::nullopt},
  };
  // Set before the loop builds its providers, so that the held openings appended below do not cost
  // a full start wait each.
  time.timings.session_start = shortened_session_start;
  for (const HeldOpening& held : held_openings()) rows.push_back({held.name, {held.step}, held.expected});
  for (const Row& row : rows) {
    auto options = FakeDoubaoServer::standard_options();
    options.opening = row.opening;
    FakeDoubaoServer server(options);
    DoubaoProvider provider(key, server.url(), time.settings());
    SessionHarness session(provider);
    auto outcome = session.connect("en");
    if (!row.expected) {
      ASSERT_TRUE(outcome) << row.name << ": " << describe(outcome.error());
      // The usage and speech sent ahead of the start would be delivered before this subtitle if
      // they had been queued. Getting the subtitle as the first event shows that they were
      // dropped.
      server.send_binary(FakeDoubaoServer::subtitle(651, "first"));
      EXPECT_EQ(session.next_event(), "Source partial first") << row.name;
      continue;
    }
    ASSERT_FALSE(outcome) << row.name;
    EXPECT_EQ(outcome.error(), *row.expected) << row.name << ": " << describe(outcome.error());
    // A failed connect leaves no writer behind, and the error differs from the one after close(),
    // so a caller can tell the two states apart.
    EXPECT_EQ(error_of(provider.send_audio(frame_of(2'560, 0, 16'000))),
              ProviderError::protocol("provider audio writer not started"))
        << row.name;
  }
}

// Each row breaks one rule, and connect() must name that rule without contacting the service. The
// rows share one server, so a single check after the loop covers those that point at it.
TEST_F(DoubaoSession, RefusesBeforeConnecting) {
  FakeDoubaoServer server;
  ManagedRelay relay{server.url(), "token", std::nullopt, "standard", api::MeetingDirection::Speak};
  const std::string uranus = "zh_female_vv_uranus_bigtts";
  const auto combination = ProviderError::protocol("unsupported doubao speech language/voice combination");
  const auto zh_or_en = ProviderError::protocol("doubao fixed voices require a zh or en target");
  struct Row {
    const char* name;
    std::optional<std::string> key;
    std::optional<std::string> endpoint;
    std::optional<std::string> voice;
    std::optional<api::DoubaoClonedVoice> clone;
    bool with_relay;
    std::optional<std::string> source;
    std::string target;
    bool bilingual;
    ProviderError expected;
  };
  // An absent source counts as zh, which makes the second row zh to zh. The bilingual rows with a
  // voice or a clone are refused whatever the target, even en.
  const Row rows[] = {
      {"same language", key, server.url(), {}, {}, false, "zh", "zh", false, combination},
      {"default source zh", key, server.url(), {}, {}, false, {}, "zh", false, combination},
      {"japanese", key, server.url(), {}, {}, false, "ja", "en", false, combination},
      {"bilingual with a voice", key, server.url(), uranus, {}, false, {}, "ja", true, zh_or_en},
      {"bilingual with a clone", key, server.url(), {}, ready_doubao_clone(), false, {}, "en", true, zh_or_en},
      {"unknown voice", key, server.url(), "zh_female_other", {}, false, "zh", "en", false,
       ProviderError::protocol("unsupported doubao voice")},
      {"clone through the relay", key, server.url(), {}, ready_doubao_clone(), true, "zh", "en", false,
       ProviderError::protocol("personal cloned voice cannot be used with the Kelvra managed service")},
      {"no key", {}, server.url(), {}, {}, false, "zh", "en", false, ProviderError::missing_key(ProviderKind::DoubaoAst)},
      {"dialogue endpoint", key, server.url("/api/v3/realtime/dialogue"), {}, {}, false, "zh", "en", false,
       ProviderError::protocol("dialogue endpoint is not the translation product")},
      {"plain ws to a remote host", key, "ws://provider.test/api/v4/ast/v2/translate", {}, {}, false, "zh", "en",
       false, ProviderError::protocol("endpoint override must use wss:// unless it names a loopback host")},
  };
  for (const Row& row : rows) {
    DoubaoProvider provider(row.key, row.endpoint, time.settings());
    provider.set_fixed_voice(row.voice);
    provider.set_cloned_voice(row.clone);
    if (row.with_relay) provider.set_relay(relay);
    SessionHarness session(provider);
    SessionParams params;
    params.source_language = row.source;
    params.target_language = row.target;
    params.bilingual = row.bilingual;
    auto outcome = session.connect(params);
    ASSERT_FALSE(outcome) << row.name;
    EXPECT_EQ(outcome.error(), row.expected) << row.name << ": " << describe(outcome.error());
  }
  EXPECT_TRUE(server.requests().empty());

  DoubaoProvider provider(key, server.url(), time.settings());
  // The provider is not connected, yet the error names the sample rate: the rate is checked before
  // the presence of a writer.
  EXPECT_EQ(error_of(provider.send_audio(frame_of(2'560, 0, 24'000))), ProviderError::sample_rate_mismatch(24'000, 16'000));
}

TEST_F(DoubaoSession, StartMessagesOfEachRoute) {
  // Bilingual: "zhen" both ways, no pair check; a relay carries its own
  // headers and no Doubao ones; a clone speaks in personal mode.
  FakeDoubaoServer relayed;
  ManagedRelay relay{relayed.url("/v1/proxy/doubao/realtime"), "relay-token", "run-1", "standard",
                     api::MeetingDirection::Listen};
  DoubaoProvider through_relay(key, std::nullopt, time.settings());
  through_relay.set_relay(relay);
  SessionHarness relay_session(through_relay);
  SessionParams bilingual;
  // The target ja must leave no trace. In bilingual mode without a fixed voice it is accepted, and
  // the start message names zhen on both sides.
  bilingual.target_language = "ja";
  bilingual.bilingual = true;
  ASSERT_TRUE(relay_session.connect(bilingual));
  ASSERT_TRUE(relayed.wait_for_messages(1));
  expect_relay_request(relayed.requests()[0], "/v1/proxy/doubao/realtime", relay_request_headers(relay), key);
  EXPECT_FALSE(relayed.requests()[0].header("X-Api-Resource-Id"));
  EXPECT_EQ(relayed.messages()[0], expected_start(relayed.messages()[0], "zhen", "zhen"));

  FakeDoubaoServer personal;
  DoubaoProvider cloned(key, personal.url(), time.settings());
  cloned.set_cloned_voice(ready_doubao_clone());
  SessionHarness cloned_session(cloned);
  ASSERT_TRUE(cloned_session.connect("en"));
  ASSERT_TRUE(personal.wait_for_messages(1));
  const std::string start = personal.messages()[0];
  // The source zh was not set by the caller; it is the default that connect("en") leaves in place.
  EXPECT_EQ(start, text_of(value_of(build_cloned_voice_start(session_id_of(start), "zh", "en", ready_doubao_clone()))));
}

// Calling close() before the first connect marks the provider closed. Connecting has to clear that
// mark, or the frame below would be refused as sent to a closed session. At exactly 2,560 bytes it
// fills a batch and goes out without a clock step.
TEST_F(DoubaoSession, ReconnectReplacesTheWriterAndClearsClosed) {
  FakeDoubaoServer server;
  DoubaoProvider provider(key, server.url(), time.settings());
  provider.close();
  SessionHarness session(provider);
  ASSERT_TRUE(session.connect("en"));
  ASSERT_TRUE(provider.send_audio(frame_of(2'560, 5, 16'000)));
  ASSERT_TRUE(server.wait_for_messages(2));
  EXPECT_EQ(server.messages()[1], text_of(encode_audio_message(ByteBuffer(2'560, 5))));
}

}  // namespace
}  // namespace kelvra::providers
