#include <gtest/gtest.h>

#include <fmt/format.h>

#include "providers/provider_audio_input.h"
#include "providers/service_error_text.h"
#include "providers/tests/session_harness.h"
#include "testing/result_assertions.h"

namespace kelvra::providers {
namespace {

TEST(ProviderAudioInput, DropsABurstItCannotQueueAndFailsOnlyAStalledWriter) {
  ProviderAudioInput input;
  auto released = std::make_shared<std::atomic<int>>(0);
  EXPECT_EQ(error_of(push_provider_audio(input, counted_frame(3'200, 16'000, released))),
            ProviderError::protocol("provider audio writer not started"));

  auto channel = make_channel<AudioFrame>(writer_channel_capacity);
  install_audio_writer(input, channel.sender);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t index = 0; index < writer_channel_capacity; ++index) {
    ASSERT_TRUE(push_provider_audio(input, counted_frame(3'200, 16'000, released), start)) << index;
  }
  // A burst beyond the channel is dropped; the session goes on.
  EXPECT_TRUE(push_provider_audio(input, counted_frame(3'200, 16'000, released), start));
  EXPECT_TRUE(push_provider_audio(input, counted_frame(3'200, 16'000, released), start + writer_stall_limit / 2));
  EXPECT_EQ(released->load(), 3);
  EXPECT_EQ(input.dropped_frames, 2u);
  // A writer that takes a frame has room again, and the stall counts anew.
  ASSERT_EQ(channel.receiver.try_receive().status, ReceiveStatus::Received);
  EXPECT_TRUE(push_provider_audio(input, counted_frame(3'200, 16'000, released), start + writer_stall_limit / 2));
  EXPECT_TRUE(push_provider_audio(input, counted_frame(3'200, 16'000, released), start + writer_stall_limit));
  // One that took nothing for the whole limit since cannot send.
  EXPECT_EQ(error_of(push_provider_audio(input, counted_frame(3'200, 16'000, released), start + 2 * writer_stall_limit)),
            ProviderError::network("provider audio input backlog exceeded"));

  input.closed->store(true);
  EXPECT_EQ(error_of(push_provider_audio(input, counted_frame(3'200, 16'000, released))),
            ProviderError::protocol("provider session already closed"));
  EXPECT_EQ(error_of(send_provider_audio(input, counted_frame(3'200, 24'000, released), 16'000)),
            ProviderError::sample_rate_mismatch(24'000, 16'000));
  EXPECT_EQ(released->load(), 8);

  // A new writer replaces the old one, whose channel then disconnects, and
  // clears the closed flag.
  auto next = make_channel<AudioFrame>(writer_channel_capacity);
  install_audio_writer(input, std::move(next.sender));
  channel = make_channel<AudioFrame>(1);  // the old channel goes, and its 128 frames with it
  EXPECT_FALSE(input.closed->load());
  ASSERT_TRUE(push_provider_audio(input, frame_of(3'200, 1, 16'000)));

  next.receiver.close();
  EXPECT_EQ(error_of(push_provider_audio(input, counted_frame(3'200, 16'000, released))),
            ProviderError::network("provider audio writer closed"));
  EXPECT_EQ(released->load(), 8 + 128 + 1);
}

TEST(ServiceErrorText, HidesTheSessionSecretAndCredentialShapes) {
  struct Row {
    std::string text;
    std::string secret;
    std::string expected;
  };
  const Row rows[] = {
      {"bad key sk-1 (sk-1)", "sk-1", "bad key <redacted> (<redacted>)"},
      {"GET /live?key=abc&x=1 failed", "zzz", "GET /live?key=<redacted>&x=1 failed"},
      {"Authorization: Bearer tok-9 refused", "", "Authorization: Bearer <redacted> refused"},
      {"aaaa", "aa", "<redacted><redacted>"},
      {"nothing secret", "", "nothing secret"},
  };
  for (const Row& row : rows) EXPECT_EQ(clean_service_error_text(row.text, row.secret), row.expected) << row.text;
}

TEST(ServiceErrorText, HidesTheSecretAsJsonEncodersEscapeIt) {
  struct Row {
    std::string secret;
    std::string echoed;  // as the service's encoder wrote it
  };
  const Row rows[] = {
      {"sk/ab+cd", R"(sk\/ab+cd)"},
      {"sk+a/b", R"(sk\u002Ba\/b)"},
      {"a<b>&c'", R"(a\u003cb\u003e\u0026c\u0027)"},
      {"a<b>&c'", R"(a\u003Cb\u003E\u0026c\u0027)"},
      {"密钥/1", R"(\u5bc6\u94a5/1)"},
      {"密钥/1", R"(\u5BC6\u94A5\/1)"},
      {"k\xF0\x9F\x94\x91y", R"(k\ud83d\udd11y)"},
      {"say \"hi\"\\", R"(say \"hi\"\\)"},
  };
  for (const Row& row : rows) {
    const std::string text = R"({"error":{"message":"bad key )" + row.echoed + R"(."}})";
    EXPECT_EQ(clean_service_error_text(text, row.secret), R"({"error":{"message":"bad key <redacted>."}})")
        << row.echoed;
  }
}

// Every character escaped, as some encoders write keys.
std::string all_escaped(std::string_view text, bool upper) {
  std::string out;
  for (const char c : text) {
    out += upper ? fmt::format("\\u{:04X}", static_cast<unsigned char>(c))
                 : fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
  }
  return out;
}

TEST(ServiceErrorText, HidesTheKeyInEveryEncodersStyle) {
  const std::string secret = "sk-A/b=c&d+e";
  const std::string styles[] = {
      "sk-A/b=c&d+e",
      R"(sk-A\/b=c&d+e)",
      R"(sk-A\u002fb=c&d+e)",
      R"(sk-A/b\u003dc\u0026d+e)",  // "=" and "&" escaped, "+" raw
      R"(sk-A/b=c\u0026d+e)",        // "&" escaped, "+" raw
      R"(sk-A\u002Fb\u003Dc\u0026d\u002be)",
      all_escaped(secret, true),
      all_escaped(secret, false),
  };
  for (const std::string& echoed : styles) {
    SCOPED_TRACE(echoed);
    // In a JSON body, twice, and in a plain text.
    const std::string body = R"({"error":{"message":"key )" + echoed + R"( refused","param":")" + echoed + R"("}})";
    EXPECT_EQ(clean_service_error_text(body, secret),
              R"({"error":{"message":"key <redacted> refused","param":"<redacted>"}})");
    EXPECT_EQ(clean_service_error_text("refused: " + echoed, secret), "refused: <redacted>");
  }
  // Escapes around the key stay as the service wrote them.
  EXPECT_EQ(clean_service_error_text(R"(\u003c\/sk-A/b=c&d+e\u003e \n \q \ud800)", secret),
            R"(\u003c\/<redacted>\u003e \n \q \ud800)");
}

TEST(ServiceErrorText, KeepsTheFirstFourThousandCharactersInTheirSafeForm) {
  // Cut by characters, never inside one.
  std::string accents;
  for (int index = 0; index < 5'000; ++index) accents += "é";
  std::string kept;
  for (int index = 0; index < 4'096; ++index) kept += "é";
  EXPECT_EQ(clean_service_error_text(accents, ""), kept + "…");

  // A secret across the cut is hidden before the text is cut.
  const std::string secret = "sk-0123456789abcdef";
  const std::string across = std::string(4'090, 'x') + secret + " tail";
  const std::string cleaned = clean_service_error_text(across, secret);
  EXPECT_EQ(cleaned, std::string(4'090, 'x') + "<redac" + "…");

  EXPECT_EQ(clean_service_error_text(std::string(4'096, 'x'), ""), std::string(4'096, 'x'));
  // Shown safely: controls, line ends and direction overrides escaped.
  EXPECT_EQ(clean_service_error_text("E\x1b[2J\nName\u202egnp.exe\u2065", ""),
            "E\\u{1b}[2J\\nName\\u{202e}gnp.exe\\u{2065}");
}

// Characters a window draws as nothing, raw or escaped, inserted into the
// secret: it still reads as the whole secret, so it is hidden.
TEST(ServiceErrorText, HidesTheSecretWithInvisibleCharactersInserted) {
  const std::string secret = "a-CANARY/acc+ess==";
  const std::string echoes[] = {
      "a-CA\u2065NARY/acc+ess==",                    // reserved default-ignorable
      "a-CA\uFFF0NARY/acc\U000E0FFF+ess==",          // reserved, in two places
      "a\u200b-\u00adCANARY/acc+ess\u034f==",        // zero width, soft hyphen, grapheme joiner
      R"(a-CA\u2065NARY\/acc\u200B+ess==)",         // escaped
      R"(a-CA\udb40\udc00NARY/acc+ess==)",           // U+E0000 as a surrogate pair
      "a-CA\u200DNA\u200CRY/acc+ess\uFE0F==",        // joiners and a selector
  };
  for (const std::string& echoed : echoes) {
    SCOPED_TRACE(echoed);
    EXPECT_EQ(clean_service_error_text("token " + echoed + " refused", secret), "token <redacted> refused");
  }
  // What is not inside the secret stays.
  EXPECT_EQ(clean_service_error_text("x\u2065 a-CANARY/acc+ess==", secret), "x\\u{2065} <redacted>");
  // A joiner that the safe form keeps, between letters of a script that
  // uses it, hides no secret either.
  const std::string persian = "k-\u0645\u06CC\u062E\u0648\u0627-9";
  EXPECT_EQ(clean_service_error_text("key k-\u0645\u06CC\u200C\u062E\u0648\u0627-9 refused", persian),
            "key <redacted> refused");
  EXPECT_EQ(clean_service_error_text("name \u0645\u06CC\u200C\u062E", persian), "name \u0645\u06CC\u200C\u062E");
}

}  // namespace
}  // namespace kelvra::providers
