/*
 * Checks the Gemini provider in two layers. The message tests call the builders and parsers
 * directly on text, with no connection, and fix the JSON sent, the endpoint URL and the events
 * read from a reply. The session tests then run a provider against a scripted local service: setup
 * is sent first, audio follows once the service has confirmed it, and closing is done with a
 * WebSocket close frame. Service messages are compared as complete strings, so a change in key
 * order or spacing fails here too.
 */
#include <gtest/gtest.h>

#include "providers/gemini/gemini_messages.h"
#include "providers/gemini/gemini_provider.h"
#include "providers/service_json.h"
#include "providers/tests/session_harness.h"
#include "testing/fake_gemini_server.h"
#include "testing/result_assertions.h"
#include "testing/test_certificates.h"

namespace kelvra::providers {
namespace {

using testing::FakeGeminiServer;
using testing::ScriptStep;

// One message of audio: 3,200 bytes of 16-bit mono at 16,000 Hz is 1,600 samples, or 100 ms.
constexpr auto period = 100ms;
const std::string live_path = "/ws/google.ai.generativelanguage.v1beta.GenerativeService.BidiGenerateContent";

// Parses one service message and describes each resulting event, so that rows can list plain
// strings. An empty list means that the message gave the caller nothing, which is also the result
// for text that cannot be parsed.
std::vector<std::string> events_of(std::string_view text) {
  std::vector<std::string> described;
  for (const ProviderEvent& event : gemini_provider_events(text)) described.push_back(describe(event));
  return described;
}

TEST(GeminiMessages, ClientMessagesAreCompactWithSortedKeys) {
  // translationConfig sits inside generationConfig, as the service reads it.
  EXPECT_EQ(gemini_setup_message("de").dump(),
            R"({"setup":{"generationConfig":{"responseModalities":["AUDIO"],"translationConfig":)"
            R"({"echoTargetLanguage":false,"targetLanguageCode":"de"}},"inputAudioTranscription":{},)"
            R"("model":"models/gemini-3.5-live-translate-preview","outputAudioTranscription":{}}})");
  // Three bytes encode to AQID, and the fourth to BA== with its padding.
  EXPECT_EQ(gemini_audio_message(ByteBuffer{1, 2, 3, 4}),
            R"({"realtimeInput":{"audio":{"data":"AQIDBA==","mimeType":"audio/pcm;rate=16000"}}})");
}

// Letters, digits and the marks - _ . ~ stay as they are, and other characters are
// percent-encoded. Left raw, an & would start another query parameter and a # would cut off the
// rest as a fragment.
TEST(GeminiMessages, TheKeyCannotChangeTheRequest) {
  EXPECT_EQ(gemini_endpoint_url("live.example", "AIza-Key_09.~"), "wss://live.example" + live_path + "?key=AIza-Key_09.~");
  EXPECT_EQ(gemini_endpoint_url("live.example", "a&b#c?d/e f+g%"),
            "wss://live.example" + live_path + "?key=a%26b%23c%3Fd%2Fe%20f%2Bg%25");
}

// Events follow the order of members in the message and not a fixed order of kinds, so the second
// row puts audio before both transcripts.
TEST(GeminiMessages, EveryPartOfAMessageBecomesAnEventInOrder) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> events;
  };
  // An empty source transcript gives no event, but empty audio gives one of 0 bytes. AQIDBB== is
  // refused because its last character carries bits beyond the fourth byte; the accepted spelling
  // ends in BA==. A goAway counts as a member name, not as a word inside a transcript.
  const Row rows[] = {
      {"transcripts and audio parts",
       R"({"serverContent":{"inputTranscription":{"text":"hola"},"outputTranscription":{"text":"hello"},)"
       R"("modelTurn":{"parts":[{"inlineData":{"data":"AQID"}},{"text":"x"},{"inlineData":{"data":"AAAAAA=="}}]}}})",
       {"Source final hola", "Translation final hello", "Audio 24000 Hz 3 bytes", "Audio 24000 Hz 4 bytes"}},
      {"message order kept",
       R"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"data":"AQID"}}]},"outputTranscription":{"text":"b"},)"
       R"("inputTranscription":{"text":"a"}}})",
       {"Audio 24000 Hz 3 bytes", "Translation final b", "Source final a"}},
      {"empty source transcript", R"({"serverContent":{"inputTranscription":{"text":""},"outputTranscription":{"text":"x"}}})",
       {"Translation final x"}},
      {"go away", R"({"goAway":{"timeLeft":"10s"}})", {"Notice goAway"}},
      {"transcript saying goAway", R"({"serverContent":{"inputTranscription":{"text":"goAway"}}})",
       {"Source final goAway"}},
      {"transcript quoting goAway", R"({"serverContent":{"outputTranscription":{"text":"say \"goAway\" now"}}})",
       {"Translation final say \"goAway\" now"}},
      {"undecodable audio", R"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"data":"AQIDBB=="}}]}}})", {}},
      {"empty audio", R"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"data":""}}]}}})",
       {"Audio 24000 Hz 0 bytes"}},
      {"other types count as absent", R"({"serverContent":{"inputTranscription":{"text":5},"modelTurn":{"parts":{}}}})",
       {}},
      {"usage and turn markers", R"({"usageMetadata":{"totalTokenCount":9},"serverContent":{"turnComplete":true}})", {}},
      {"not an object", R"("goAway")", {}},
      {"not json", "goAway error", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(events_of(row.text), row.events) << row.name;
}

TEST(GeminiMessages, OneMessageGivesAtMostItsFirstPartsAndNoDeepTree) {
  std::string parts;
  for (std::size_t index = 0; index < gemini_message_parts_max + 10; ++index) {
    parts += index == 0 ? "" : ",";
    // The part at index max - 1 is the first of the one-byte kind. Keeping exactly the first max
    // parts therefore gives 3 bytes at the front and 1 byte at the back, and the remaining ten
    // parts are dropped.
    parts += index < gemini_message_parts_max - 1 ? R"({"inlineData":{"data":"AQID"}})" : R"({"inlineData":{"data":"AA=="}})";
  }
  const auto events = events_of(R"({"serverContent":{"modelTurn":{"parts":[)" + parts + "]}}}");
  ASSERT_EQ(events.size(), gemini_message_parts_max);
  EXPECT_EQ(events.front(), "Audio 24000 Hz 3 bytes");
  EXPECT_EQ(events.back(), "Audio 24000 Hz 1 bytes");

  // Nesting past the bound gives nothing, even where a valid part comes first.
  const std::string deep = std::string(service_json_depth_max, '[') + std::string(service_json_depth_max, ']');
  // By itself the nested array is exactly as deep as the bound. Inside the root object,
  // serverContent, modelTurn and parts it lies four levels deeper, so the whole message is
  // refused, including the valid audio in front of it.
  EXPECT_TRUE(events_of(R"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"data":"AQID"}},)" + deep + "]}}}")
                  .empty());
}

// The presence of a top-level member decides, not its value: a null setupComplete still completes
// the setup and wins over an error beside it. Text that is not a JSON object, or that has the word
// error deeper down, is Other.
TEST(GeminiMessages, SetupRepliesAreReadFromTheParsedMessage) {
  EXPECT_EQ(gemini_setup_reply(R"({"setupComplete":{}})"), GeminiSetupReply::Complete);
  EXPECT_EQ(gemini_setup_reply(R"({"error":"x","setupComplete":null})"), GeminiSetupReply::Complete);
  EXPECT_EQ(gemini_setup_reply(R"({"error":{"code":400}})"), GeminiSetupReply::Error);
  EXPECT_EQ(gemini_setup_reply("an error, not JSON"), GeminiSetupReply::Other);
  EXPECT_EQ(gemini_setup_reply(R"({"serverContent":{"outputTranscription":{"text":"error"}}})"),
            GeminiSetupReply::Other);
  EXPECT_EQ(gemini_setup_reply(R"(["setupComplete"])"), GeminiSetupReply::Other);
}

class GeminiSession : public ::testing::Test {
 protected:
  // The certificate authority has to be trusted before a provider connects over TLS, as the
  // default endpoint test does.
  void SetUp() override { testing::trust_test_ca(); }

  ManualTime time;
  // The characters &, = and # make the key differ between its raw form and its form in a URL, so
  // encoding and redaction can both be checked with it.
  std::string key = "AIza&key=x#y";
};

// With no endpoint override the provider builds the address itself, adding the path and the
// encoded key. The settings direct that default host to the local TLS server, so the production
// route is exercised as a whole.
TEST_F(GeminiSession, StreamsOnTheDefaultEndpointAndClosesWithACloseFrame) {
  auto options = FakeGeminiServer::standard_options();
  options.tls = true;
  FakeGeminiServer secure(options);
  GeminiProvider provider(key, std::nullopt, time.settings(secure.authority("localhost")));
  SessionHarness session(provider);
  auto ready = session.connect("zh-Hans");
  ASSERT_TRUE(ready) << describe(ready.error());
  EXPECT_EQ(*ready, session_ready_for(ProviderKind::GeminiLiveTranslate));

  ASSERT_TRUE(secure.wait_for_requests(1));
  const auto request = secure.requests()[0];
  EXPECT_EQ(request.target, live_path + "?key=AIza%26key%3Dx%23y");
  // The key travels in the query, so no Authorization header may go with it; the relay route is
  // the one that uses that header.
  EXPECT_FALSE(request.header("Authorization"));

  // 5,000 bytes give one 3,200-byte message; 1,400 more complete the second.
  ASSERT_TRUE(provider.send_audio(frame_of(5'000, 1, 16'000)));
  // After the first message 1,800 bytes are left, and 1,800 + 1,400 = 3,200. The wait below is for
  // three messages because the setup is the first.
  ASSERT_TRUE(provider.send_audio(frame_of(1'400, 1, 16'000)));
  ASSERT_TRUE(secure.wait_for_messages(3));

  secure.send(FakeGeminiServer::input_transcription("你好"));
  secure.send(FakeGeminiServer::go_away());
  secure.send(FakeGeminiServer::model_audio({ByteBuffer(6, 1), ByteBuffer(4, 2)}));
  EXPECT_EQ(session.next_events(4), (std::vector<std::string>{"Source final 你好", "Notice goAway",
                                                              "Audio 24000 Hz 6 bytes", "Audio 24000 Hz 4 bytes"}));

  // Unlike Doubao, there is no finish message: the close frame with code 1000 is the whole ending.
  // The list of messages below therefore stops at the second batch, and the caller gets no Ended
  // event.
  provider.close();
  EXPECT_EQ(error_of(provider.send_audio(frame_of(3'200, 0, 16'000))),
            ProviderError::protocol("provider session already closed"));
  ASSERT_TRUE(secure.wait_for_client_close());
  EXPECT_EQ(secure.client_close()->code, 1000);
  EXPECT_EQ(session.next_event(), "(none)");
  EXPECT_EQ(secure.messages(), (std::vector<std::string>{gemini_setup_message("zh-Hans").dump(),
                                                         gemini_audio_message(ByteBuffer(3'200, 1)),
                                                         gemini_audio_message(ByteBuffer(3'200, 1))}));
}

// The provider holds a key here, but an override is taken literally. The request target must equal
// the given path and query, with nothing appended.
TEST_F(GeminiSession, AnOverrideIsUsedAsWrittenWithoutTheKey) {
  FakeGeminiServer server;
  GeminiProvider provider(key, server.url("/live?model=x"), time.settings());
  SessionHarness session(provider);
  ASSERT_TRUE(session.connect("pt-BR"));
  ASSERT_TRUE(server.wait_for_requests(1));
  EXPECT_EQ(server.requests()[0].target, "/live?model=x");

  // No frame at all: the first idle expiry already sends silence.
  ASSERT_TRUE(time.step(period));
  ASSERT_TRUE(server.wait_for_messages(2));
  // Silence is a full batch of 3,200 zero bytes. It is the second message, after the setup, and
  // one period was enough because no frame had been sent yet.
  EXPECT_EQ(server.messages()[1], gemini_audio_message(ByteBuffer(3'200, 0)));
}

TEST_F(GeminiSession, SetupWait) {
  // The service quotes the key in its raw form, so redaction has to find that spelling and not the
  // percent-encoded one from the URL.
  const std::string refused = R"({"error":{"code":400,"message":"API key AIza&key=x#y not valid"}})";
  struct Row {
    const char* name;
    std::vector<ScriptStep> opening;
    std::optional<ProviderError> expected;  // nothing: the session starts
  };
  // The script waits for the setup before it answers, so a provider that waited for the service to
  // speak first would not get through. Replies that are neither completion nor error leave it
  // waiting, and the completion is accepted in a binary frame as well as in a text frame.
  std::vector<Row> rows = {
      {"setup error", {ScriptStep::expect("setup"), ScriptStep::send(refused)},
       ProviderError::protocol(R"({"error":{"code":400,"message":"API key <redacted> not valid"}})")},
      {"texts that only mention error are skipped",
       {ScriptStep::expect("setup"), ScriptStep::send("error, but not JSON"),
        ScriptStep::send(FakeGeminiServer::output_transcription("error")),
        ScriptStep::send_binary(FakeGeminiServer::setup_complete())},
       std::nullopt},
      {"complete beside an error member",
       {ScriptStep::expect("setup"), ScriptStep::send(R"({"setupComplete":{},"error":"none"})")}, std::nullopt},
      {"relay close", {ScriptStep::expect("setup"), ScriptStep::close(4001, "NODE_LEASE_EXPIRED")},
       ProviderError::network("翻译节点已停止服务，请重新开始翻译")},
      {"connection dropped", {ScriptStep::expect("setup"), ScriptStep::drop()},
       connection_error_text(ConnectionFailure::Dropped)},
  };
  time.timings.session_start = shortened_session_start;
  for (const HeldOpening& held : held_openings()) {
    // The same held openings as for Doubao, here placed after the setup has been received, since
    // the wait under test begins there.
    rows.push_back({held.name, {ScriptStep::expect("setup"), held.step}, held.expected});
  }
  for (const Row& row : rows) {
    auto options = FakeGeminiServer::standard_options();
    options.opening = row.opening;
    FakeGeminiServer server(options);
    GeminiProvider provider(key, server.url(), time.settings());
    SessionHarness session(provider);
    auto outcome = session.connect("fil");
    if (row.expected) {
      ASSERT_FALSE(outcome) << row.name;
      EXPECT_EQ(outcome.error(), *row.expected) << row.name << ": " << describe(outcome.error());
    } else {
      EXPECT_TRUE(outcome) << row.name << ": " << describe(outcome.error());
    }
    // The setup went first, exactly once.
    ASSERT_TRUE(server.wait_for_messages(1)) << row.name;
    // Also checked for refused rows: a failed setup must not be repeated on the same connection,
    // and no audio may follow it.
    EXPECT_EQ(server.messages(), std::vector<std::string>{gemini_setup_message("fil").dump()}) << row.name;
  }
}

// Language codes must match exactly. zh-Hans and pt-BR are accepted in other tests, whereas
// ZH-HANS, zh and pt are refused here. The relay route gets the same check, and both routes point
// at this server, so a request on either would show at the end.
TEST_F(GeminiSession, RefusesBeforeConnecting) {
  FakeGeminiServer server;
  const ManagedRelay relay{server.url(), "token", std::nullopt, "standard", api::MeetingDirection::Speak};
  for (const std::string target : {"zh", "pt", "ZH-HANS", "en-US", "cmn-CN"}) {
    for (bool with_relay : {false, true}) {
      GeminiProvider provider(key, server.url(), time.settings());
      if (with_relay) provider.set_relay(relay);
      SessionHarness session(provider);
      auto outcome = session.connect(target);
      ASSERT_FALSE(outcome) << target;
      EXPECT_EQ(outcome.error(), ProviderError::protocol("unsupported gemini target " + target));
    }
  }
  GeminiProvider keyless(std::nullopt, server.url(), time.settings());
  SessionHarness session(keyless);
  // The target en is a supported one, so the refusal comes from the missing key and not from the
  // language check.
  EXPECT_EQ(error_of(session.connect("en")), ProviderError::missing_key(ProviderKind::GeminiLiveTranslate));
  EXPECT_TRUE(server.requests().empty());
}

// The provider has a personal key as well as a relay. The relay must win: its address is used
// without an override, and its token takes the place of the key.
TEST_F(GeminiSession, RelaySendsTheRelayHeadersAndNoPersonalKey) {
  FakeGeminiServer server;
  GeminiProvider provider(key, std::nullopt, time.settings());
  provider.set_relay(ManagedRelay{server.url("/v1/proxy/gemini/realtime"), "relay-token", "run-9", "economy",
                                  api::MeetingDirection::Speak});
  SessionHarness session(provider);
  auto ready = session.connect("en");
  ASSERT_TRUE(ready) << describe(ready.error());
  ASSERT_TRUE(server.wait_for_requests(1));
  // The key begins with AIza in both its raw and its percent-encoded form, so this prefix stands
  // for either spelling.
  expect_relay_request(server.requests()[0], "/v1/proxy/gemini/realtime",
                       {{"Authorization", "Bearer relay-token"},
                        {"X-Kelvra-Direction", "speak"},
                        {"X-Kelvra-Mode", "economy"},
                        {"X-Kelvra-Session-Run", "run-9"}},
                       "AIza");
}

}  // namespace
}  // namespace kelvra::providers
