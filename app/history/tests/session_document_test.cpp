/*
 * Pins down the JSON text of a stored session, in both directions, and the time format it uses.
 * Writing is compared character for character with a fixed sample. Reading is tried with older and
 * looser forms, with provider labels that stand for an access mode, and with a table of texts that
 * must be refused. The sample session and its text describe the same data and have to be changed
 * together. The closing test covers the RFC 3339 functions directly.
 */
#include "app/history/session_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app/formats/rfc3339.h"
#include "testing/result_assertions.h"

namespace kelvra::app::history {
namespace {

using namespace std::chrono;

// value_of takes the result for granted, so use this only with texts that parse.
formats::UtcTime at(std::string_view text) { return value_of(formats::parse_rfc3339(text)); }

// Sets the fields a round trip has to carry, including values that are awkward in JSON. Its twin
// is sample_text.
Session sample() {
  Session session;
  session.mode = "meeting";
  session.source_code = "zh";
  session.target_code = "en";
  session.id = "20250301T081530.123Z-0123456789abcdef0123456789abcdef";
  session.started_at = at("2025-03-01T08:15:30.123Z");
  session.provider = "Doubao AST 2.0";
  session.access = store::AccessMode::PersonalKey;
  session.direction = "中文 ⇄ English";
  // The quotation mark and the line break are there to force escaping in the written text.
  session.captions = {{true, "你好\"", "Hello\n", 0}};
  api::TokenUsage usage;
  usage.total_tokens = 120;
  usage.input_tokens = 12.5;
  // JSON has no NaN, so this value is written as null, just like the counters left unset.
  usage.output_tokens = std::numeric_limits<double>::quiet_NaN();
  // The two bills are opposites: one with tokens and no error, one with an error and no tokens, so
  // each optional member is seen both as a value and as null.
  session.bills = {{"r1", "speak", "doubao", 1, 2, 3, usage, true, std::nullopt, true},
                   {"r2", "listen", "m", 4, 5, 0, std::nullopt, false, "session_interrupted", false}};
  return session;
}

// A raw string, so the backslashes are part of the JSON. Member order, two-space indent, 120.0 for
// a whole counter and the missing final line break all count in the comparison.
constexpr std::string_view sample_text = R"({
  "mode": "meeting",
  "source_code": "zh",
  "target_code": "en",
  "listen_source_code": "",
  "listen_target_code": "",
  "id": "20250301T081530.123Z-0123456789abcdef0123456789abcdef",
  "started_at": "2025-03-01T08:15:30.123Z",
  "ended_at": null,
  "provider": "Doubao AST 2.0",
  "access": "personal_key",
  "direction": "中文 ⇄ English",
  "captions": [
    {
      "mine": true,
      "original": "你好\"",
      "translation": "Hello\n",
      "elapsed_ms": 0
    }
  ],
  "bills": [
    {
      "id": "r1",
      "direction": "speak",
      "model": "doubao",
      "started_at_ms": 1,
      "ended_at_ms": 2,
      "connected_ms": 3,
      "tokens": {
        "total_tokens": 120.0,
        "input_tokens": 12.5,
        "output_tokens": null,
        "input_audio_tokens": null,
        "input_text_tokens": null,
        "input_image_tokens": null,
        "output_audio_tokens": null,
        "output_text_tokens": null
      },
      "finalized": true,
      "error": null,
      "personal_api": true
    },
    {
      "id": "r2",
      "direction": "listen",
      "model": "m",
      "started_at_ms": 4,
      "ended_at_ms": 5,
      "connected_ms": 0,
      "tokens": null,
      "finalized": false,
      "error": "session_interrupted",
      "personal_api": false
    }
  ]
})";

TEST(SessionDocument, WritesTheExactTextAndReadsItBack) {
  EXPECT_EQ(write_session_document(sample()), sample_text);
  auto read = read_session(sample_text);
  ASSERT_TRUE(read.ok()) << read.error().user_text;
  Session expected = sample();
  // The null reads back as an unset counter. Leaving NaN here would also defeat the comparison, as
  // NaN is not equal to itself.
  expected.bills[0].tokens->output_tokens.reset();  // NaN was written as null
  EXPECT_EQ(*read, expected);

  // A session with little more than an id: empty lists stay on one line as [], and a start time
  // never set is written as the epoch.
  Session empty;
  empty.id = "x";
  const std::string text = write_session_document(empty);
  EXPECT_NE(text.find("\"captions\": [],\n  \"bills\": []\n}"), std::string::npos) << text;
  EXPECT_NE(text.find("\"started_at\": \"1970-01-01T00:00:00Z\""), std::string::npos) << text;
}

TEST(SessionDocument, ReadsOlderAndLenientForms) {
  // Members come in another order, unknown ones appear at three levels, and tokens is an array of
  // eight in place of an object. Its places follow the object's member order, so the third, 1.5,
  // is output_tokens.
  const Session session = value_of(read_session(R"({
    "future": {"a": [1, {"b": 2}]},
    "bills": [{"id": "r", "direction": "speak", "model": "m", "started_at_ms": 1, "ended_at_ms": 2,
               "connected_ms": 3, "finalized": true, "extra": 1,
               "tokens": [120, null, 1.5, 0, null, null, null, 7]}],
    "captions": [{"elapsed_ms": 9, "translation": "t", "original": "o", "mine": false, "x": null}],
    "direction": "d", "provider": "p", "started_at": "2025-03-01T16:15:30+08:00", "id": "i",
    "ended_at": "2025-03-01T08:00:00.5-01:30"
  })"));
  EXPECT_EQ(session.mode, "");
  // 16:15:30 at +08:00 is 08:15:30 UTC.
  EXPECT_EQ(session.started_at, at("2025-03-01T08:15:30Z"));
  // A negative offset is added: 08:00:00.5 at -01:30 becomes 09:30:00.500 UTC.
  EXPECT_EQ(session.ended_at, at("2025-03-01T09:30:00.500Z"));
  ASSERT_EQ(session.bills.size(), 1u);
  // personal_api is absent from the input and reads as false.
  EXPECT_FALSE(session.bills[0].personal_api);
  EXPECT_FALSE(session.bills[0].error);
  EXPECT_EQ(session.bills[0].tokens->total_tokens, 120.0);
  EXPECT_EQ(session.bills[0].tokens->output_tokens, 1.5);
  // Zero is a count and null is none: the fourth place is set to 0.0, while the second stays
  // unset.
  EXPECT_EQ(session.bills[0].tokens->input_audio_tokens, 0.0);
  EXPECT_FALSE(session.bills[0].tokens->input_tokens);
  EXPECT_EQ(session.captions[0].elapsed_ms, 9u);
  // The unknown members are gone once written again.
  const std::string written = write_session_document(session);
  EXPECT_EQ(written.find("future"), std::string::npos);
  EXPECT_EQ(written.find("extra"), std::string::npos);
  // The array form is accepted on reading only; writing gives the object with named counters.
  EXPECT_NE(written.find("\"total_tokens\": 120.0"), std::string::npos);

  // The smallest document accepted here: captions must be present even when empty, while bills,
  // ended_at and access may be missing.
  const Session without_bills = value_of(
      read_session(R"({"id":"i","started_at":"2025-03-01T08:15:30Z","provider":"p","direction":"d","captions":[]})"));
  EXPECT_TRUE(without_bills.bills.empty());
  EXPECT_FALSE(without_bills.ended_at);
  EXPECT_FALSE(without_bills.access);
}

// Files from before the access mode was stored carry its Chinese label in
// the provider text; the label becomes the mode, and a stored mode wins.
TEST(SessionDocument, OlderProviderLabelsBecomeTheAccessMode) {
  // provider and access are what goes into the document, model and mode what must come out; access
  // is spliced in as raw JSON, so a text brings its own quotation marks.
  struct Row {
    const char* provider;
    const char* access;  // JSON
    const char* model;
    std::optional<store::AccessMode> mode;
  };
  // A label counts only at the end, after " · ". "个人 API · x" has it in front and is kept whole
  // with no mode. In the last row the stored mode decides, so the provider text is not cut either.
  const Row rows[] = {
      {"Doubao AST 2.0 · 个人 API", "null", "Doubao AST 2.0", store::AccessMode::PersonalKey},
      {"千问 Live · Kelvra 服务", "null", "千问 Live", store::AccessMode::Managed},
      {"gpt-realtime-translate", "null", "gpt-realtime-translate", std::nullopt},
      {"个人 API · x", "null", "个人 API · x", std::nullopt},
      {"Doubao AST 2.0", "\"managed\"", "Doubao AST 2.0", store::AccessMode::Managed},
      {"m · 个人 API", "\"managed\"", "m · 个人 API", store::AccessMode::Managed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.provider);
    const std::string text = std::string(R"({"id":"i","started_at":"2025-03-01T08:15:30Z","direction":"d",)") +
                             R"("captions":[],"provider":")" + row.provider + R"(","access":)" + row.access + "}";
    const Session session = value_of(read_session(text));
    EXPECT_EQ(session.provider, row.model);
    EXPECT_EQ(session.access, row.mode);
  }
}

TEST(SessionDocument, RefusesDuplicatesWrongTypesAndMissingMembers) {
  // The four members that the rows below treat as required besides captions, without braces so
  // that a row can add to them.
  const std::string base = R"("id":"i","started_at":"2025-03-01T08:15:30Z","provider":"p","direction":"d")";
  // Complete but for started_at_ms, which each row using it supplies, so the row can spoil that
  // one value or add a fault elsewhere.
  const std::string bill = R"("id":"r","direction":"speak","model":"m","ended_at_ms":2,"connected_ms":3,"finalized":true)";
  struct Row {
    const char* name;
    std::string text;
  };
  // Each row is meant to break one rule, so a refusal points to that rule. 18446744073709551616 is
  // 2^64, one more than an unsigned 64-bit number can hold. "seven counters" is one short of the
  // eight the array form needs, and the byte 0xff never occurs in UTF-8.
  const Row rows[] = {
      {"duplicate top-level key", "{" + base + R"(,"captions":[],"provider":"q"})"},
      {"duplicate caption key", "{" + base + R"(,"captions":[{"mine":true,"mine":true,"original":"","translation":"","elapsed_ms":0}]})"},
      {"duplicate personal_api", "{" + base + R"(,"captions":[],"bills":[{)" + bill + R"(,"started_at_ms":1,"personal_api":true,"personal_api":false}]})"},
      {"duplicate counter", "{" + base + R"(,"captions":[],"bills":[{)" + bill + R"(,"started_at_ms":1,"tokens":{"input_tokens":1,"input_tokens":2}}]})"},
      {"negative millisecond", "{" + base + R"(,"captions":[],"bills":[{)" + bill + R"(,"started_at_ms":-1}]})"},
      {"fractional millisecond", "{" + base + R"(,"captions":[],"bills":[{)" + bill + R"(,"started_at_ms":1.5}]})"},
      {"millisecond past 64 bits", "{" + base + R"(,"captions":[],"bills":[{)" + bill + R"(,"started_at_ms":18446744073709551616}]})"},
      {"millisecond as text", "{" + base + R"(,"captions":[],"bills":[{)" + bill + R"(,"started_at_ms":"1"}]})"},
      {"bill without finalized", "{" + base + R"(,"captions":[],"bills":[{"id":"r","direction":"speak","model":"m","started_at_ms":1,"ended_at_ms":2,"connected_ms":3}]})"},
      {"counter as string", "{" + base + R"(,"captions":[],"bills":[{)" + bill + R"(,"started_at_ms":1,"tokens":{"input_tokens":"1"}}]})"},
      {"seven counters", "{" + base + R"(,"captions":[],"bills":[{)" + bill + R"(,"started_at_ms":1,"tokens":[1,2,3,4,5,6,7]}]})"},
      {"no captions", "{" + base + "}"},
      {"unknown access", "{" + base + R"(,"captions":[],"access":"personal"})"},
      {"caption without elapsed_ms", "{" + base + R"(,"captions":[{"mine":true,"original":"","translation":""}]})"},
      {"no id", R"({"started_at":"2025-03-01T08:15:30Z","provider":"p","direction":"d","captions":[]})"},
      {"null start", R"({"id":"i","started_at":null,"provider":"p","direction":"d","captions":[]})"},
      {"time without offset", R"({"id":"i","started_at":"2025-03-01T08:15:30","provider":"p","direction":"d","captions":[]})"},
      {"not an object", "[]"},
      {"not JSON", "{"},
      {"not UTF-8", "{" + base + ",\"captions\":[],\"mode\":\"\xff\"}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Malformed JSON and well-formed JSON of the wrong shape must end in the same error kind, so
    // callers need not tell them apart.
    auto session = read_session(row.text);
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error().kind, ErrorKind::InvalidInput);
  }
}

// The fraction is written with 0, 3, 6 or 9 digits, the fewest that lose nothing: 120 ms gives
// .120, one microsecond .000001, and 100 ns needs all nine.
TEST(Rfc3339, FractionDigitsFollowTheSubSecondPart) {
  const formats::UtcTime second = at("2025-03-01T08:15:30Z");
  EXPECT_EQ(formats::format_rfc3339_utc(second), "2025-03-01T08:15:30Z");
  EXPECT_EQ(formats::format_rfc3339_utc(second + milliseconds(120)), "2025-03-01T08:15:30.120Z");
  EXPECT_EQ(formats::format_rfc3339_utc(second + microseconds(1)), "2025-03-01T08:15:30.000001Z");
  EXPECT_EQ(formats::format_rfc3339_utc(second + nanoseconds(100)), "2025-03-01T08:15:30.000000100Z");
  // The id stamp cuts to milliseconds and does not round: .123999999 stays .123.
  EXPECT_EQ(formats::session_id_stamp(second + nanoseconds(123'999'999)), "20250301T081530.123Z");
  // Lower-case t and z are accepted, and the tenth fraction digit is dropped as finer than a
  // nanosecond.
  EXPECT_EQ(at("2025-03-01t08:15:30.1234567891z"), second + nanoseconds(123'456'789));
  // Second 60, a leap second, is read as the first second of the next minute, here in the next
  // year.
  EXPECT_EQ(at("2024-12-31T23:59:60Z"), at("2025-01-01T00:00:00Z"));
  // Refused in turn: a day February lacks, hour 24, a point with no digits, an offset without a
  // colon, a year too far off, a trailing space, and a month of one digit.
  for (const char* bad : {"2025-02-30T00:00:00Z", "2025-03-01T24:00:00Z", "2025-03-01T08:15:30.Z",
                          "2025-03-01T08:15:30+0800", "9999-01-01T00:00:00Z", "2025-03-01T08:15:30Z ",
                          "2025-3-01T08:15:30Z"}) {
    EXPECT_FALSE(formats::parse_rfc3339(bad)) << bad;
  }
}

}  // namespace
}  // namespace kelvra::app::history
