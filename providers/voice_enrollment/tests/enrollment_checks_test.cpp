/*
 * Tests the checks shared by the enrollment clients: the API key, the reference file, the error
 * texts, the reportable code and the judging of a reply. Most are tables whose rows sit on either
 * side of a limit, with the row named in the failure trace. Errors are often compared through
 * their display text, so a change of wording breaks these tests too.
 */
#include <gtest/gtest.h>

#include "providers/voice_enrollment/tests/enrollment_test_support.h"

#include <sstream>

#include <fmt/format.h>
#include <string>
#include <vector>

#include "providers/voice_enrollment/enrollment_api_key.h"
#include "providers/voice_enrollment/enrollment_reply.h"
#include "providers/voice_enrollment/reference_upload.h"
#include "testing/result_assertions.h"

namespace kelvra::providers {
namespace {

using test_support::text_of;
using test_support::wav_of_size;

using Error = api::VoiceEnrollmentError;

TEST(EnrollmentApiKey, WhiteSpaceControlBytesAndTabs) {
  EXPECT_EQ(error_of(check_enrollment_api_key("   ")), Error{Error::MissingApiKey{}});
  // The ideographic space U+3000 counts as white space, so a key made of it and a tab is missing
  // rather than invalid.
  EXPECT_EQ(error_of(check_enrollment_api_key("\u3000\t")), Error{Error::MissingApiKey{}});
  EXPECT_EQ(text_of(error_of(check_enrollment_api_key("sk-1\n"))), "invalid voice enrollment api key");
  // The literal is split because a hex escape takes in all the hex digits that follow; unsplit,
  // the 1 would become part of the escape.
  EXPECT_EQ(text_of(error_of(check_enrollment_api_key("sk\x7f" "1"))), "invalid voice enrollment api key");
  // Untrimmed, tabs and spaces kept, UTF-8 allowed.
  EXPECT_EQ(value_of(check_enrollment_api_key(" sk\t1 ")).reveal_for_request(), " sk\t1 ");
  EXPECT_TRUE(check_enrollment_api_key("clé").ok());
}

// Streaming the checked value must give a fixed text; reveal_for_request is the explicit way to
// the real one.
TEST(EnrollmentApiKey, NeverPrintsTheKey) {
  std::ostringstream out;
  out << value_of(check_enrollment_api_key("sk-secret"));
  EXPECT_EQ(out.str(), "<redacted>");
}

TEST(ReferenceUpload, HeaderAndSizeLimits) {
  const std::string not_wav = "voice reference must be a WAV file";
  const std::string too_large = "voice reference exceeds upload size limit";
  struct Row {
    std::size_t size;
    bool as_data_uri;
    std::string error;  // empty: accepted
  };
  // The data URI limit sits at a full base64 group. 7,499,982 bytes make 9,999,976 characters, or
  // 9,999,998 with the 22 of the prefix. One more byte starts a new group and gives 10,000,002,
  // past the ten million mark.
  const Row rows[] = {
      {43, false, not_wav},          {44, false, ""},          {44, true, ""},
      {9'999'999, false, ""},        {10'000'000, false, too_large},
      {7'499'982, true, ""},         {7'499'983, true, too_large},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.size) + (row.as_data_uri ? " as data URI" : ""));
    auto checked = check_reference_upload(wav_of_size(row.size), row.as_data_uri);
    EXPECT_EQ(checked ? "" : text_of(error_of(checked)), row.error);
  }
  // A single letter in the wrong case is enough to refuse the file.
  auto wrong_mark = wav_of_size(44);
  wrong_mark[8] = 'w';
  EXPECT_EQ(text_of(error_of(check_reference_upload(wrong_mark, false))), not_wav);
}

TEST(VoiceEnrollmentError, DisplayLinesByteForByte) {
  EXPECT_EQ(text_of({Error::Invalid{"voice reference must be a WAV file"}}), "voice reference must be a WAV file");
  EXPECT_EQ(text_of({Error::MissingApiKey{}}), "voice enrollment api key is missing");
  EXPECT_EQ(text_of({Error::RequestFailed{true, false}}),
            "voice enrollment request failed (timeout=true, result_unknown=false)");
  EXPECT_EQ(text_of({Error::Rejected{"45000001", 404, false}}),
            "voice enrollment rejected (HTTP 404, code=Some(\"45000001\"), result_unknown=false)");
  EXPECT_EQ(text_of({Error::Rejected{std::nullopt, 503, true}}),
            "voice enrollment rejected (HTTP 503, code=None, result_unknown=true)");
  EXPECT_EQ(text_of({Error::InvalidResponse{true}}), "invalid voice enrollment response (result_unknown=true)");
}

TEST(ReportableErrorCode, OnlyShortPlainCodesWithoutTheKey) {
  struct Row {
    nlohmann::json code;
    std::optional<std::string> reported;
  };
  // The rows cover each filter separately. "x-sk-secret-y" has only permitted characters and a
  // permitted length, so nothing but the key search can refuse it. The boolean and the object are
  // neither number nor text, and 1e300 fails on the plus sign in its JSON form.
  const Row rows[] = {
      {45000001, "45000001"},
      {-1, "-1"},
      {"Quota.Exceeded_1-a", "Quota.Exceeded_1-a"},
      {"bad code", std::nullopt},
      {std::string(80, 'a'), std::string(80, 'a')},
      {std::string(81, 'a'), std::nullopt},
      {"", std::nullopt},
      {"x-sk-secret-y", std::nullopt},  // holds the key
      {true, std::nullopt},
      {nlohmann::json::object(), std::nullopt},
      {1e300, std::nullopt},  // "1e+300"
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code.dump());
    EXPECT_EQ(reportable_error_code(&row.code, "sk-secret"), row.reported);
  }
  EXPECT_EQ(reportable_error_code(nullptr, "sk-secret"), std::nullopt);
  const nlohmann::json plain = "E1";
  EXPECT_EQ(reportable_error_code(&plain, ""), std::nullopt);  // an empty key hides every code
}

TEST(EnrollmentReply, SuccessCodesAndFailures) {
  struct Row {
    const char* name;
    unsigned status;
    std::optional<std::string> body;
    bool mutating;
    std::optional<Error> error;  // nothing: success
  };
  // Read the rows by their last error field, which says whether the outcome is unknown. It is true
  // when a mutating call gets a 302, 500 or 503, or a 200 whose body is unread or not JSON. It is
  // false for a 4xx, for a 2xx with a failure code and for reading calls.
  const Row rows[] = {
      {"no code", 200, R"({"output":{}})", true, std::nullopt},
      {"code 0", 200, R"({"code":0})", true, std::nullopt},
      {"code 20000000", 201, R"({"code":20000000})", true, std::nullopt},
      {"not an object", 200, "[1]", true, std::nullopt},
      {"code text 0", 200, R"({"code":"0"})", true, Error{Error::Rejected{"0", 200, false}}},
      {"code 0.0", 200, R"({"code":0.0})", true, Error{Error::Rejected{"0.0", 200, false}}},
      {"503 HTML creating", 503, "<html>busy</html>", true, Error{Error::Rejected{std::nullopt, 503, true}}},
      {"503 HTML reading", 503, "<html>busy</html>", false, Error{Error::Rejected{std::nullopt, 503, false}}},
      {"404 with code", 404, R"({"code":45000001})", true, Error{Error::Rejected{"45000001", 404, false}}},
      {"500 with code", 500, R"({"code":"E"})", true, Error{Error::Rejected{"E", 500, true}}},
      {"302", 302, "", true, Error{Error::Rejected{std::nullopt, 302, true}}},
      {"200 not JSON", 200, "ok", true, Error{Error::InvalidResponse{true}}},
      {"200 not JSON reading", 200, "ok", false, Error{Error::InvalidResponse{false}}},
      {"body unread", 200, std::nullopt, true, Error{Error::InvalidResponse{true}}},
      {"body unread 4xx", 413, std::nullopt, true, Error{Error::InvalidResponse{false}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto reply = check_enrollment_reply(row.status, row.body, "sk-secret", row.mutating);
    if (row.error) {
      ASSERT_FALSE(reply.ok());
      // The text of Rejected contains the status, the code and the unknown flag, so comparing it
      // checks all three fields.
      EXPECT_EQ(text_of(reply.error()), text_of(*row.error));
    } else {
      // The streamed part is evaluated only when the expectation fails, so error() is not called
      // on a success.
      EXPECT_TRUE(reply.ok()) << text_of(reply.error());
    }
  }
}

// A service echoing the key into its failure code, in each encoder's style:
// the code is never shown. The JSON reader undoes the escapes, so the code
// holds the key itself (or, for keys with "/", "=", "&" or "+", bytes no
// code may have).
TEST(EnrollmentReply, KeyEchoedInTheCodeInAnyStyleIsNotShown) {
  const auto all_escaped = [](std::string_view text, const char* format) {
    std::string out;
    for (const char c : text) out += fmt::format(fmt::runtime(format), static_cast<unsigned char>(c));
    return out;
  };
  struct Row {
    std::string key;
    std::string echoed;
  };
  const std::string plain = "sk-Ab.9_z";
  const std::string marked = "sk-A/b=c&d+e";
  const Row rows[] = {
      {plain, plain},
      {plain, all_escaped(plain, "\\u{:04X}")},
      {plain, all_escaped(plain, "\\u{:04x}")},
      {plain, R"(sk\u002dAb.9_z)"},
      {marked, marked},
      {marked, R"(sk-A\/b=c&d+e)"},
      {marked, R"(sk-A\u002fb=c&d+e)"},
      {marked, R"(sk-A/b\u003dc\u0026d+e)"},
      {marked, R"(sk-A/b=c\u0026d+e)"},
      {marked, all_escaped(marked, "\\u{:04X}")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.echoed);
    // The second form surrounds the key with other permitted characters, so a test for equality
    // with the key would not be enough to hide it.
    for (const std::string& code : {row.echoed, "E." + row.echoed + ".1"}) {
      // The echoed text is pasted into the JSON source unescaped on purpose; building it through
      // the JSON library would escape the backslashes and leave nothing to decode.
      auto reply = check_enrollment_reply(401, R"({"code":")" + code + R"("})", row.key, true);
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(text_of(reply.error()), text_of(Error{Error::Rejected{std::nullopt, 401, false}}));
    }
  }
}

}  // namespace
}  // namespace kelvra::providers
