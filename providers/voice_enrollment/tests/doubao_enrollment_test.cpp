/*
 * Tests the Doubao client in two layers. The first tests call the selector, upload body and status
 * parser directly; those on the fixture send real requests to a fake service and inspect what it
 * received. The expected JSON is compared as text, so key order matters as well as content.
 */
#include <gtest/gtest.h>

#include "providers/voice_enrollment/tests/enrollment_test_support.h"

#include <set>

#include "base/base64.h"
#include "providers/voice_enrollment/doubao_voice_enrollment.h"
#include "providers/voice_enrollment/doubao_voice_status.h"
#include "testing/fake_voice_services.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"
#include "testing/test_certificates.h"

namespace kelvra::providers {
namespace {

using test_support::text_of;
using test_support::wav_of_size;

using boost::asio::awaitable;
using api::DoubaoVoiceSlot;
using api::DoubaoVoiceState;
using api::DoubaoVoiceStatus;
using kelvra::testing::FakeDoubaoStatus;
using kelvra::testing::FakeVoiceServices;
using Error = api::VoiceEnrollmentError;
using Reported = Result<DoubaoVoiceStatus, Error>;

const DoubaoVoiceSlot prepaid{DoubaoVoiceSlot::Prepaid{"S_abc123"}};
const DoubaoVoiceSlot postpaid{DoubaoVoiceSlot::Postpaid{"MyVoice01"}};

std::string repeated(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// In the postpaid form, speaker_id holds the fixed text "custom_speaker_id" and the real name sits
// under the key of that name. A prepaid slot whose id is that same text would look like the
// postpaid form, and the last check expects it to be refused.
TEST(DoubaoSelector, BodiesByteForByte) {
  EXPECT_EQ(value_of(doubao_speaker_selector(prepaid)).dump(), R"({"speaker_id":"S_abc123"})");
  EXPECT_EQ(value_of(doubao_speaker_selector(postpaid)).dump(),
            R"({"custom_speaker_id":"MyVoice01","speaker_id":"custom_speaker_id"})");
  EXPECT_EQ(text_of(error_of(doubao_speaker_selector({DoubaoVoiceSlot::Prepaid{"custom_speaker_id"}}))),
            "invalid doubao clone slot id");
}

TEST(DoubaoUploadBody, KeysInOrderAndOptionalMembers) {
  const auto wav = wav_of_size(48, 1);
  // Built from the same clip that is passed in, so the comparison covers the encoded audio too.
  const std::string audio = R"("audio":{"data":")" + base64_encode(wav) + R"(","format":"wav"})";
  // With empty demo and reference texts, extra_params and text must be absent, not empty. The two
  // calls also pin the language numbers: "zh" becomes 0 and "en" becomes 1.
  EXPECT_EQ(value_of(doubao_upload_body(prepaid, wav, "zh", "", "")),
            "{" + audio + R"(,"language":0,"speaker_id":"S_abc123"})");
  EXPECT_EQ(value_of(doubao_upload_body(postpaid, wav, "en", "你好世界", "said")),
            "{" + audio + R"(,"custom_speaker_id":"MyVoice01","extra_params":{"demo_text":"你好世界"},)" +
                R"("language":1,"speaker_id":"custom_speaker_id","text":"said"})");

  struct Row {
    const char* name;
    std::vector<std::uint8_t> file;
    DoubaoVoiceSlot slot;
    std::string language, demo, text, error;
  };
  // Some rows break several rules at once to pin the order of the checks. The first has a bad
  // file, an empty slot id and a bad language, and must report the file. The slot row also carries
  // a text of 2001 characters, and must report the slot.
  const Row rows[] = {
      {"not a WAV file", std::vector<std::uint8_t>(44), {DoubaoVoiceSlot::Prepaid{""}}, "xx", "", "",
       "voice reference must be a WAV file"},
      {"language", wav, prepaid, "de", "", "", "voice reference language must be zh or en"},
      {"demo of 3", wav, prepaid, "zh", "你好世", "", "doubao demo text must contain 4..300 characters"},
      {"demo of 301", wav, prepaid, "zh", std::string(301, 'a'), "", "doubao demo text must contain 4..300 characters"},
      {"slot", wav, {DoubaoVoiceSlot::Postpaid{"short"}}, "zh", "", std::string(2001, 'a'),
       "invalid doubao clone slot id"},
      {"text of 2001", wav, prepaid, "zh", "", repeated("声", 2001), "voice reference text is too long"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text_of(error_of(doubao_upload_body(row.slot, row.file, row.language, row.demo, row.text))), row.error);
  }
  // Both maxima are accepted, and the reference text is counted in characters: 2000 of these take
  // 6000 bytes in UTF-8.
  EXPECT_TRUE(doubao_upload_body(prepaid, wav, "zh", std::string(300, 'a'), repeated("声", 2000)).ok());
}

TEST(DoubaoVoiceStatusParsing, Cases) {
  // The last argument marks the outcome as unknown, which is why each refusal below is expected as
  // InvalidResponse{true}.
  const auto parse = [](const char* answer, const DoubaoVoiceSlot& slot) {
    return parse_doubao_voice_status(nlohmann::json::parse(answer), slot, true);
  };
  struct Refused {
    const char* answer;
    const DoubaoVoiceSlot* slot;
  };
  // The status has to be a JSON integer, so 2.0 and "2" are refused, as are the numbers 5 and -1.
  // The voice must also belong to the slot asked about: prepaid ids are compared with letter case,
  // and a postpaid reply may not name another custom id.
  const Refused refused[] = {
      {R"({"status":2})", &prepaid},
      {R"({"status":5,"speaker_id":"S_abc123"})", &prepaid},
      {R"({"status":-1,"speaker_id":"S_abc123"})", &prepaid},
      {R"({"status":2.0,"speaker_id":"S_abc123"})", &prepaid},
      {R"({"status":"2","speaker_id":"S_abc123"})", &prepaid},
      {R"({"speaker_id":"S_abc123"})", &prepaid},
      {R"({"status":2,"speaker_id":"s_abc123"})", &prepaid},  // letter case differs
      {R"({"status":2,"speaker_id":"S_x","custom_speaker_id":"Other0001"})", &postpaid},
      {R"({"status":2,"speaker_id":"S x"})", &postpaid},
      {R"([])", &prepaid},
  };
  for (const Refused& row : refused) {
    SCOPED_TRACE(row.answer);
    EXPECT_EQ(error_of(parse(row.answer, *row.slot)), Error{Error::InvalidResponse{true}});
  }

  // Status 0 is accepted without a speaker_id, and the slot's own id is filled in. The same
  // omission with status 2 is in the refused list above.
  const auto empty = value_of(parse(R"({"status":0})", prepaid));
  EXPECT_EQ(empty.speaker_id, "S_abc123");
  EXPECT_EQ(empty.state, DoubaoVoiceState::NotFound);
  // For a postpaid slot the service's speaker_id may differ from the chosen name and is what gets
  // returned. The custom id has to match when present, but the next check shows that it may be
  // left out.
  EXPECT_EQ(value_of(parse(R"({"status":2,"speaker_id":"S_x","custom_speaker_id":"MyVoice01"})", postpaid)).speaker_id,
            "S_x");
  EXPECT_EQ(value_of(parse(R"({"status":2,"speaker_id":"S_x"})", postpaid)).state, DoubaoVoiceState::Ready);

  // Two model entries are offered, and the one with model_type 5 must supply both the type and the
  // demo audio. Zero remaining training times is a real value and must not turn into nothing.
  const auto trained = value_of(parse(R"({"status":4,"speaker_id":"S_abc123","speaker_status":[
      {"model_type":4,"demo_audio":"four"},{"model_type":5,"demo_audio":"five"}],
      "available_training_times":0,"create_time":1734470000000})",
                             prepaid));
  EXPECT_EQ(trained, (DoubaoVoiceStatus{prepaid, "S_abc123", DoubaoVoiceState::Active, 5u, "five", 0u,
                                        1734470000000u}));
  // An entry for model_type 4 alone yields no model. 4294967296 is one more than 32 unsigned bits
  // can hold, so the count must come back as absent; wrapping would make it 0.
  const auto only_four = value_of(parse(R"({"status":2,"speaker_id":"S_abc123","speaker_status":[{"model_type":4}],
      "available_training_times":4294967296})",
                               prepaid));
  EXPECT_EQ(only_four.model_type, std::nullopt);
  EXPECT_EQ(only_four.available_training_times, std::nullopt);
  // A demo of 8193 bytes is dropped on its own, while the model type from the same entry is kept.
  const std::string long_demo =
      R"({"status":2,"speaker_id":"S_abc123","speaker_status":[{"model_type":5,"demo_audio":")" +
                                std::string(8193, 'a') + R"("}]})";
  const auto dropped_demo = value_of(parse(long_demo.c_str(), prepaid));
  EXPECT_EQ(dropped_demo.model_type, 5u);
  EXPECT_EQ(dropped_demo.demo_audio, std::nullopt);
}

// Gives each test its own fake services and short helpers that make a fresh client and run one
// call to completion. SetUp installs trust in the test certificates before a client is made.
class DoubaoEnrollmentService : public ::testing::Test {
 protected:
  void SetUp() override { kelvra::testing::trust_test_ca(); }

  // The default key contains a tab, so the header test also shows that the key travels unaltered.
  DoubaoVoiceEnrollment client(const std::string& key = "dk-\tkey") {
    return value_of(DoubaoVoiceEnrollment::make(key, EnrollmentRoute{services_.service_host()}));
  }
  Reported query(const DoubaoVoiceSlot& slot) {
    const DoubaoVoiceEnrollment doubao = client();
    // The coroutine refers to the lambda's captures. The lambda object lives until the end of this
    // full expression, so the coroutine has to finish inside run_coroutine.
    return kelvra::testing::run_coroutine([&]() -> awaitable<Reported> {
      co_return co_await doubao.get_voice(slot, value_of(doubao_speaker_selector(slot)));
    }());
  }
  Reported upload(const DoubaoVoiceSlot& slot, const std::string& demo = "") {
    const DoubaoVoiceEnrollment doubao = client();
    // create-style calls read the clip through a view, so it is a local that outlives the run
    // below.
    const auto wav = wav_of_size(48, 1);
    return kelvra::testing::run_coroutine([&]() -> awaitable<Reported> {
      co_return co_await doubao.voice_clone(slot, wav, "zh", demo, "");
    }());
  }

  FakeVoiceServices services_;
};

// The order of the three calls matters: the first query must come before the upload to find
// nothing, and the body checks at the end pick requests by position.
TEST_F(DoubaoEnrollmentService, HeadersAndFreshRequestIds) {
  EXPECT_EQ(value_of(query(prepaid)).state, DoubaoVoiceState::NotFound);
  EXPECT_EQ(value_of(upload(prepaid)).state, DoubaoVoiceState::Training);
  EXPECT_EQ(value_of(query(postpaid)).speaker_id, "MyVoice01");
  std::set<std::string> ids;
  for (const auto& request : services_.server().requests()) {
    EXPECT_EQ(request.header("X-Api-Key"), "dk-\tkey");
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const auto id = request.header("X-Api-Request-Id").value_or("");
    EXPECT_EQ(id.size(), 36u);
    ids.insert(id);
  }
  // Three calls must leave three distinct ids; an id made once per client and reused would not be
  // caught, as each helper call makes a new client.
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(services_.status_requests().at(0).body, R"({"speaker_id":"S_abc123"})");
  EXPECT_EQ(services_.status_requests().at(1).body,
            R"({"custom_speaker_id":"MyVoice01","speaker_id":"custom_speaker_id"})");
  EXPECT_EQ(services_.upload_requests().at(0).body,
            value_of(doubao_upload_body(prepaid, wav_of_size(48, 1), "zh", "", "")));
}

// Both endpoints get the same bad answers, a 500 with a code and a 200 that is not JSON. Only the
// upload can have changed something, so only its error may say that the result is unknown.
TEST_F(DoubaoEnrollmentService, FailuresOfTheQueryAreNeverUnknown) {
  for (const auto& [status, body] : std::vector<std::pair<unsigned, std::string>>{{500, R"({"code":1})"}, {200, "x"}}) {
    SCOPED_TRACE(status);
    services_.doubao_status(kelvra::testing::respond({status, body}));
    services_.doubao_upload(kelvra::testing::respond({status, body}));
    EXPECT_FALSE(error_of(query(prepaid)).result_unknown());
    EXPECT_TRUE(error_of(upload(prepaid)).result_unknown());
  }
  // One upload per row: a failed upload must not be sent again.
  EXPECT_EQ(services_.upload_requests().size(), 2u);
}

}  // namespace
}  // namespace kelvra::providers
