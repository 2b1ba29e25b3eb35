/*
 * Runs the Qwen provider against a fake server on real connections, from the handshake through
 * audio and events to close. A test scripts the server, builds a provider, and connects through a
 * SessionHarness, which also collects the provider's events. The QwenSession fixture holds the
 * manual clock, the log capture and the key that the providers work with. The server's record of
 * requests and messages is compared with what should have been sent. A session has to connect
 * before audio is accepted, and the tests that reuse a provider close it and take the "Ended"
 * event before connecting again.
 */
#include <gtest/gtest.h>

#include <regex>

#include "api/qwen_voices.h"
#include "base/log.h"
#include "providers/qwen/qwen_messages.h"
#include "providers/qwen/qwen_provider.h"
#include "providers/tests/session_harness.h"
#include "testing/fake_qwen_server.h"
#include "testing/result_assertions.h"
#include "testing/test_certificates.h"

namespace kelvra::providers {
namespace {

using api::QwenRegion;
using testing::FakeQwenServer;
using testing::ScriptStep;

constexpr auto period = 100ms;
const std::string model_path = "/api-ws/v1/realtime?model=qwen3.8-livetranslate-flash-realtime";

// A frame of 16-bit samples all equal to `value`.
AudioFrame level_frame(std::size_t samples, std::int16_t value, std::uint32_t rate = 16'000) {
  // Little-endian samples, so the mean square of the frame is the square of `value`. The tests use
  // this to sit just under or at the voice limit with 327 and 328.
  ByteBuffer pcm;
  for (std::size_t index = 0; index < samples; ++index) {
    pcm.push_back(static_cast<std::uint8_t>(value & 0xFF));
    pcm.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(value) >> 8) & 0xFF));
  }
  return make_audio_frame(std::move(pcm), rate);
}

// The session number a KELVRA_QWEN_CONFIG or KELVRA_QWEN_LATENCY line names.
std::uint64_t session_number_of(const std::string& line) {
  std::smatch match;
  // Takes the first "session=" in the line and gives 0 when there is none. Tests read the number
  // from the log because it depends on the sessions counted before.
  if (!std::regex_search(line, match, std::regex("session=([0-9]+)"))) return 0;
  return std::stoull(match[1]);
}

class QwenSession : public ::testing::Test {
 protected:
  // Lets the provider accept the certificate of a fake server that runs with TLS, which the region
  // endpoint test needs.
  void SetUp() override { testing::trust_test_ca(); }

  // The settings point at the fixture's clock, so a provider must not outlive the fixture; here
  // providers are locals of the test bodies. A service host, when given, takes the place of the
  // regional host.
  ConnectionSettings settings(std::string service_host = {}) const {
    ConnectionSettings chosen = time.settings(std::move(service_host));
    chosen.clock = &time.clock;
    return chosen;
  }
  // A personal-key provider for `server`, reached through the endpoint override.
  QwenProvider provider_for(const FakeQwenServer& server, std::optional<std::string> voice = std::nullopt) const {
    // The region is a fixed filler for the address, since the override decides where the
    // connection goes. It does count when a saved clone is matched against the provider's region.
    return QwenProvider(key, std::nullopt, QwenRegion::Intl, std::move(voice), server.url(model_path), settings());
  }
  // Returns matching lines from the whole test so far, those of earlier sessions included. Tests
  // with several sessions therefore compare counts or session numbers.
  std::vector<std::string> lines(std::string_view prefix) const {
    return capture.matching(log::Stream::Err, prefix);
  }

  ManualTime time;
  log::Capture capture;
  std::string key = "sk-qwen-secret";
};

TEST_F(QwenSession, StreamsAudioEventsAndUsageThenEndsOnClose) {
  FakeQwenServer server;
  QwenProvider provider = provider_for(server);
  SessionHarness session(provider);
  SessionParams params;
  // Both codes must be supported for connect to succeed, but just the target is sent: the
  // session.update expected at the end carries "fil" and no source language.
  params.target_language = "fil";
  params.source_language = "yue";
  auto ready = session.connect(params);
  ASSERT_TRUE(ready) << describe(ready.error());
  EXPECT_EQ(*ready, (SessionReady{100ms, 16'000, 24'000, true}));
  // The server notes requests and messages on its own side of the connection, so the test waits
  // for the count before reading the list.
  ASSERT_TRUE(server.wait_for_requests(1));
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer " + key);
  EXPECT_EQ(server.requests()[0].target, model_path);
  const auto config = lines("KELVRA_QWEN_CONFIG");
  ASSERT_EQ(config.size(), 1u);
  EXPECT_EQ(config[0], fmt::format("KELVRA_QWEN_CONFIG session={} turn_detection=server_vad "
                                   "silence_duration_ms=Some(500) builtin_voice=true",
                                   session_number_of(config[0])));

  // A batch and a half: one 3,200-byte append goes out, the rest waits.
  ASSERT_TRUE(provider.send_audio(frame_of(4'800, 1, 16'000)));
  // Two messages: the session.update from the handshake and the one full batch.
  ASSERT_TRUE(server.wait_for_messages(2));

  server.send(FakeQwenServer::transcript_delta("conversation.item.input_audio_transcription.delta", "kumusta"));
  server.send(FakeQwenServer::transcript_delta("response.audio_transcript.delta", "hello"));
  // Gives no provider event, which is why the six sends up to resp_1 yield five entries below.
  server.send(FakeQwenServer::event("input_audio_buffer.speech_stopped"));
  server.send(FakeQwenServer::audio_delta(ByteBuffer(480, 7)));
  server.send(FakeQwenServer::transcript_done("response.audio_transcript.done", "hello there"));
  server.send(FakeQwenServer::response_done("resp_1", {{"total_tokens", 40}, {"input_tokens", 30}}));
  server.send(FakeQwenServer::response_done("resp_2", {{"total_tokens", 15}, {"input_tokens", 5}}));
  // An empty usage object carries no counters, so it arrives as the notice and not as a Usage
  // event.
  server.send(FakeQwenServer::response_done("resp_3", nlohmann::json::object()));
  EXPECT_EQ(session.next_events(5),
            (std::vector<std::string>{"Source delta kumusta", "Translation delta hello", "Audio 24000 Hz 480 bytes",
                                      "Translation final hello there", "Usage resp_1"}));
  auto second = session.next_event_value();
  ASSERT_TRUE(second);
  EXPECT_EQ(describe(*second), "Usage resp_2");
  EXPECT_EQ(session.next_event(), "Notice usage_unavailable");

  provider.close();
  // Closing refuses new audio at once, even though the session has yet to deliver its "Ended"
  // event.
  EXPECT_EQ(error_of(provider.send_audio(frame_of(3'200, 2, 16'000))),
            ProviderError::protocol("provider session already closed"));
  // The finish goes at once; the service answers session.finished.
  EXPECT_EQ(session.next_event(), "Ended");
  EXPECT_EQ(session.next_event(), "(none)");
  // Three messages in all. The 1,600 bytes left over from the batch and a half are not sent at
  // close, nor is the refused frame.
  EXPECT_EQ(server.messages(), (std::vector<std::string>{qwen_session_update("fil", "Tina").dump(),
                                                         encode_qwen_audio_batch(ByteBuffer(3'200, 1)),
                                                         qwen_session_finish().dump()}));
}

TEST_F(QwenSession, SendsTheConfigurationOnceAndOnlyAfterCreated) {
  // Neither an early session.updated nor a session.created in a binary frame moves the handshake
  // on. The text session.created triggers the configuration, and the updated after it makes the
  // session ready. If the early one counted, connect would succeed before any configuration was
  // sent.
  auto options = FakeQwenServer::standard_options();
  options.opening = {ScriptStep::send(FakeQwenServer::updated("Tina")),
                     ScriptStep::send_binary(FakeQwenServer::created()),
                     ScriptStep::send(FakeQwenServer::created()),
                     ScriptStep::expect("session.update"),
                     ScriptStep::send(FakeQwenServer::updated("Tina"))};
  FakeQwenServer server(options);
  // The server confirms "Tina" although "Serena" was requested; for a built-in voice the
  // difference does not fail the connect.
  QwenProvider provider = provider_for(server, "Serena");
  SessionHarness session(provider);
  auto ready = session.connect("ja");
  ASSERT_TRUE(ready) << describe(ready.error());
  ASSERT_TRUE(provider.send_audio(frame_of(3'200, 3, 16'000)));
  ASSERT_TRUE(server.wait_for_messages(2));
  // The exact list rules out a second session.update in answer to the binary session.created.
  EXPECT_EQ(server.messages(), (std::vector<std::string>{qwen_session_update("ja", "Serena").dump(),
                                                         encode_qwen_audio_batch(ByteBuffer(3'200, 3))}));
}

TEST_F(QwenSession, HandshakeFailures) {
  // The key appears twice, once bare and once after "Bearer", so redacting just the first
  // occurrence would fail the row.
  const std::string echoed = FakeQwenServer::error("key " + key + " is invalid; Bearer " + key);
  struct Row {
    const char* name;
    std::vector<ScriptStep> opening;
    ProviderError expected;
  };
  std::vector<Row> rows = {
      {"error naming the key twice", {ScriptStep::send(echoed)},
       ProviderError::protocol(FakeQwenServer::error("key <redacted> is invalid; Bearer <redacted>"))},
      {"error after the configuration",
       {ScriptStep::send(FakeQwenServer::created()), ScriptStep::expect("session.update"),
        ScriptStep::send(R"({"type":"error"})")},
       ProviderError::protocol(R"({"type":"error"})")},
      {"relay close", {ScriptStep::close(4001, "INSUFFICIENT_BALANCE")},
       ProviderError::network("余额不足，翻译已停止，请充值后重试")},
      {"connection dropped", {ScriptStep::send(FakeQwenServer::created()), ScriptStep::drop()},
       connection_error_text(ConnectionFailure::Dropped)},
  };
  // Set before the loop builds its providers, so that the held openings run into a short start
  // limit and not the normal one.
  time.timings.session_start = shortened_session_start;
  for (const HeldOpening& held : held_openings()) {
    rows.push_back({held.name, {ScriptStep::send(FakeQwenServer::created()), held.step}, held.expected});
  }
  for (const Row& row : rows) {
    auto options = FakeQwenServer::standard_options();
    options.opening = row.opening;
    FakeQwenServer server(options);
    QwenProvider provider = provider_for(server);
    SessionHarness session(provider);
    auto outcome = session.connect("en");
    ASSERT_FALSE(outcome) << row.name;
    EXPECT_EQ(outcome.error(), row.expected) << row.name << ": " << describe(outcome.error());
    // Checked apart from the equality above, so that a key copied into an expected text by mistake
    // would still fail.
    EXPECT_EQ(outcome.error().text.find(key), std::string::npos) << row.name;
    // After a failed handshake the provider has no audio writer, and the error differs from the
    // one given after a close.
    EXPECT_EQ(error_of(provider.send_audio(frame_of(3'200, 0, 16'000))),
              ProviderError::protocol("provider audio writer not started"))
        << row.name;
  }
  // The configuration line belongs to a server's session.updated, and none of these openings gets
  // that far.
  EXPECT_TRUE(lines("KELVRA_QWEN_CONFIG").empty());
}

// The rows pin both the checks and their precedence. A bad target is reported even with a relay
// set, and the managed-service refusal comes before the one about two clone modes. Being refused
// here means failing without a request reaching the server.
TEST_F(QwenSession, RefusesBeforeConnecting) {
  FakeQwenServer server;
  const ManagedRelay relay{server.url(), "relay-token", std::nullopt, "standard", api::MeetingDirection::Speak};
  // Made for region Intl and workspace ws-abc, the same as the row defaults below. A row that
  // changes either of them therefore breaks the match.
  const api::QwenClonedVoice clone{"my-voice", std::string(api::qwen_live_translate_model),
                                   {QwenRegion::Intl, "ws-abc"}, std::nullopt};
  // The defaults form a valid setup, so a row names just the fields that matter to its refusal.
  // Designated initializers must follow the declaration order, which a reordering of these members
  // has to respect.
  struct Row {
    const char* name;
    std::string target = "en";
    std::optional<std::string> source{};
    std::optional<std::string> voice{};
    bool with_relay = false;
    std::optional<api::QwenClonedVoice> saved_clone{};
    bool realtime_clone = false;
    std::optional<QwenRegion> region = QwenRegion::Intl;
    std::optional<std::string> workspace_id = "ws-abc";
    std::optional<std::string> key = "sk-qwen-secret";
    std::optional<std::string> endpoint{};
    ProviderError expected{};
  };
  const std::string endpoint = server.url(model_path);
  const ProviderError bad_target = ProviderError::protocol("unsupported qwen speech target language");
  // The "no key" row supplies an endpoint, which shows that an override does not lift the need for
  // a key. "yue" is refused as a target although the streaming test accepts it as a source.
  const Row rows[] = {
      {.name = "upper-case target", .target = "ZH", .with_relay = true, .expected = bad_target},
      {.name = "regional target", .target = "zh-CN", .expected = bad_target},
      {.name = "source-only code as target", .target = "yue", .expected = bad_target},
      {.name = "unknown source", .source = "xx", .expected = ProviderError::protocol("unsupported qwen input language")},
      {.name = "managed with a saved clone", .with_relay = true, .saved_clone = clone, .realtime_clone = true,
       .expected = ProviderError::protocol("personal cloned voice cannot be used with the Kelvra managed service")},
      {.name = "two clone modes", .saved_clone = clone, .realtime_clone = true,
       .expected = ProviderError::protocol("qwen realtime and pre-created voice modes cannot be combined")},
      {.name = "saved clone without region", .saved_clone = clone, .region = std::nullopt,
       .expected = ProviderError::protocol("qwen region is not selected")},
      {.name = "saved clone of another workspace", .saved_clone = clone, .workspace_id = "ws-other",
       .expected = ProviderError::protocol("qwen cloned voice workspace or region does not match")},
      {.name = "lower-case voice", .voice = "tina", .expected = ProviderError::protocol("unsupported qwen voice")},
      {.name = "no key", .key = std::nullopt, .endpoint = endpoint,
       .expected = ProviderError::missing_key(ProviderKind::QwenLiveTranslate)},
      {.name = "bad workspace", .workspace_id = "WS ABC",
       .expected = ProviderError::protocol("invalid qwen workspace id")},
      {.name = "no region", .region = std::nullopt, .expected = ProviderError::protocol("qwen region is not selected")},
      {.name = "plain ws to a remote host", .endpoint = "ws://provider.test" + model_path,
       .expected = ProviderError::protocol("endpoint override must use wss:// unless it names a loopback host")},
  };
  for (const Row& row : rows) {
    QwenProvider provider(row.key, row.workspace_id, row.region, row.voice, row.endpoint, settings());
    if (row.with_relay) provider.set_relay(relay);
    // Both clone settings are passed on in each row, nullopt and false included, so the rows
    // without clones go through the same calls.
    provider.set_saved_clone(row.saved_clone);
    provider.set_realtime_clone(row.realtime_clone);
    SessionHarness session(provider);
    SessionParams params;
    params.target_language = row.target;
    params.source_language = row.source;
    auto outcome = session.connect(params);
    ASSERT_FALSE(outcome) << row.name;
    EXPECT_EQ(outcome.error(), row.expected) << row.name << ": " << describe(outcome.error());
  }
  // The relay rows and the "no key" row point at this server, so an empty list shows that they
  // were refused ahead of any request.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(QwenSession, VoiceModesAndTheirConfirmation) {
  // The empty workspace matches a provider that has none, as provider_for builds it. With a
  // workspace id here, connect would be refused before reaching the voice check.
  const api::QwenClonedVoice clone{"my-voice", std::string(api::qwen_live_translate_model),
                                   {QwenRegion::Intl, ""}, std::nullopt};
  const ProviderError not_confirmed = ProviderError::protocol("qwen selected voice mode was not confirmed by server");
  struct Row {
    const char* name;
    bool realtime_clone;
    std::optional<api::QwenClonedVoice> saved_clone;
    // The voice the fake server names in its session.updated. A clone mode needs an exact match:
    // "my-voice-2" does not confirm "my-voice", and a real-time clone expects "default".
    std::string confirmed_voice;
    std::string configuration;  // the session.update sent
    bool builtin_voice;
    std::optional<ProviderError> error;
  };
  const Row rows[] = {
      {"real-time clone", true, std::nullopt, "default", qwen_realtime_clone_update("ko").dump(), false, std::nullopt},
      {"real-time clone unconfirmed", true, std::nullopt, "Tina", qwen_realtime_clone_update("ko").dump(), false,
       not_confirmed},
      {"saved clone", false, clone, "my-voice", qwen_session_update("ko", "my-voice").dump(), false, std::nullopt},
      {"saved clone unconfirmed", false, clone, "my-voice-2", qwen_session_update("ko", "my-voice").dump(), false,
       not_confirmed},
      {"built-in voices are not checked", false, std::nullopt, "Cindy", qwen_session_update("ko", "Ethan").dump(), true,
       std::nullopt},
  };
  for (const Row& row : rows) {
    FakeQwenServer server(FakeQwenServer::standard_options(row.confirmed_voice));
    // "Ethan" is set for all rows, yet both clone modes take its place in the configuration sent.
    QwenProvider provider = provider_for(server, "Ethan");
    provider.set_realtime_clone(row.realtime_clone);
    provider.set_saved_clone(row.saved_clone);
    SessionHarness session(provider);
    // The capture keeps the lines of earlier rows, so the count is taken before connecting and
    // compared with one more afterwards.
    const std::size_t config_lines = lines("KELVRA_QWEN_CONFIG").size();
    auto outcome = session.connect("ko");
    if (row.error) {
      ASSERT_FALSE(outcome) << row.name;
      EXPECT_EQ(outcome.error(), *row.error) << row.name;
    } else {
      EXPECT_TRUE(outcome) << row.name << ": " << describe(outcome.error());
    }
    ASSERT_TRUE(server.wait_for_messages(1)) << row.name;
    EXPECT_EQ(server.messages()[0], row.configuration) << row.name;
    const auto config = lines("KELVRA_QWEN_CONFIG");
    // Refused rows add a line as well: the configuration is logged even when the voice check then
    // fails the connect.
    ASSERT_EQ(config.size(), config_lines + 1) << row.name;
    EXPECT_TRUE(config.back().ends_with(row.builtin_voice ? "builtin_voice=true" : "builtin_voice=false"))
        << row.name << ": " << config.back();
  }
}

TEST_F(QwenSession, ManagedModeUsesTheRelayAndHidesItsToken) {
  FakeQwenServer server;
  // No personal key is needed, and the endpoint settings do not matter.
  QwenProvider provider(std::nullopt, "WS ABC", std::nullopt, std::nullopt, std::nullopt, settings());
  // The run id and the direction travel as headers of the relay request: "run-3" as
  // X-Kelvra-Session-Run and Listen as "listen".
  const ManagedRelay relay{server.url("/v1/proxy/qwen/realtime"), "relay-token", "run-3", "standard",
                           api::MeetingDirection::Listen};
  provider.set_relay(relay);
  SessionHarness session(provider);
  auto ready = session.connect("zh");
  ASSERT_TRUE(ready) << describe(ready.error());
  ASSERT_TRUE(server.wait_for_requests(1));
  expect_relay_request(server.requests()[0], "/v1/proxy/qwen/realtime",
                       {{"Authorization", "Bearer relay-token"},
                        {"X-Kelvra-Direction", "listen"},
                        {"X-Kelvra-Mode", "standard"},
                        {"X-Kelvra-Session-Run", "run-3"}},
                       key);

  server.send(FakeQwenServer::error("token relay-token rejected"));
  // The relay token is redacted from server errors just as a personal key is. The "(none)" that
  // follows shows that the failure is the last event of the session.
  EXPECT_EQ(session.next_event(), "Failed " + FakeQwenServer::error("token <redacted> rejected"));
  EXPECT_EQ(session.next_event(), "(none)");
}

TEST_F(QwenSession, PersonalKeyReachesTheRegionEndpoint) {
  auto options = FakeQwenServer::standard_options();
  options.tls = true;
  FakeQwenServer secure(options);
  // No override is given, so the address is built from the region. The service host then swaps the
  // Beijing host for the local TLS server, while the wss scheme and the model path stay as they
  // are.
  QwenProvider provider(key, std::nullopt, QwenRegion::Beijing, std::nullopt, std::nullopt,
                        settings(secure.authority("localhost")));
  SessionHarness session(provider);
  auto ready = session.connect("en");
  ASSERT_TRUE(ready) << describe(ready.error());
  ASSERT_TRUE(secure.wait_for_requests(1));
  EXPECT_EQ(secure.requests()[0].target, model_path);
  EXPECT_EQ(secure.requests()[0].header("Authorization"), "Bearer " + key);
}

TEST_F(QwenSession, EachSessionNumbersItsLinesAndStampsItsFirstVoiceOnce) {
  FakeQwenServer server;
  QwenProvider provider = provider_for(server);
  SessionHarness session(provider);
  // Before the first readiness nothing is stamped.
  EXPECT_FALSE(provider.send_audio(level_frame(1'600, 5'000)));

  ASSERT_TRUE(session.connect("en"));
  time.clock.advance(250ms);
  ASSERT_TRUE(provider.send_audio(level_frame(1'600, 327)));  // not voiced
  // The first frame at the limit takes the stamp, at 250 ms after readiness. The much louder frame
  // at 300 ms adds no line.
  ASSERT_TRUE(provider.send_audio(level_frame(1'600, 328)));
  time.clock.advance(50ms);
  ASSERT_TRUE(provider.send_audio(level_frame(1'600, 5'000)));

  // A connection that fails takes no number.
  auto refusing_options = FakeQwenServer::standard_options();
  // The 401 refuses the connection during the upgrade, before any session exists that could be
  // numbered.
  refusing_options.refusal = {401, R"({"code":"InvalidApiKey"})"};
  FakeQwenServer refusing(refusing_options);
  QwenProvider refused = provider_for(refusing);
  SessionHarness refused_session(refused);
  ASSERT_FALSE(refused_session.connect("en"));

  // The next session starts its notes afresh. The first one ends first, so
  // no writer is left waiting when the runtime goes.
  provider.close();
  ASSERT_EQ(session.next_event(), "Ended");
  ASSERT_TRUE(session.connect("en"));
  // Times count from the readiness of the current session. The clock stands at 340 ms in all by
  // now, and the line must still say 40.
  time.clock.advance(40ms);
  // The level is squared, so -900 counts as voice just as 900 does, and the second frame is no
  // longer the first voice.
  ASSERT_TRUE(provider.send_audio(level_frame(1'600, -900)));
  ASSERT_TRUE(provider.send_audio(level_frame(1'600, 900)));

  const auto config = lines("KELVRA_QWEN_CONFIG");
  ASSERT_EQ(config.size(), 2u);
  const std::uint64_t first = session_number_of(config[0]);
  // Consecutive numbers, although the refused provider tried to connect between the two sessions.
  EXPECT_EQ(session_number_of(config[1]), first + 1);
  EXPECT_EQ(lines("KELVRA_QWEN_LATENCY"),
            (std::vector<std::string>{fmt::format("KELVRA_QWEN_LATENCY session={} first_input_voice_ms=250", first),
                                      fmt::format("KELVRA_QWEN_LATENCY session={} first_input_voice_ms=40", first + 1)}));
}

TEST_F(QwenSession, FramesAtAnotherRateAreRefusedReleasedAndNotStamped) {
  FakeQwenServer server;
  QwenProvider provider = provider_for(server);
  SessionHarness session(provider);
  ASSERT_TRUE(session.connect("en"));
  // Counts the releases of the frame's buffer. A refused frame must be given back exactly once: 0
  // would mean a leaked buffer, and 2 a double release.
  auto released = std::make_shared<std::atomic<int>>(0);
  EXPECT_EQ(error_of(provider.send_audio(counted_frame(3'200, 24'000, released))),
            ProviderError::sample_rate_mismatch(24'000, 16'000));
  EXPECT_EQ(released->load(), 1);
  // Loud enough to count as voice, so the empty latency list below shows that the rate check comes
  // before the stamp.
  EXPECT_FALSE(provider.send_audio(level_frame(1'600, 5'000, 24'000)));
  EXPECT_TRUE(lines("KELVRA_QWEN_LATENCY").empty());

  // A close is undone by the next session's readiness.
  provider.close();
  ASSERT_EQ(session.next_event(), "Ended");
  ASSERT_TRUE(session.connect("en"));
  // A full batch at the expected rate is accepted again; without the reset it would get the
  // "already closed" error.
  EXPECT_TRUE(provider.send_audio(frame_of(3'200, 4, 16'000)));
}

TEST(QwenProviderSettings, DefaultsTheVoiceAndNormalisesTheWorkspace) {
  // A pasted console address with spaces, scheme, host suffix and path is cut down to the bare id
  // "ws-abc".
  const std::string pasted = "  https://ws-abc" + std::string(api::qwen_beijing_workspace_host_suffix) + "/console ";
  auto provider = new_qwen_provider("key", pasted, QwenRegion::Beijing, std::nullopt, std::nullopt);
  EXPECT_EQ(provider->voice(), "Tina");
  EXPECT_EQ(provider->workspace_id(), "ws-abc");
  // Text that yields no id is kept as it was, so connect can still report an invalid workspace id
  // instead of quietly using the shared regional host.
  auto raw = new_qwen_provider(std::nullopt, "Not An Id", std::nullopt, "Harvey", std::nullopt);
  EXPECT_EQ(raw->voice(), "Harvey");
  EXPECT_EQ(raw->workspace_id(), "Not An Id");
}

}  // namespace
}  // namespace kelvra::providers
