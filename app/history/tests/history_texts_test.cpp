/*
 * Checks the texts the history list and the usage page show: titles, date labels, summaries,
 * search results and personal usage rows. The simpler cases build a Session directly, while the
 * filter and usage cases record through a real SessionArchive in a temporary folder. Each clock is
 * a ManualClock set to a fixed moment, and the time zone is pinned, so expected times and minute
 * counts can be written out exactly.
 */
#include "app/history/history_texts.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "app/formats/rfc3339.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::history {
namespace {

using namespace std::chrono;

// Texts are in local time: pin the zone for the whole test process (ctest
// runs each case in a process of its own).
class HistoryTexts : public ::testing::Test {
 protected:
  // tzset makes the C library take up the changed TZ. Shanghai is eight hours ahead of UTC, so
  // 06:00Z in these cases is 14:00 local time.
  void SetUp() override {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
  }

  // Without `ended_at` the session counts as never closed. Captions and bills start empty, and
  // cases add what they need.
  static Session session(const char* started_at, std::optional<const char*> ended_at = std::nullopt) {
    Session s;
    s.id = std::string("id-") + started_at;
    s.mode = "meeting";
    s.provider = "Doubao AST 2.0";
    s.access = store::AccessMode::PersonalKey;
    s.direction = "中文 ⇄ English";
    s.started_at = value_of(formats::parse_rfc3339(started_at));
    if (ended_at) s.ended_at = value_of(formats::parse_rfc3339(*ended_at));
    return s;
  }
  static ManualClock clock_at(const char* now) {
    return ManualClock(time_point_cast<system_clock::duration>(value_of(formats::parse_rfc3339(now))));
  }
};

TEST_F(HistoryTexts, TitleTakesTheFirstSpokenLineCutTo36Characters) {
  Session s = session("2025-03-05T06:00:00Z");
  EXPECT_EQ(session_title(s, true), "Untitled session");
  EXPECT_EQ(session_title(s, false), "未命名会话");
  // The first line holds only a space and an ideographic space and the second is empty, so both
  // are passed over, and their translations "x" and "y" are not used instead. The third loses its
  // no-break space and newline at the ends.
  s.captions = {{false, " \u3000", "x", 0}, {false, "", "y", 0}, {true, "\u00a0 Hello world \n", "z", 0}};
  EXPECT_EQ(session_title(s, true), "Hello world");
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "字";
  s.captions = {{true, fifty, "", 0}};
  // Each "字" takes three bytes in UTF-8, so 36 characters are 108 of the 150 bytes. A limit
  // counted in bytes would fail here.
  EXPECT_EQ(session_title(s, false), fifty.substr(0, 36 * 3) + "…");

  Session venue = session("2025-03-05T06:00:00Z");
  venue.mode = "venue";
  EXPECT_EQ(session_title(venue, true), "Venue interpretation · Untitled session");
  EXPECT_EQ(session_title(venue, false), "会场口译 · 未命名会话");
}

TEST_F(HistoryTexts, DateLabelsAndSummaries) {
  const ManualClock clock = clock_at("2025-03-05T10:00:00+08:00");
  // Midnight itself already belongs to the new day; the next check, one minute earlier, falls on
  // the day before.
  EXPECT_EQ(session_date_label(session("2025-03-05T00:00:00+08:00"), true, clock), "Today");
  EXPECT_EQ(session_date_label(session("2025-03-04T23:59:00+08:00"), false, clock), "昨天");
  // 23:59 UTC on the 4th is already the 5th in Shanghai.
  EXPECT_EQ(session_date_label(session("2025-03-04T23:59:00Z"), true, clock), "Today");
  // Same day and month as the clock but two years back, so a comparison that left out the year
  // would wrongly say "Today".
  EXPECT_EQ(session_date_label(session("2023-03-05T12:00:00+08:00"), true, clock), "Mar 05");
  EXPECT_EQ(session_date_label(session("2023-03-05T12:00:00+08:00"), false, clock), "3月5日");

  struct Row {
    const char* end;
    const char* minutes;
  };
  // Started at 06:05:00, the rows last 59, 119 and 121 seconds and then minus five minutes. Whole
  // minutes are rounded down, giving 0, 1 and 2, with 1 as the least shown; an end before the
  // start also gives 1.
  for (const Row& row : {Row{"2025-03-05T06:05:59+08:00", "1"}, Row{"2025-03-05T06:06:59+08:00", "1"},
                         Row{"2025-03-05T06:07:01+08:00", "2"}, Row{"2025-03-05T06:00:00+08:00", "1"}}) {
    EXPECT_EQ(session_summary_text(session("2025-03-05T06:05:00+08:00", row.end), true, false, false, clock),
              std::string("06:05 · ") + row.minutes + " min · Doubao AST 2.0 · Personal API");
  }
  // Being recorded: counts up to now.
  EXPECT_EQ(session_summary_text(session("2025-03-05T09:48:00+08:00"), false, true, true, clock),
            "今天 09:48 · 12 分钟 · Doubao AST 2.0 · 个人 API · 中文 ↔ English");
  Session qwen = session("2025-03-05T09:48:00+08:00", "2025-03-05T09:58:00+08:00");
  qwen.provider = "千问 Live";
  // With no stored access the summary ends after the model, without an empty part or separator.
  // The name is "千问" in the Chinese text and "Qwen" in the English one.
  qwen.access = std::nullopt;
  EXPECT_EQ(session_summary_text(qwen, true, false, false, clock), "09:48 · 10 min · Qwen Live");
  EXPECT_EQ(session_summary_text(qwen, false, false, false, clock), "09:48 · 10 分钟 · 千问 Live");
}

// A session the program never closed (it stopped first) ends at the last
// moment it stored, not now: days later it must not read as days long.
TEST_F(HistoryTexts, AnUnclosedSessionEndsAtItsLastCaptionOrBill) {
  const ManualClock clock = clock_at("2025-03-09T10:00:00+08:00");
  // Bills hold Unix milliseconds while captions hold time since the start, so the bill rows below
  // are built from this base.
  const std::uint64_t start_ms = unix_ms(clock_at("2025-03-05T09:00:00+08:00").system_now());
  struct Row {
    const char* name;
    std::vector<Caption> captions;
    std::vector<ArchivedBill> bills;
    const char* minutes;
  };
  // The later of the last caption and the last bill end decides: 7 min 30 s gives 7, and a bill
  // ending 25 minutes in beats a caption at 1 minute. A bill whose times are 0 leaves the
  // caption's 3 minutes standing, and values too large for the clock fall back to the minimum of
  // 1.
  const Row rows[] = {
      {"nothing stored after the start", {}, {}, "1"},
      {"the last caption", {{true, "a", "", 60'000}, {false, "b", "", 7 * 60'000 + 30'000}}, {}, "7"},
      {"a bill ending after the captions",
       {{true, "a", "", 60'000}},
       {{"b", "speak", "m", start_ms + 60'000, start_ms + 25 * 60'000, 0, std::nullopt, false, std::nullopt, false}},
       "25"},
      {"a bill without times", {{true, "a", "", 3 * 60'000}}, {{"b", "speak", "m"}}, "3"},
      {"times past the clock's range", {{true, "a", "", UINT64_MAX}},
       {{"b", "speak", "m", UINT64_MAX, UINT64_MAX}}, "1"},
  };
  for (const Row& row : rows) {
    // No end time is given, and the clock stands four days later, so counting up to now would give
    // thousands of minutes.
    Session left_open = session("2025-03-05T09:00:00+08:00");
    left_open.captions = row.captions;
    left_open.bills = row.bills;
    EXPECT_EQ(session_summary_text(left_open, true, false, false, clock),
              std::string("09:00 · ") + row.minutes + " min · Doubao AST 2.0 · Personal API")
        << row.name;
  }
}

TEST_F(HistoryTexts, FilterMatchesTitlesAndCaptionsAfterUnicodeLowerCasing) {
  const ManualClock clock = clock_at("2025-03-05T10:00:00+08:00");
  testing::TemporaryFolder folder;
  SessionArchive archive = value_of(SessionArchive::load(folder.path(), clock));
  // Newest first, as the store keeps them.
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  ASSERT_TRUE(archive.record_caption(std::vector<CaptionRow>{{"ÄPFEL und Birnen", "Apples", true}}).ok());
  ASSERT_TRUE(archive.close_active_session().ok());
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());  // no captions, no bills
  ASSERT_TRUE(archive.close_active_session().ok());
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  ASSERT_TRUE(archive.record_caption(std::vector<CaptionRow>{{"你好", "Hello there", false}}).ok());
  ASSERT_TRUE(archive.close_active_session().ok());

  const auto all = filter_sessions(archive, "", true, clock);
  // Three sessions were recorded, but the middle one has neither captions nor bills and is left
  // out.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].title, "你好");
  EXPECT_TRUE(all[0].starts_date_group);
  // Both sessions began on the same day, so only the first row opens a date group.
  EXPECT_FALSE(all[1].starts_date_group);
  EXPECT_EQ(all[0].summary, "10:00 · 1 min · p · Kelvra service");

  // The spaces around the query are ignored, and the match comes from the translation "Hello
  // there", not from the title.
  const auto hello = filter_sessions(archive, "  hello ", true, clock);
  ASSERT_EQ(hello.size(), 1u);
  EXPECT_EQ(hello[0].id, all[0].id);
  // Lower-casing limited to ASCII would leave "Ä" as it is and miss this session.
  const auto apfel = filter_sessions(archive, "äpfel", true, clock);
  ASSERT_EQ(apfel.size(), 1u);
  EXPECT_EQ(apfel[0].id, all[1].id);
  EXPECT_TRUE(filter_sessions(archive, "pears", true, clock).empty());
}

// The list tells the session being recorded, which runs to now, from one a
// stopped program left open, read back from its file.
TEST_F(HistoryTexts, FilterCountsOnlyTheRecordedSessionUpToNow) {
  ManualClock clock = clock_at("2025-03-05T10:00:00+08:00");
  testing::TemporaryFolder folder;
  {
    // The inner scope destroys the archive before the folder is read again, which forces the
    // queued caption write to disk.
    SessionArchive archive = value_of(SessionArchive::load(folder.path(), clock));
    ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
    // Five minutes is well past the two-second write interval, so the caption is queued for
    // writing and not held back. It also becomes the caption's elapsed time, which the last check
    // relies on.
    clock.advance(minutes(5));
    ASSERT_TRUE(archive.record_caption(std::vector<CaptionRow>{{"你好", "Hello", false}}).ok());
    clock.advance(hours(50));
    const auto rows = filter_sessions(archive, "", true, clock);
    ASSERT_EQ(rows.size(), 1u);
    // 50 hours are 3000 minutes, plus the 5 before the caption.
    EXPECT_EQ(rows[0].summary, "10:00 · 3005 min · p · Kelvra service");
  }
  const SessionArchive reread = value_of(SessionArchive::load(folder.path(), clock));
  ASSERT_EQ(reread.sessions().size(), 1u);
  // The session was never closed, so the file has no end time, and the new archive does not treat
  // it as active.
  ASSERT_FALSE(reread.sessions()[0].ended_at.has_value());
  const auto rows = filter_sessions(reread, "", true, clock);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].summary, "10:00 · 5 min · p · Kelvra service");
}

TEST_F(HistoryTexts, PersonalUsageRowsGroupBillsByDirectionAndModel) {
  const ManualClock clock = clock_at("2025-03-05T10:00:00+08:00");
  testing::TemporaryFolder folder;
  SessionArchive archive = value_of(SessionArchive::load(folder.path(), clock));
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  // Bills are filed by session id, and an unknown id changes nothing, so a session has to be begun
  // first.
  const std::string id = *archive.active();
  api::TokenUsage with_total;
  with_total.total_tokens = 1000;
  with_total.input_tokens = 600;
  with_total.output_audio_tokens = 12.5;
  // Has no total, so the amount shown has to come from its parts: 100 + 50 = 150.
  api::TokenUsage pair;
  pair.input_tokens = 100;
  pair.output_tokens = 50;
  // Bills a, b and c share direction and model and form one row; c has no tokens, which makes that
  // row partial. Bill e is left out because it is not a personal API bill, so d stands alone and f
  // makes the third row.
  const ArchivedBill bills[] = {
      {"a", "speak", "Doubao AST 2.0", 0, 0, 60'000, with_total, true, std::nullopt, true},
      {"b", "speak", "Doubao AST 2.0", 0, 0, 30'000, with_total, true, std::nullopt, true},
      {"c", "speak", "Doubao AST 2.0", 0, 0, 0, std::nullopt, true, std::nullopt, true},
      {"d", "listen", "qwen3.8-livetranslate-flash-realtime", 0, 0, 90'000, pair, true, std::nullopt, true},
      {"e", "listen", "managed", 0, 0, 1, pair, true, std::nullopt, false},
      {"f", "speak", "gpt-realtime-translate", 0, 0, 1, std::nullopt, true, std::nullopt, true},
  };
  for (const ArchivedBill& bill : bills) ASSERT_TRUE(archive.record_usage_bill(id, bill).ok());

  const auto rows = personal_usage_rows(archive, true);
  ASSERT_EQ(rows.size(), 3u);
  // 60 and 30 seconds plus the zero of bill c are 1.50 minutes.
  EXPECT_EQ(rows[0].summary_text, "Doubao · 1.50 minutes · Partial usage; final confirmation unavailable");
  // The bills carry 0 as their start, so the time shown is not theirs; 10:00:00 is when the
  // session began.
  EXPECT_EQ(rows[0].started_text, "2025-03-05 10:00:00 · Speak");
  // Counters are summed over the bills that have them: input 600 + 600 and output audio 12.5 +
  // 12.5, printed as 25 without a fraction. A counter absent from all three reads "Not reported",
  // not 0.
  EXPECT_EQ(rows[0].details_text,
            "Doubao AST 2.0 · 1.50 minutes · Partial usage; final confirmation unavailable · 3 connections\n"
            "Input: 1200 · Output: Not reported\n"
            "Input audio: Not reported / text: Not reported · Output audio: 25 / text: Not reported");
  EXPECT_EQ(rows[0].amount_text, "2000 Token");
  EXPECT_EQ(rows[1].summary_text, "Qwen · 1.50 minutes · Provider confirmed");
  EXPECT_EQ(rows[1].amount_text, "150 Token");
  EXPECT_EQ(rows[1].details_text,
            "qwen3.8-livetranslate-flash-realtime · 1.50 minutes · Provider confirmed\n"
            "Input: 100 · Output: 50\n"
            "Input audio: Not reported / text: Not reported · Output audio: Not reported / text: Not reported");
  // One millisecond of connection rounds to 0.00 minutes, and the row is still listed. This model
  // is shown under its own id.
  EXPECT_EQ(rows[2].summary_text, "gpt-realtime-translate · 0.00 minutes · Provider did not return token usage");
  EXPECT_EQ(rows[2].amount_text, "Not reported Token");

  const auto zh = personal_usage_rows(archive, false);
  EXPECT_EQ(zh[1].summary_text, "千问 · 1.50 分钟 · 服务商已确认");
  EXPECT_EQ(zh[1].started_text, "2025-03-05 10:00:00 · 我听");
  EXPECT_EQ(zh[2].amount_text, "未返回 Token");
}

}  // namespace
}  // namespace kelvra::app::history
