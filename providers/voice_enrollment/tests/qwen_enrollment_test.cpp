/*
 * Checks voice cloning from its separate steps up to the whole call: the endpoint, the key and
 * workspace checks, the request body and the reply parser are tested without a server, then
 * `create` runs against `FakeVoiceServices`. Input that fails a check must produce its error with
 * no request sent. A reply that arrives but holds no usable clone is reported with
 * `result_unknown=true`, since the voice may exist by then. Most errors are compared as text, so a
 * change of wording shows up here.
 */
#include <gtest/gtest.h>

#include "providers/voice_enrollment/tests/enrollment_test_support.h"

#include "base/base64.h"
#include "providers/voice_enrollment/qwen_clone_reply.h"
#include "providers/voice_enrollment/qwen_voice_enrollment.h"
#include "testing/fake_voice_services.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"
#include "testing/test_certificates.h"

namespace kelvra::providers {
namespace {

using test_support::text_of;
using test_support::wav_of_size;

using boost::asio::awaitable;
using api::QwenRegion;
using api::QwenVoiceScope;
using kelvra::testing::FakeVoiceServices;
using Error = api::VoiceEnrollmentError;
using Created = Result<api::QwenClonedVoice, Error>;

// An empty workspace selects the region's shared host; a given one becomes the first label of a
// host that also names the region.
TEST(QwenEnrollmentEndpoint, HostByRegionAndWorkspace) {
  const std::string path = "/api/v1/services/audio/tts/customization";
  EXPECT_EQ(value_of(qwen_customization_endpoint({QwenRegion::Intl, ""})), "https://dashscope-intl.aliyuncs.com" + path);
  EXPECT_EQ(value_of(qwen_customization_endpoint({QwenRegion::Beijing, ""})), "https://dashscope.aliyuncs.com" + path);
  EXPECT_EQ(value_of(qwen_customization_endpoint({QwenRegion::Intl, "ws-1a"})),
            "https://ws-1a.ap-southeast-1.maas.aliyuncs.com" + path);
  EXPECT_EQ(value_of(qwen_customization_endpoint({QwenRegion::Beijing, "ws-1a"})),
            "https://ws-1a.cn-beijing.maas.aliyuncs.com" + path);
  // An explicit host replaces the whole derived one, workspace included, and only the path stays.
  // The service tests below rely on this to reach the fake.
  EXPECT_EQ(value_of(qwen_customization_endpoint({QwenRegion::Beijing, "ws-1a"}, "localhost:9")),
            "https://localhost:9" + path);
}

// The workspace "ws-" is bad in all three calls, so each message shows which check came first: a
// blank key, then a malformed key, and the workspace only once the key passes.
TEST(QwenEnrollmentClient, MakeChecksKeyThenWorkspace) {
  EXPECT_EQ(error_of(QwenVoiceEnrollment::make("  ", {QwenRegion::Intl, "ws-"})), Error{Error::MissingApiKey{}});
  EXPECT_EQ(text_of(error_of(QwenVoiceEnrollment::make("sk\n", {QwenRegion::Intl, "ws-"}))),
            "invalid voice enrollment api key");
  EXPECT_EQ(text_of(error_of(QwenVoiceEnrollment::make("sk", {QwenRegion::Intl, "ws-"}))),
            "invalid qwen voice workspace");
}

TEST(QwenEnrollmentBody, FieldsAndChecksBeforeSending) {
  const auto wav = wav_of_size(64, 7);
  // The name is exactly 16 characters, the longest allowed.
  const auto body = nlohmann::json::parse(value_of(qwen_enrollment_body(wav, "My_voice_16chars", "en", "  ")));
  EXPECT_EQ(body["model"], "qwen-voice-enrollment");
  EXPECT_EQ(body["parameters"], (nlohmann::json{{"voice_clone_mode", "normal"}}));
  const auto& input = body["input"];
  EXPECT_EQ(input["action"], "create");
  EXPECT_EQ(input["target_model"], "qwen3.8-livetranslate-flash-realtime");
  EXPECT_EQ(input["preferred_name"], "My_voice_16chars");
  EXPECT_EQ(input["language"], "en");
  EXPECT_EQ(input["text"], "  ");  // only the empty text is left out
  const std::string uri = input["audio"]["data"];
  ASSERT_TRUE(uri.starts_with("data:audio/wav;base64,"));
  // 22 is the length of the prefix asserted above, so what remains is the bare base64 of the file.
  EXPECT_EQ(base64_decode(uri.substr(22)), wav);
  EXPECT_FALSE(nlohmann::json::parse(value_of(qwen_enrollment_body(wav, "n", "zh", "")))["input"].contains("text"));

  const std::string bad_name = "qwen voice name must be 1..16 ASCII letters, digits or underscores";
  struct Row {
    std::string name, language, text, error;
  };
  // The first name has 17 characters, one too many. "声音" is only two characters long but not
  // ASCII. The last row has a valid name, so the language check is reached.
  const Row rows[] = {
      {"a234567890123456x", "zh", "", bad_name},
      {"my-voice", "zh", "", bad_name},
      {"声音", "zh", "", bad_name},
      {"", "zh", "", bad_name},
      {"v", "fr", "", "voice reference language must be zh or en"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text_of(error_of(qwen_enrollment_body(wav, row.name, row.language, row.text))), row.error);
  }
  // The limit counts characters, not bytes: 2000 of these take 6000 bytes in UTF-8 and still pass,
  // while a single further "x" makes 2001 and is refused.
  std::string chinese_2000;
  for (int i = 0; i < 2000; ++i) chinese_2000 += "声";
  EXPECT_TRUE(qwen_enrollment_body(wav, "v", "zh", chinese_2000).ok());
  EXPECT_EQ(text_of(error_of(qwen_enrollment_body(wav, "v", "zh", chinese_2000 + "x"))),
            "voice reference text is too long");
  // The file is checked first.
  EXPECT_EQ(text_of(error_of(qwen_enrollment_body(std::vector<std::uint8_t>(43), "-", "fr", ""))),
            "voice reference must be a WAV file");
}

TEST(QwenCloneReply, OnlyUsableClonesOfTheScope) {
  const QwenVoiceScope scope{QwenRegion::Intl, "ws1"};
  // The final `true` marks the call as creating and comes back as `result_unknown` in the error;
  // the call with `false` further down shows the other value.
  const auto parse = [&](nlohmann::json output) { return parse_qwen_clone_reply(output, scope, true); };
  const std::string unusable = "invalid voice enrollment response (result_unknown=true)";
  struct Row {
    const char* name;
    nlohmann::json output;
  };
  // Apart from the last row, which is no object at all, each reply has a single defect, so a row
  // that stops failing points at the check that was lost.
  const Row refused[] = {
      {"built-in name", {{"voice", "Tina"}, {"target_model", "qwen3.8-livetranslate-flash-realtime"}}},
      {"default", {{"voice", "default"}, {"target_model", "qwen3.8-livetranslate-flash-realtime"}}},
      {"other model", {{"voice", "v1"}, {"target_model", "qwen3-tts-flash"}}},
      {"no voice", {{"target_model", "qwen3.8-livetranslate-flash-realtime"}}},
      {"voice not text", {{"voice", 1}, {"target_model", "qwen3.8-livetranslate-flash-realtime"}}},
      {"not an object", "v1"},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text_of(error_of(parse(row.output))), unusable);
  }
  EXPECT_EQ(error_of(parse_qwen_clone_reply({{"voice", "Tina"}}, scope, false)), Error{Error::InvalidResponse{false}});

  // Lower-case "tina" is accepted although "Tina" is refused, so built-in names are matched with
  // their case. A creation time of 65 characters is dropped and leaves `created_at` empty without
  // losing the clone; one of 64 is kept.
  const nlohmann::json long_time = {{"voice", "tina"},
                                    {"target_model", "qwen3.8-livetranslate-flash-realtime"},
                                    {"gmt_create", std::string(65, '1')}};
  const auto voice = value_of(parse(long_time));
  EXPECT_EQ(voice, (api::QwenClonedVoice{"tina", "qwen3.8-livetranslate-flash-realtime", scope, std::nullopt}));
  nlohmann::json fitting = long_time;
  fitting["gmt_create"] = std::string(64, '1');
  EXPECT_EQ(value_of(parse(fitting)).created_at, std::string(64, '1'));
}

// Each test gets its own fake service, so request counts start at zero.
class QwenEnrollmentService : public ::testing::Test {
 protected:
  void SetUp() override { kelvra::testing::trust_test_ca(); }

  // Builds a new client for each call, and a failure in `make` is returned like a failure of the
  // call itself. `client` and `wav` are locals used by the coroutine, which has finished by the
  // time `run_coroutine` returns.
  Created create(const std::string& key, const std::string& name, const std::string& text = "") {
    auto client = QwenVoiceEnrollment::make(key, scope_, EnrollmentRoute{services_.service_host()});
    if (!client) return fail(error_of(client));
    const auto wav = wav_of_size(64, 7);
    return kelvra::testing::run_coroutine([&]() -> awaitable<Created> {
      co_return co_await client->create(wav, name, "zh", text);
    }());
  }

  QwenVoiceScope scope_{QwenRegion::Beijing, ""};
  FakeVoiceServices services_;
};

TEST_F(QwenEnrollmentService, CreatesOnceWithTheBearerKey) {
  // A tab inside the key is accepted and must reach the header unchanged, unlike the trailing
  // newline refused in `MakeChecksKeyThenWorkspace`.
  const auto voice = value_of(create("sk-\tkey", "mine"));
  EXPECT_EQ(voice, (api::QwenClonedVoice{"kelvra_voice-1", "qwen3.8-livetranslate-flash-realtime", scope_,
                                         "2026-12-17 21:00:00"}));
  const auto requests = services_.qwen_requests();
  // An assertion that stops the test, because the lines below index the first request.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-\tkey");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  const auto body = nlohmann::json::parse(requests[0].body);
  EXPECT_EQ(body["input"]["preferred_name"], "mine");
  EXPECT_EQ(base64_decode(body["input"]["audio"]["data"].get<std::string>().substr(22)), wav_of_size(64, 7));
}

TEST_F(QwenEnrollmentService, RefusalsBeforeSendingSendNothing) {
  EXPECT_EQ(text_of(error_of(create("sk", "my-voice"))),
            "qwen voice name must be 1..16 ASCII letters, digits or underscores");
  EXPECT_EQ(text_of(error_of(create("sk", "v", std::string(2001, 'a')))), "voice reference text is too long");
  // Looks at the server's whole request list, not just the Qwen ones, so a stray call to another
  // path would be noticed too.
  EXPECT_TRUE(services_.server().requests().empty());
}

TEST_F(QwenEnrollmentService, UnusableRepliesAreUnknown) {
  const std::string unknown = "invalid voice enrollment response (result_unknown=true)";
  // All four are sent with HTTP 200: two names that are no clones, a clone for another model, and
  // a reply with no voice in it.
  const std::string replies[] = {FakeVoiceServices::qwen_created("Tina"), FakeVoiceServices::qwen_created("default"),
                                 FakeVoiceServices::qwen_created("v1", "qwen-tts"), R"({"request_id":"r"})"};
  for (const std::string& reply : replies) {
    SCOPED_TRACE(reply);
    services_.qwen(kelvra::testing::respond({200, reply}));
    EXPECT_EQ(text_of(error_of(create("sk", "v"))), unknown);
  }
  // A 400 is a definite refusal, so the same creating call now ends with `result_unknown=false`
  // and the service's own code.
  services_.qwen(kelvra::testing::respond({400, R"({"code":"InvalidParameter","message":"bad"})"}));
  EXPECT_EQ(text_of(error_of(create("sk", "v"))),
            "voice enrollment rejected (HTTP 400, code=Some(\"InvalidParameter\"), result_unknown=false)");
  // One request for each of the four replies plus the refused one makes five, so none of these
  // failures was retried.
  EXPECT_EQ(services_.qwen_requests().size(), std::size(replies) + 1);
}

}  // namespace
}  // namespace kelvra::providers
