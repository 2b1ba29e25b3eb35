/*
 * Checks the two stages that turn caption edits into shown rows. The builder applies Append,
 * Replace and Final edits to raw rows, each side filling its own; build_chat_rows then merges and
 * cuts raw rows into display rows. The first tests drive the builder through add or
 * add_caption_delta, while the middle ones skip it and hand build_chat_rows rows made by raw. The
 * last two cover the choice of language flags by side and the mapping from engine captions to
 * edits.
 */
#include "app/session/caption_rows.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace kelvra::app::session {
namespace {

CaptionEvent event(std::uint8_t side, CaptionField field, CaptionEdit edit, std::string text) {
  return CaptionEvent{side, field, edit, std::move(text)};
}

constexpr auto Original = CaptionField::Original;
constexpr auto Translation = CaptionField::Translation;

// Side 0 speaks Chinese into English, as a zh-en meeting's Speak does.
void add(CaptionRowBuilder& builder, CaptionField field, CaptionEdit edit, std::string text, bool english = false) {
  // With english false the flags go in as false, false, true: the source is written without spaces
  // and the target with them.
  add_caption_delta(builder, 0, english, english, !english, event(0, field, edit, std::move(text)), "10:11:12");
}

TEST(CaptionRows, EditsFillTheirFieldAndFinalMovesOn) {
  CaptionRowBuilder builder;
  add(builder, Original, CaptionEdit::Append, "你");
  add(builder, Original, CaptionEdit::Append, "好");
  add(builder, Original, CaptionEdit::Replace, "您好");
  // An empty Final closes the field and keeps the text it has, so 您好 stays and the next original
  // opens a second row.
  add(builder, Original, CaptionEdit::Final, "");
  add(builder, Original, CaptionEdit::Append, "");  // ignored
  add(builder, Original, CaptionEdit::Final, "再见");
  // Both originals are closed before a translation comes. Each Final fills the earliest row whose
  // translation is still open: Hello goes to row 0, Bye to row 1.
  add(builder, Translation, CaptionEdit::Final, "Hello");
  add(builder, Translation, CaptionEdit::Final, "Bye");
  ASSERT_EQ(builder.rows.size(), 2u);
  EXPECT_EQ(builder.rows[0].original, "您好");
  EXPECT_EQ(builder.rows[0].translation, "Hello");
  EXPECT_TRUE(builder.rows[0].original_done && builder.rows[0].translation_done);
  EXPECT_EQ(builder.rows[1].original, "再见");
  EXPECT_EQ(builder.rows[1].translation, "Bye");
  EXPECT_EQ(builder.rows[0].time, "10:11:12");
  EXPECT_TRUE(builder.rows[0].mine);
}

TEST(CaptionRows, SidesKeepRowsOfTheirOwn) {
  CaptionRowBuilder builder;
  add_caption_delta(builder, 1, true, true, false, event(1, Original, CaptionEdit::Final, "Hi"), "t");
  add(builder, Original, CaptionEdit::Final, "你好");
  // Side 0 has added a row in the meantime, yet this translation has to go back to row 0, the open
  // one of side 1, and not to the newest row.
  add_caption_delta(builder, 1, true, true, false, event(1, Translation, CaptionEdit::Final, "嗨"), "t");
  ASSERT_EQ(builder.rows.size(), 2u);
  EXPECT_EQ(builder.rows[0].original, "Hi");
  EXPECT_EQ(builder.rows[0].translation, "嗨");
  EXPECT_FALSE(builder.rows[0].mine);
  EXPECT_EQ(builder.rows[1].original, "你好");
}

// Builds a raw row directly, without the builder. One done flag closes or opens both fields, and
// the target's spacing is the opposite of the source's, as in a Chinese and English pair.
RawCaptionRow raw(std::string original, std::string translation, bool english, bool done = true) {
  RawCaptionRow row;
  row.original = std::move(original);
  row.translation = std::move(translation);
  row.time = "09:00:00";
  row.original_done = done;
  row.translation_done = done;
  row.mine = true;
  row.source_is_english = english;
  row.source_uses_spaces = english;
  row.target_uses_spaces = !english;
  return row;
}

std::vector<std::pair<std::string, std::string>> texts(const std::vector<DisplayCaptionRow>& rows) {
  std::vector<std::pair<std::string, std::string>> result;
  for (const auto& row : rows) result.emplace_back(row.original, row.translation);
  return result;
}

std::string repeat(std::string_view piece, std::size_t count) {
  std::string result;
  for (std::size_t index = 0; index < count; ++index) result += piece;
  return result;
}

TEST(CaptionRows, DisplayRowsFollowTheSentences) {
  using Texts = std::vector<std::pair<std::string, std::string>>;
  struct Row {
    const char* name;
    std::vector<RawCaptionRow> rows;
    Texts expected;
  };
  const Row rows[] = {
      {"two sentences cut at the nearest mark",
       {raw("Hello. How are you?", "你好。你好吗？", true)},
       // Both rows stay open (short), so they merge back with the separator.
       Texts{{"Hello. How are you?", "你好。你好吗？"}}},
      {"decimal point is no sentence end", {raw("It costs 3.5 million", "三百五十万", true)},
       Texts{{"It costs 3.5 million", "三百五十万"}}},
      {"english joins with a space, chinese without",
       {raw("你好。", "Hello.", false), raw("谢谢。", "Thanks.", false)},
       Texts{{"你好。谢谢。", "Hello. Thanks."}}},
      {"empty rows are skipped", {raw("", "", false)}, Texts{}},
      {"an original waits for its translation", {raw("你好", "", false, false)}, Texts{{"你好", ""}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // False turns the live view's row cap off, so only merging and cutting shape the result.
    EXPECT_EQ(texts(build_chat_rows(row.rows, false)), row.expected);
  }
}

TEST(CaptionRows, LongTurnsAreCutAtSentencesAndBounded) {
  // A full row closes at a sentence end, so the second sentence starts a
  // row; the other side is cut at its only sentence mark.
  const std::string first = repeat("a", 509) + "...";  // 512 characters ending a sentence
  // The space between the sentences belongs to neither row: the second one starts at "Next one."
  // and the first still ends on its three dots.
  const auto rows = build_chat_rows({raw(first + " Next one.", "第一句。第二句。", true)}, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].original, first);
  EXPECT_EQ(rows[0].translation, "第一句。");
  EXPECT_EQ(rows[1].original, "Next one.");
  EXPECT_EQ(rows[1].translation, "第二句。");

  // 1,000 and 10 characters: chunks of 512 + 5 and 488 + 5.
  const auto bounded = build_chat_rows({raw(repeat("b", 1000), repeat("中", 10), true)}, false);
  // No sentence mark offers a cut here, so the row is cut at the 512 limit and the second row
  // takes the remaining 488.
  ASSERT_EQ(bounded.size(), 2u);
  EXPECT_EQ(bounded[0].original, repeat("b", 512));
  EXPECT_EQ(bounded[0].translation, repeat("中", 5));
  EXPECT_EQ(bounded[1].original, repeat("b", 488));
  EXPECT_EQ(bounded[1].translation, repeat("中", 5));
}

TEST(CaptionRows, ProportionalCutWithoutMarks) {
  // The closing of the first 512-character row forces the second sentence
  // into its own row, which shows where the other side was cut.
  const std::string first = repeat("a", 511) + ".";
  // The original is 512 + 1 + 511 = 1,024 characters with the joining space, which is the divisor
  // in the cut worked out below. Lengths count characters and not bytes, or the ten Chinese ones
  // would not split into five and five.
  const auto rows = build_chat_rows({raw(first + " " + repeat("b", 510) + ".", repeat("中", 10), true)}, false);
  ASSERT_EQ(rows.size(), 2u);
  // K = 512, M = 512 * 10 / 1024 = 5.
  EXPECT_EQ(rows[0].translation, repeat("中", 5));
  EXPECT_EQ(rows[1].translation, repeat("中", 5));
}

TEST(CaptionRows, TheLiveViewKeepsTheLast200Rows) {
  std::vector<RawCaptionRow> many;
  for (int index = 0; index < 201; ++index) {
    // Alternating speakers never merge.
    // fmt: GCC 12 warns (-Wrestrict, falsely) about "r" + std::to_string(...).
    auto row = raw(fmt::format("r{}", index), "", true);
    row.mine = index % 2 == 0;
    many.push_back(row);
  }
  // With 201 rows, one over the cap, only the oldest falls out: r0 is gone and r1 comes first.
  const auto capped = build_chat_rows(many, true);
  ASSERT_EQ(capped.size(), 200u);
  EXPECT_EQ(capped.front().original, "r1");
  EXPECT_EQ(build_chat_rows(many, false).size(), 201u);
}

TEST(CaptionRows, MeetingRowsTakeTheRouteOfTheirSide) {
  CaptionRowBuilder builder;
  // The result is dereferenced unchecked, so the test relies on en to ja being a pair the lookup
  // knows.
  const auto route = *api::resolve_language_pair("en", "ja");
  meeting_chat_row(builder, 0, route, event(0, Original, CaptionEdit::Final, "Hi"));
  // Side 1 speaks the pair's other language, so the same route is read the other way round and the
  // source flags come out false.
  meeting_chat_row(builder, 1, route, event(1, Original, CaptionEdit::Final, "こんにちは"));
  ASSERT_EQ(builder.rows.size(), 2u);
  EXPECT_TRUE(builder.rows[0].source_is_english);
  EXPECT_TRUE(builder.rows[0].source_uses_spaces);
  EXPECT_FALSE(builder.rows[0].target_uses_spaces);
  EXPECT_FALSE(builder.rows[1].source_is_english);
  EXPECT_FALSE(builder.rows[1].source_uses_spaces);
  // meeting_chat_row takes no time argument and stamps the row itself, so only the length of an
  // HH:MM:SS text can be checked.
  EXPECT_EQ(builder.rows[0].time.size(), 8u);
  const auto model = chat_rows_model(builder);
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0].original, "Hi");
  EXPECT_TRUE(model[0].mine);
  EXPECT_FALSE(model[1].mine);
}

TEST(CaptionRows, EngineCaptionsMapToEdits) {
  // A Partial replaces what the field holds, while a Delta adds to it; swapping the two would
  // repeat or lose text. The true marks the caption as a translation, and Listen becomes side 1.
  engine::CaptionMessage message{api::MeetingDirection::Listen, "x", true, providers::TranscriptStage::Partial};
  const auto mapped = caption_event(message);
  EXPECT_EQ(mapped.side, 1);
  EXPECT_EQ(mapped.field, Translation);
  EXPECT_EQ(mapped.edit, CaptionEdit::Replace);
  message.stage = providers::TranscriptStage::Delta;
  EXPECT_EQ(caption_event(message).edit, CaptionEdit::Append);
  message.stage = providers::TranscriptStage::Final;
  EXPECT_EQ(caption_event(message).edit, CaptionEdit::Final);
}

}  // namespace
}  // namespace kelvra::app::session
