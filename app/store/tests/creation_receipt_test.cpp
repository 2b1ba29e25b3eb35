/*
 * Checks the rules on creation receipts and a few on the settings record, using values built in
 * memory and no files. The receipt tests cover which outcomes count as open and how a receipt is
 * found by target or by id. The record tests cover when personal key mode applies and the JSON
 * text of the cable routes.
 */
#include "app/store/creation_receipt.h"

#include <gtest/gtest.h>

#include "app/store/settings.h"
#include "app/store/settings_tables.h"

namespace kelvra::app::store {
namespace {

// The remaining members get the same filler in each receipt, so a lookup can tell receipts apart
// only by id, target, outcome or position.
CreationReceipt receipt(std::string id, CreationTarget target, CreationOutcome outcome) {
  return {std::move(id), 0, "name", std::move(target), std::move(outcome), false};
}

TEST(CreationReceipt, OpenOutcomes) {
  // Only the state varies between calls, which shows that a Doubao outcome is open while Training
  // and closed once Ready.
  auto doubao = [](DoubaoVoiceState state) {
    return CreationOutcome{CreationOutcome::Doubao{{"S", state, {}, {}, {}}}};
  };
  EXPECT_TRUE(outcome_is_open({CreationOutcome::Pending{}}));
  EXPECT_TRUE(outcome_is_open({CreationOutcome::Unknown{}}));
  EXPECT_TRUE(outcome_is_open(doubao(DoubaoVoiceState::Training)));
  EXPECT_FALSE(outcome_is_open({CreationOutcome::Rejected{}}));
  EXPECT_FALSE(outcome_is_open({CreationOutcome::QwenReady{}}));
  EXPECT_FALSE(outcome_is_open(doubao(DoubaoVoiceState::Ready)));
}

// GCC 12 at -O3 takes the strings of the variant alternatives built here for
// uninitialized when they are destroyed (-Wmaybe-uninitialized); each is
// fully built.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(CreationReceipt, TargetsMatchByVariantAndEveryField) {
  // Both slots hold the same text "S", so only the variant alternative can make the two targets
  // differ. The Qwen pair below likewise differs in the region alone.
  const CreationTarget prepaid{CreationTarget::Doubao{{DoubaoVoiceSlot::Prepaid{"S"}}}};
  const CreationTarget postpaid{CreationTarget::Doubao{{DoubaoVoiceSlot::Postpaid{"S"}}}};
  const CreationTarget qwen{CreationTarget::Qwen{{api::QwenRegion::Intl, "w"}, "p"}};
  const CreationTarget other_region{CreationTarget::Qwen{{api::QwenRegion::Beijing, "w"}, "p"}};
  EXPECT_NE(prepaid, postpaid);
  EXPECT_NE(qwen, other_region);

  // Target `prepaid` occurs at 0 and 2, and id "a" at 0 and 3. The target lookup must return the
  // later match and the id lookup the first.
  std::vector<CreationReceipt> receipts = {
      receipt("a", prepaid, {CreationOutcome::Rejected{}}),
      receipt("b", postpaid, {CreationOutcome::Unknown{}}),
      receipt("c", prepaid, {CreationOutcome::Pending{}}),
      receipt("a", qwen, {CreationOutcome::Pending{}}),
  };
  // Comparing addresses proves that the result points into the vector and is not a copy, so it is
  // valid only until the vector reallocates or drops that element.
  EXPECT_EQ(latest_receipt_for(receipts, prepaid), &receipts[2]);
  EXPECT_EQ(latest_receipt_for(receipts, other_region), nullptr);
  EXPECT_EQ(find_receipt(receipts, "a"), &receipts[0]);
  // Ids are compared with regard to case.
  EXPECT_EQ(find_receipt(receipts, "A"), nullptr);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(SettingsRecord, PersonalKeyModeNeedsAnExplicitChoice) {
  Settings settings;
  EXPECT_FALSE(uses_personal_key_mode(settings));
  // The mode alone is not enough; the user-selected flag must be set too, and the flag without the
  // mode does not count either.
  settings.access_mode = AccessMode::PersonalKey;
  EXPECT_FALSE(uses_personal_key_mode(settings));
  settings.access_mode_user_selected = true;
  EXPECT_TRUE(uses_personal_key_mode(settings));
  settings.access_mode = AccessMode::Managed;
  EXPECT_FALSE(uses_personal_key_mode(settings));
}

TEST(SettingsRecord, RoutesAsCompactJson) {
  // Empty routes still write each key, so the text has the same shape whether or not a cable is
  // set.
  EXPECT_EQ(write_windows_audio_routes({}),
            R"({"speak_render_id":"","speak_capture_id":"","listen_render_id":"","listen_capture_id":""})");
  EXPECT_EQ(write_windows_audio_routes({"a\"b", "c\\d", "e\nf", "中"}),
            R"({"speak_render_id":"a\"b","speak_capture_id":"c\\d","listen_render_id":"e\nf","listen_capture_id":"中"})");
}

}  // namespace
}  // namespace kelvra::app::store
