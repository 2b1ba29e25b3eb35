/*
 * Checks which cloned voices may be used for translation and which error each refused one gets.
 * The helpers build a voice that differs from a good one in few fields, and outcome() turns the
 * verdict into one string, so a table can hold accepted and refused voices alike. The second test
 * starts one step earlier, from a status as reported, and follows its conversion into the voice
 * that is saved.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/doubao_clone_check.h"
#include "testing/result_assertions.h"

namespace kelvra::api {
namespace {

DoubaoClonedVoice prepaid(std::string slot_id, std::string speaker_id) {
  DoubaoClonedVoice voice;
  voice.slot.value = DoubaoVoiceSlot::Prepaid{std::move(slot_id)};
  voice.speaker_id = std::move(speaker_id);
  voice.state = DoubaoVoiceState::Ready;
  voice.model_type = 5;
  return voice;
}

// Starts from a prepaid voice to take over its Ready state and model type 5, then replaces the
// whole slot, so the empty prepaid id is gone.
DoubaoClonedVoice postpaid(std::string name, std::string speaker_id = "S_given1") {
  DoubaoClonedVoice voice = prepaid("", std::move(speaker_id));
  voice.slot.value = DoubaoVoiceSlot::Postpaid{std::move(name)};
  return voice;
}

std::string outcome(const DoubaoClonedVoice& voice) {
  auto ready = doubao_clone_ready(voice);
  return ready ? "ready" : error_of(ready).user_text;
}

TEST(DoubaoCloneReady, RulesInOrder) {
  const std::string slot = "invalid doubao clone slot id";
  const std::string not_ready = "doubao clone is not ready for translation";
  const std::string bad_speaker = "invalid doubao cloned speaker id";
  const std::string mismatch = "doubao cloned speaker does not match its slot";

  DoubaoClonedVoice active = prepaid("S_1", "S_1");
  active.state = DoubaoVoiceState::Active;
  DoubaoClonedVoice model_four = prepaid("S_1", "S_1");
  model_four.model_type = 4;
  // Breaks two rules at once, the slot name and the state. Its row expects the slot error, which
  // pins the slot check ahead of the readiness check.
  DoubaoClonedVoice training_bad_slot = postpaid("Short1");
  training_bad_slot.state = DoubaoVoiceState::Training;

  // Prepaid ids pass at 256 bytes and fail at 257. Prefixes are case-sensitive: "zh_" is refused,
  // "Zh_" and "ZH_" are not. A postpaid speaker id need not equal the slot name, whereas prepaid
  // S_1 with speaker S_2 is a mismatch.
  const std::pair<DoubaoClonedVoice, std::string> rows[] = {
      {prepaid("S_1", "S_1"), "ready"},
      {active, "ready"},
      {model_four, not_ready},
      {prepaid("S_1", "S_2"), mismatch},
      {prepaid(std::string(256, 'a'), std::string(256, 'a')), "ready"},
      {prepaid(std::string(257, 'a'), std::string(257, 'a')), slot},
      {prepaid("a b", "a b"), slot},
      {prepaid("custom_speaker_id", "custom_speaker_id"), slot},
      {prepaid("zh_female_vv_uranus_bigtts", "zh_female_vv_uranus_bigtts"), slot},
      {prepaid("Zh_female_vv_uranus_bigtts", "Zh_female_vv_uranus_bigtts"), "ready"},
      {postpaid("MyVoice01", "any.speaker-id_9"), "ready"},
      {postpaid("MyVoice01", ""), bad_speaker},
      {postpaid("MyVoice01", "zh_female_vv_uranus_bigtts"), bad_speaker},
      {training_bad_slot, slot},
      {postpaid("abcdefgh"), "ready"},
      {postpaid("1bcdefgh"), slot},
      {postpaid("abcdefg-"), slot},
      {postpaid("abcd.efgh"), slot},
      {postpaid("zh_myvoice"), slot},
      {postpaid("ZH_myvoice"), "ready"},
      {postpaid("Moon_voice1"), slot},
      {postpaid("BVvoice01"), slot},
      {postpaid("myvoice_BigTTS"), slot},
      {postpaid("Marsvoice1"), "ready"},
  };
  for (const auto& [voice, expected] : rows) {
    EXPECT_EQ(outcome(voice), expected) << voice.speaker_id;
  }
}

TEST(ValidateDoubaoClone, ReportedStatusToSavedVoice) {
  const DoubaoVoiceSlot slot{DoubaoVoiceSlot::Prepaid{"S_1"}};
  DoubaoVoiceStatus status{slot, "S_1", DoubaoVoiceState::Ready, 5u, "demo", 3u, 1700000000000u};
  // The name "demo" and the 3 have no place in the saved voice; the other five values carry over.
  EXPECT_EQ(value_of(validate_doubao_clone(status)),
            (DoubaoClonedVoice{slot, "S_1", DoubaoVoiceState::Ready, 5, 1700000000000u}));
  status.state = DoubaoVoiceState::Training;
  EXPECT_EQ(error_of(validate_doubao_clone(status)).user_text, "doubao clone is not ready for translation");
  // The state is still Training here, so getting the model error shows that a missing model type
  // is reported before an unready state.
  status.model_type.reset();
  EXPECT_EQ(error_of(validate_doubao_clone(status)).user_text, "doubao voice model is unavailable");
  status.state = DoubaoVoiceState::Ready;
  EXPECT_EQ(error_of(validate_doubao_clone(status)).user_text, "doubao voice model is unavailable");
}

}  // namespace
}  // namespace kelvra::api
