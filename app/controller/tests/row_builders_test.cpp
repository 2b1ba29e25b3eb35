/*
 * Checks how stored records become rows for the window: captions into transcript rows, and cloned
 * voices into saved voice rows. Each test builds its input in memory, calls one row builder and
 * compares whole rows, then often changes one part of the input and builds again. The transcript
 * tests depend on the local time zone, so their fixture sets it for the process and puts it back
 * afterwards. The voice tests turn on three separate questions: whether a voice needs confirming,
 * can be used, and is selected.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "api/qwen_voices.h"
#include "app/history/record_transcript_rows.h"
#include "app/voices/voice_clone_rows.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;

// A fixed zone without daylight saving: UTC+8.
class TranscriptRows : public ::testing::Test {
 protected:
  // Saves the old zone before replacing it. POSIX counts offsets in TZ westward, so "CST-8" lies
  // eight hours east of UTC and 02:00 UTC reads as 10:00 local.
  void SetUp() override {
    const char* old = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer hold after setenv.
    if (old != nullptr) saved_ = old;
    // Kept apart from the text, so that a TZ set to an empty string is restored as empty and not
    // removed.
    had_ = old != nullptr;
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
  }
  void TearDown() override {
    if (had_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// 10:00:00 local time.
const formats::UtcTime ten_o_clock = std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + 2h;

// One caption by the user at the start and one by the other party 3,725,000 ms later. That is 1 h
// 2 min 5 s, so the second row reads 11:02:05. The speak and listen pairs share no code, so a
// mixed-up pair shows at once.
history::Session meeting_session() {
  history::Session session;
  session.mode = "meeting";
  session.source_code = "zh";
  session.target_code = "en";
  session.listen_source_code = "ja";
  session.listen_target_code = "ko";
  session.started_at = ten_o_clock;
  session.captions = {{true, "你好", "Hello", 0}, {false, "こんにちは", "안녕", 3'725'000}};
  return session;
}

using CodePair = std::pair<std::string, std::string>;

CodePair codes(const api::TranscriptRow& row) { return {row.source_code, row.target_code}; }

TEST_F(TranscriptRows, TranscriptLanguagesFollowTheSpeakerAndMode) {
  history::Session session = meeting_session();
  auto rows = history::record_transcript_rows(session);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (api::TranscriptRow{"你好", "zh", "en", "10:00:00", "Hello", true, false}));
  EXPECT_EQ(rows[1], (api::TranscriptRow{"こんにちは", "ja", "ko", "11:02:05", "안녕", false, false}));

  // The other party without listen codes: the speak pair reversed.
  session.listen_source_code.clear();
  session.listen_target_code.clear();
  // Found without its namespace through the type of its argument, so it is the same function as
  // above.
  rows = record_transcript_rows(session);
  EXPECT_EQ(codes(rows[1]), (CodePair{"en", "zh"}));

  // Venue sessions use the session pair for everyone.
  session.mode = "venue";
  // A listen code is set again to show that venue mode ignores it; the other party now gets zh to
  // en, not the reversed pair.
  session.listen_source_code = "ja";
  rows = record_transcript_rows(session);
  EXPECT_EQ(codes(rows[1]), (CodePair{"zh", "en"}));
  EXPECT_TRUE(rows[0].venue);
  EXPECT_TRUE(rows[1].venue);
}

TEST_F(TranscriptRows, TranscriptTimeOutOfRangeFallsBackToTheStart) {
  history::Session session = meeting_session();
  session.started_at += 999ms;
  session.captions = {{true, "a", "b", 1},  // carries into the next second
                      {true, "a", "b", std::numeric_limits<std::uint64_t>::max()},
                      {true, "a", "b", static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())}};
  // The start is 10:00:00.999. One more millisecond gives 10:00:01. The largest unsigned offset
  // has no signed counterpart, and the largest signed one overflows once added to the start, so
  // both rows show the start time.
  const auto rows = history::record_transcript_rows(session);
  EXPECT_EQ(rows[0].time, "10:00:01");
  EXPECT_EQ(rows[1].time, "10:00:00");
  EXPECT_EQ(rows[2].time, "10:00:00");
}

// A finished voice in a postpaid slot; tests change the state afterwards where they need another
// one.
api::DoubaoClonedVoice trained_postpaid(std::string slot_name, std::string speaker) {
  api::DoubaoClonedVoice voice;
  voice.slot.value = api::DoubaoVoiceSlot::Postpaid{std::move(slot_name)};
  voice.speaker_id = std::move(speaker);
  voice.state = api::DoubaoVoiceState::Ready;
  voice.model_type = 5;
  return voice;
}

store::CreationReceipt doubao_receipt(const api::DoubaoVoiceSlot& slot, store::CreationOutcome outcome, bool account_changed) {
  store::CreationReceipt receipt;
  receipt.attempt_id = "a";
  receipt.target.value = store::CreationTarget::Doubao{slot};
  receipt.outcome = std::move(outcome);
  receipt.account_changed = account_changed;
  return receipt;
}

// Covers the row flags first, then runs the first voice through one creation receipt at a time to
// see which of them block it.
TEST(VoiceCloneRows, DoubaoConfirmationUsabilityAndSelection) {
  store::Settings settings;
  settings.doubao_clones = {{"Unapproved", trained_postpaid("MyVoice01", "S_one"), false},
                            {"Approved", trained_postpaid("MyVoice02", "S_two"), true},
                            {"Training", trained_postpaid("MyVoice03", "S_three"), false}};
  settings.doubao_clones[2].voice.state = api::DoubaoVoiceState::Training;
  settings.selected_doubao_clone = "S_two";
  auto rows = voices::doubao_clone_rows(settings);
  ASSERT_EQ(rows.size(), 3u);
  // The three flags after the name differ by voice. The first is true only for the ready voice
  // that is not approved, the second is false only for the one in training, and the third marks
  // the selected speaker.
  EXPECT_EQ(rows[0], (api::SavedVoiceRow{"S_one", "S_one", "Unapproved", true, true, false}));
  EXPECT_EQ(rows[1], (api::SavedVoiceRow{"S_two", "S_two", "Approved", false, true, true}));
  EXPECT_EQ(rows[2], (api::SavedVoiceRow{"S_three", "S_three", "Training", false, false, false}));

  // Which receipts for the first voice's slot keep it from being used.
  const api::DoubaoVoiceSlot slot = settings.doubao_clones[0].voice.slot;
  // The same slot name under the other kind of slot. Its pending receipt must not block the
  // postpaid voice, so a slot is matched by kind and name together.
  api::DoubaoVoiceSlot same_id_prepaid;
  same_id_prepaid.value = api::DoubaoVoiceSlot::Prepaid{"MyVoice01"};
  const store::CreationOutcome finished{store::CreationOutcome::Doubao{{"S_one", api::DoubaoVoiceState::Ready, 5u, {}, {}}}};
  struct Case {
    store::CreationReceipt receipt;
    bool usable;
  };
  // Pending and unknown outcomes block the voice, and a finished one does so only when the account
  // changed. A rejected creation leaves it usable even then.
  for (const auto& [receipt, usable] : {
           Case{doubao_receipt(slot, {store::CreationOutcome::Pending{}}, false), false},
           Case{doubao_receipt(slot, {store::CreationOutcome::Unknown{}}, false), false},
           Case{doubao_receipt(slot, finished, true), false},
           Case{doubao_receipt(slot, finished, false), true},
           Case{doubao_receipt(slot, {store::CreationOutcome::Rejected{}}, true), true},
           Case{doubao_receipt(same_id_prepaid, {store::CreationOutcome::Pending{}}, false), true},
       }) {
    // Replaces the list, so each case is judged on its own receipt alone.
    settings.voice_creations = {receipt};
    rows = voices::doubao_clone_rows(settings);
    EXPECT_EQ(rows[0].compatible, usable) << receipt.outcome.value.index() << " " << receipt.account_changed;
    // The second voice has another slot and stays usable whatever the receipt says.
    EXPECT_TRUE(rows[1].compatible);
  }
}

TEST(VoiceCloneRows, QwenLabelShowsTheWorkspaceAndUsabilityFollowsTheScope) {
  const api::QwenVoiceScope scope{api::QwenRegion::Beijing, "ws-abc"};
  store::Settings settings;
  settings.qwen_clones = {{"Mine", {"voice-1", std::string(api::qwen_live_translate_model), scope, {}}},
                          {"Elsewhere", {"voice-2", std::string(api::qwen_live_translate_model),
                                         {api::QwenRegion::Intl, "ws-abc"}, {}}}};
  // Selects the voice from the other region, to show that a voice can be marked as selected while
  // it is not usable.
  settings.selected_qwen_clone = "voice-2";
  const auto rows = voices::qwen_clone_rows(settings, scope);
  ASSERT_EQ(rows.size(), 2u);
  // Both voices carry the same workspace id, so only the region makes the second one unusable in
  // this scope.
  EXPECT_EQ(rows[0], (api::SavedVoiceRow{"voice-1 · ws-abc", "voice-1", "Mine", false, true, false}));
  EXPECT_EQ(rows[1], (api::SavedVoiceRow{"voice-2 · ws-abc", "voice-2", "Elsewhere", false, false, true}));
}

}  // namespace
}  // namespace kelvra::app::controller
