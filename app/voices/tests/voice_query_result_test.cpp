/*
 * Feeds reported Doubao voice states to apply_voice_query_result and checks three things: the
 * status number it returns, what changed in the settings in memory, and what reached the settings
 * file. A report goes first to the creation receipt of its slot and then to the saved clones, and
 * memory may change only once the save has succeeded. The expected numbers are 1 for Active, 2 for
 * NotFound, 3 for Training, 4 for Failed and 5 for a Ready voice that cannot be used.
 */
#include "app/voices/voice_query_result.h"

#include <gtest/gtest.h>

#include "app/voices/tests/voice_handler_fixture.h"

namespace kelvra::app::voices {
namespace {

using Slot = api::DoubaoVoiceSlot;

const Slot slot_a{Slot::Postpaid{"MyVoiceA1"}};
const Slot slot_b{Slot::Postpaid{"MyVoiceB2"}};

struct VoiceQueryResult : VoiceFixture {
  Result<VoiceQueryApplied, std::string> apply(const api::DoubaoVoiceStatus& reply) {
    return apply_voice_query_result(settings->settings, reply, settings->save, seams());
  }
};

TEST_F(VoiceQueryResult, NotFoundLeavesReceiptsAlone) {
  settings->settings.voice_creations = {pending_receipt(slot_a)};
  // The pending receipt belongs to the very slot reported, so the zero checks below show that
  // NotFound ends the work before receipts are looked at.
  auto applied = apply(doubao_report(slot_a, "spk-1001", api::DoubaoVoiceState::NotFound, std::nullopt));
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(*applied, (VoiceQueryApplied{2, false}));
  EXPECT_EQ(receipt_checks, 0);
  EXPECT_EQ(settings->settings.voice_creations, std::vector<store::CreationReceipt>{pending_receipt(slot_a)});
}

TEST_F(VoiceQueryResult, ReceiptOfTheSlotTakesTheReport) {
  settings->settings.voice_creations = {pending_receipt(slot_a), pending_receipt(slot_b)};
  auto applied = apply(doubao_report(slot_a, "spk-1001", api::DoubaoVoiceState::Training, std::nullopt));
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(applied->status, 3u);
  // Two receipts are pending, but only the one whose slot matches the report is checked.
  EXPECT_EQ(receipt_checks, 1);
  const std::vector<store::CreationReceipt>& receipts = settings->settings.voice_creations;
  EXPECT_FALSE(receipts[0].account_changed);
  EXPECT_TRUE(std::holds_alternative<store::CreationOutcome::Doubao>(receipts[0].outcome.value));
  EXPECT_EQ(receipts[1], pending_receipt(slot_b));
  EXPECT_EQ(saved().voice_creations[0], receipts[0]);
}

TEST_F(VoiceQueryResult, ReceiptMismatchSavesNothing) {
  settings->settings.voice_creations = {pending_receipt(slot_a)};
  // Makes the receipt check fail. Its text has to come back unchanged as the error, and neither
  // memory nor file may show a half-applied report.
  receipt_failure = "receipt voice slot mismatch";
  const store::Settings before = settings->settings;
  auto applied = apply(doubao_report(slot_a, "spk-1001", api::DoubaoVoiceState::Ready));
  ASSERT_FALSE(applied.ok());
  EXPECT_EQ(applied.error(), "receipt voice slot mismatch");
  EXPECT_EQ(settings->settings, before);
  EXPECT_FALSE(anything_saved());
}

TEST_F(VoiceQueryResult, UsableVoiceReplacesTheSlotsOtherSpeakers) {
  // Both slots start with an approved voice, so the test can tell a replacement within slot A from
  // a change to slot B.
  settings->settings.doubao_clones = {saved_clone("Old", slot_a, "spk-old", true),
                                      saved_clone("Other slot", slot_b, "spk-2002", true)};
  auto applied = apply(doubao_report(slot_a, "spk-new", api::DoubaoVoiceState::Active));
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(applied->status, 1u);
  const store::Settings stored = saved();
  ASSERT_EQ(stored.doubao_clones.size(), 2u);
  // The old entry of slot A is erased and the new one appended, which moves slot B's clone from
  // index 1 to 0.
  EXPECT_EQ(stored.doubao_clones[0].name, "Other slot");
  EXPECT_EQ(stored.doubao_clones[1].name, "MyVoiceA1");  // named after its slot
  EXPECT_EQ(stored.doubao_clones[1].voice.speaker_id, "spk-new");
  // Approval belongs to the replaced speaker and is not passed on to the new one.
  EXPECT_FALSE(stored.doubao_clones[1].usage_approved);
  EXPECT_EQ(settings->settings, stored);
}

TEST_F(VoiceQueryResult, SameSpeakerInAnotherSlotLosesItsApproval) {
  // The speaker is already saved, but under slot B, while the report places it in slot A.
  settings->settings.doubao_clones = {saved_clone("My voice", slot_b, "spk-1001", true)};
  auto applied = apply(doubao_report(slot_a, "spk-1001", api::DoubaoVoiceState::Ready));
  ASSERT_TRUE(applied.ok());
  const store::Settings stored = saved();
  ASSERT_EQ(stored.doubao_clones.size(), 1u);
  // The entry is moved rather than made anew: it keeps the user's name, takes the reported slot
  // and has to be approved again.
  EXPECT_EQ(stored.doubao_clones[0].name, "My voice");
  EXPECT_EQ(stored.doubao_clones[0].voice.slot, slot_a);
  EXPECT_FALSE(stored.doubao_clones[0].usage_approved);

  // The same slot again keeps the approval.
  settings->settings.doubao_clones[0].usage_approved = true;
  ASSERT_TRUE(apply(doubao_report(slot_a, "spk-1001", api::DoubaoVoiceState::Active)).ok());
  // The file held false after the first call, so true here shows that the second call wrote the
  // approval set in memory.
  EXPECT_TRUE(saved().doubao_clones[0].usage_approved);
}

TEST_F(VoiceQueryResult, UnusableVoiceRemovesTheSlotAndSavesOnlyAChange) {
  // Ready without a model of type 5 is not usable.
  const auto unusable = doubao_report(slot_a, "spk-1001", api::DoubaoVoiceState::Ready, std::nullopt);
  auto applied = apply(unusable);
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(applied->status, 5u);
  // No clone is stored for the slot, so there is nothing to remove and no write is made.
  EXPECT_FALSE(anything_saved());

  settings->settings.doubao_clones = {saved_clone("Gone", slot_a, "spk-1001", true),
                                      saved_clone("Kept", slot_b, "spk-2002", true)};
  applied = apply(doubao_report(slot_a, "spk-1001", api::DoubaoVoiceState::Failed, std::nullopt));
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(applied->status, 4u);
  ASSERT_EQ(saved().doubao_clones.size(), 1u);
  EXPECT_EQ(saved().doubao_clones[0].name, "Kept");
}

TEST_F(VoiceQueryResult, SaveFailureKeepsTheSettings) {
  block_saves();
  const store::Settings before = settings->settings;
  auto applied = apply(doubao_report(slot_a, "spk-1001", api::DoubaoVoiceState::Ready));
  // A blocked save must leave memory as it was, otherwise the running program and the file would
  // disagree.
  ASSERT_FALSE(applied.ok());
  EXPECT_EQ(applied.error(), "音色设置保存失败，请重试");
  EXPECT_EQ(settings->settings, before);
}

}  // namespace
}  // namespace kelvra::app::voices
