/*
 * Checks the rules for creation receipts with no window and no network. The first tests call the
 * single steps: checking a target, making a receipt, deciding whether it blocks a target, turning
 * it into a form status and writing a provider's answer into it. The Completion tests then run
 * those steps together through complete_voice_creation, over settings in memory and a writer that
 * can be told to refuse. The last test reads receipts from settings text, to show which fields a
 * file may leave out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/qwen_voices.h"
#include "app/store/settings_document.h"
#include "app/voices/creation_receipts.h"
#include "testing/result_assertions.h"

namespace kelvra::app::voices {
namespace {

using api::DoubaoVoiceState;
using api::QwenRegion;
using store::CreationOutcome;

store::CreationTarget qwen_target(std::string prefix, std::string workspace = "", QwenRegion region = QwenRegion::Beijing) {
  return {store::CreationTarget::Qwen{{region, std::move(workspace)}, std::move(prefix)}};
}

// A slot is its kind plus its id: prepaid "S_1" and postpaid "S_1" count as different slots, which
// the mismatch tests depend on.
api::DoubaoVoiceSlot prepaid(std::string id) { return {api::DoubaoVoiceSlot::Prepaid{std::move(id)}}; }
api::DoubaoVoiceSlot postpaid(std::string id) { return {api::DoubaoVoiceSlot::Postpaid{std::move(id)}}; }
store::CreationTarget doubao_target(api::DoubaoVoiceSlot slot) { return {store::CreationTarget::Doubao{std::move(slot)}}; }

// The default scope has no workspace, so a voice made without a scope does not fit a target that
// names one.
api::QwenClonedVoice qwen_voice(std::string id, api::QwenVoiceScope scope = {}) {
  return {std::move(id), std::string(api::qwen_live_translate_model), std::move(scope), {}};
}

// Model 5 is the default because a ready voice counts as usable with it; a missing model or model
// 4 leads to error 10 in the status table.
api::DoubaoVoiceStatus doubao_status(api::DoubaoVoiceSlot slot, std::string speaker, DoubaoVoiceState state,
                                     std::optional<std::uint32_t> model = 5) {
  api::DoubaoVoiceStatus status;
  status.slot = std::move(slot);
  status.speaker_id = std::move(speaker);
  status.state = state;
  status.model_type = model;
  return status;
}

store::CreationReceipt receipt_for(store::CreationTarget target, CreationOutcome outcome, std::string id = "a1",
                            std::string name = "Voice") {
  return {std::move(id), 0, std::move(name), std::move(target), std::move(outcome), false};
}

// Folds success and failure into one string, so a table can hold "ok" or the expected error text
// in the same column.
std::string error_text(const Status& status) { return status ? "ok" : error_of(status).user_text; }

// The rows sit on the edges of the rules: a prefix may have 16 characters but not 17, and may hold
// an underscore but no hyphen, while a workspace id such as "ws-1" may have one.
TEST(CreationReceipts, TargetChecks) {
  const struct {
    store::CreationTarget target;
    std::string expected;
  } rows[] = {
      {qwen_target("a_1"), "ok"},
      {qwen_target(""), "invalid qwen preferred name"},
      {qwen_target("a-b"), "invalid qwen preferred name"},
      {qwen_target(std::string(17, 'a')), "invalid qwen preferred name"},
      {qwen_target(std::string(16, 'a')), "ok"},
      {qwen_target("a-b", "Space1"), "invalid qwen scope"},  // the scope is looked at first
      {qwen_target("a", "ws-1", QwenRegion::Intl), "ok"},
      {doubao_target(prepaid("S_abc")), "ok"},
      {doubao_target(postpaid("")), "invalid doubao slot"},
  };
  for (const auto& row : rows) EXPECT_EQ(error_text(check_creation_target(row.target)), row.expected);
}

TEST(CreationReceipts, NewReceiptIsPendingWithAFreshAttemptAndCheckedName) {
  std::string chinese;
  // Eighty characters of three bytes each make 240 bytes and are accepted; one more is refused.
  // The name limit is therefore 80 characters and not a number of bytes.
  for (int i = 0; i < 80; ++i) chinese += "声";
  // Tab and U+0085 are both control characters. The second lies outside ASCII and takes two bytes
  // in UTF-8, so a check for low byte values alone would let it through.
  const struct {
    std::string name;
    bool accepted;
  } rows[] = {{chinese, true}, {chinese + "声", false}, {"   ", false}, {"a\tb", false}, {"a\u0085b", false}};
  for (const auto& row : rows) {
    auto made = new_creation_receipt(qwen_target("a"), row.name);
    EXPECT_EQ(made.ok(), row.accepted) << row.name;
    if (!made) {
      EXPECT_EQ(error_of(made).user_text, "invalid voice display name");
    }
  }
  // The target is checked before the name.
  EXPECT_EQ(error_of(new_creation_receipt(qwen_target(""), "")).user_text, "invalid qwen preferred name");

  auto first = new_creation_receipt(qwen_target("a"), "Mine");
  auto second = new_creation_receipt(qwen_target("a"), "Mine");
  ASSERT_TRUE(first && second);
  // A UUID in text form has 36 characters. Index 14 follows eight digits, a hyphen, four digits
  // and a hyphen, which is where the version digit stands, 4 for a random one.
  EXPECT_EQ(first->attempt_id.size(), 36u);
  EXPECT_EQ(first->attempt_id[14], '4');
  EXPECT_NE(first->attempt_id, second->attempt_id);
  // Guards the unit: the current time in seconds is about 1.7 billion and would fall far below
  // this bound, which only milliseconds reach.
  EXPECT_GT(first->started_at_ms, 1'700'000'000'000u);
  EXPECT_EQ(first->outcome, CreationOutcome{CreationOutcome::Pending{}});
  EXPECT_FALSE(first->account_changed);
}

// A receipt blocks while its result is still open: Pending, Unknown, or a Doubao voice in
// training. Settled outcomes, good or bad, free the target for another attempt.
TEST(CreationReceipts, OpenReceiptsOfTheSameTargetBlock) {
  const auto target = qwen_target("a");
  const auto training = CreationOutcome{CreationOutcome::Doubao{{"S_1", DoubaoVoiceState::Training, 5, {}, {}}}};
  const auto ready = CreationOutcome{CreationOutcome::Doubao{{"S_1", DoubaoVoiceState::Ready, 5, {}, {}}}};
  EXPECT_TRUE(receipt_blocks_target(receipt_for(target, {CreationOutcome::Pending{}}), target));
  EXPECT_TRUE(receipt_blocks_target(receipt_for(target, {CreationOutcome::Unknown{}}), target));
  // The same prefix in another region is another target, so an open attempt there does not stand
  // in the way.
  EXPECT_FALSE(receipt_blocks_target(receipt_for(qwen_target("a", "", QwenRegion::Intl), {CreationOutcome::Pending{}}),
                                     target));
  EXPECT_FALSE(receipt_blocks_target(receipt_for(qwen_target("b"), {CreationOutcome::Pending{}}), target));
  EXPECT_FALSE(receipt_blocks_target(receipt_for(target, {CreationOutcome::Rejected{}}), target));
  EXPECT_FALSE(receipt_blocks_target(receipt_for(target, {CreationOutcome::QwenReady{}}), target));
  const auto slot = doubao_target(prepaid("S_1"));
  EXPECT_TRUE(receipt_blocks_target(receipt_for(slot, training), slot));
  EXPECT_FALSE(receipt_blocks_target(receipt_for(slot, ready), slot));
}

TEST(CreationReceipts, StatusShownForEachOutcome) {
  auto doubao = [](DoubaoVoiceState state, std::optional<std::uint32_t> model) {
    return CreationOutcome{CreationOutcome::Doubao{{"S_1", state, model, {}, {}}}};
  };
  // The expected pair is the form's state and then its error, and no row has both set. A changed
  // account wins over a finished voice, giving 12 and not state 2. Ready without a model, or with
  // model 4, is an error and not a success.
  const struct {
    CreationOutcome outcome;
    bool account_changed;
    CreationFormStatus expected;
  } rows[] = {
      {{CreationOutcome::QwenReady{}}, true, {0, 12}},
      {{CreationOutcome::Pending{}}, false, {0, 9}},
      {{CreationOutcome::Unknown{}}, false, {0, 9}},
      {{CreationOutcome::Rejected{}}, false, {0, 0}},
      {{CreationOutcome::QwenReady{}}, false, {2, 0}},
      {doubao(DoubaoVoiceState::NotFound, 5), false, {5, 0}},
      {doubao(DoubaoVoiceState::Training, 5), false, {3, 0}},
      {doubao(DoubaoVoiceState::Failed, 5), false, {4, 0}},
      {doubao(DoubaoVoiceState::Active, 5), false, {2, 0}},
      {doubao(DoubaoVoiceState::Ready, std::nullopt), false, {0, 10}},
      {doubao(DoubaoVoiceState::Ready, 4), false, {0, 10}},
  };
  for (const auto& row : rows) {
    // The receipt has a Qwen target even in the Doubao rows, as the status is worked out from the
    // outcome and the account flag.
    auto receipt = receipt_for(qwen_target("a"), row.outcome);
    receipt.account_changed = row.account_changed;
    EXPECT_EQ(receipt_status(receipt), row.expected);
  }
}

TEST(CreationReceipts, ApplyingAnswersChecksProviderScopeAndSlot) {
  // The workspace in the target is what makes the voice with a default scope fail below, although
  // its provider is right.
  auto qwen = receipt_for(qwen_target("a", "ws-1"), {CreationOutcome::Pending{}});
  auto slot = receipt_for(doubao_target(prepaid("S_1")), {CreationOutcome::Pending{}});
  // Copies to compare with after the refusals: a rejected answer must leave the receipt exactly as
  // it was, still Pending and still blocking.
  const auto before_qwen = qwen;
  const auto before_slot = slot;
  EXPECT_EQ(error_text(apply_qwen_voice_to_receipt(slot, qwen_voice("v"))), "receipt provider mismatch");
  EXPECT_EQ(error_text(apply_qwen_voice_to_receipt(qwen, qwen_voice("v"))), "receipt voice scope mismatch");
  EXPECT_EQ(error_text(apply_doubao_status_to_receipt(qwen, doubao_status(prepaid("S_1"), "S_1",
                                                                          DoubaoVoiceState::Ready))),
            "receipt provider mismatch");
  // Same id but the other slot kind, so this fails on the slot and not on the speaker.
  EXPECT_EQ(error_text(apply_doubao_status_to_receipt(slot, doubao_status(postpaid("S_1"), "S_1",
                                                                          DoubaoVoiceState::Ready))),
            "receipt voice slot mismatch");
  EXPECT_EQ(qwen, before_qwen);
  EXPECT_EQ(slot, before_slot);

  // A voice in training may have no model yet. The status is still accepted, and the empty model
  // is carried into the outcome together with the 3 remaining trainings and the creation time.
  auto status = doubao_status(prepaid("S_1"), "S_1", DoubaoVoiceState::Training, std::nullopt);
  status.available_training_times = 3;
  status.create_time = 17;
  ASSERT_TRUE(apply_doubao_status_to_receipt(slot, status));
  EXPECT_EQ(slot.outcome, (CreationOutcome{CreationOutcome::Doubao{{"S_1", DoubaoVoiceState::Training,
                                                                     std::nullopt, 3, 17}}}));
  const auto voice = qwen_voice("v", {QwenRegion::Beijing, "ws-1"});
  ASSERT_TRUE(apply_qwen_voice_to_receipt(qwen, voice));
  EXPECT_EQ(qwen.outcome, CreationOutcome{CreationOutcome::QwenReady{voice}});
}

// Settings holding `receipts`, with a writer that records what it saved.
struct Completion : ::testing::Test {
  // The returned function looks at refuse on each call, so a test can switch between failing and
  // working saves. It records a copy only when the save succeeds, which makes saved a list of what
  // would be on disk.
  store::SaveSettings writer() {
    return [this](const store::Settings& record) -> Status {
      if (refuse) return fail(ErrorKind::Io, "disk full");
      saved.push_back(record);
      return {};
    };
  }
  // Passing false for key_unchanged plays the case where the user replaced the API key while the
  // attempt was running.
  Status complete(EnrollmentResult result, store::CreationTarget target, std::string attempt, bool key_unchanged = true) {
    return complete_voice_creation(settings, {std::move(result), std::move(target), std::move(attempt), key_unchanged},
                                   writer());
  }

  store::Settings settings;
  std::vector<store::Settings> saved;
  bool refuse = false;
};

// Two attempts end with the same voice id. The second must rename the saved voice to "Second" and
// not list it twice, while each attempt's receipt keeps its own result.
TEST_F(Completion, QwenVoiceIsRecordedAndSavedOnceUnderTheLaterName) {
  const auto target = qwen_target("a");
  settings.voice_creations = {receipt_for(target, {CreationOutcome::Pending{}}, "a1", "First"),
                              receipt_for(target, {CreationOutcome::Pending{}}, "a2", "Second")};
  ASSERT_TRUE(complete({qwen_voice("v")}, target, "a1"));
  ASSERT_TRUE(complete({qwen_voice("v")}, target, "a2"));
  ASSERT_EQ(settings.qwen_clones.size(), 1u);
  EXPECT_EQ(settings.qwen_clones[0].name, "Second");
  EXPECT_EQ(settings.voice_creations[0].outcome, CreationOutcome{CreationOutcome::QwenReady{qwen_voice("v")}});
  ASSERT_EQ(saved.size(), 2u);
  // What was written last has to equal what memory holds, or a restart would show something else.
  EXPECT_EQ(saved.back(), settings);
}

TEST_F(Completion, FailuresAndRefusalsChangeOnlyWhatTheyShould) {
  const auto target = qwen_target("a");
  settings.voice_creations = {receipt_for(target, {CreationOutcome::Pending{}})};
  // Kept to prove that two mismatches and a failed save leave no trace in memory.
  const store::Settings before = settings;

  EXPECT_EQ(error_text(complete({qwen_voice("v")}, target, "missing")), "missing creation receipt");
  // The attempt id exists, but its receipt is for prefix "a"; finding the id is not enough for a
  // result to be taken in.
  EXPECT_EQ(error_text(complete({qwen_voice("v")}, qwen_target("b"), "a1")), "creation target mismatch");
  refuse = true;
  // The writer's own "disk full" is replaced by a message that says which step failed.
  EXPECT_EQ(error_text(complete({qwen_voice("v")}, target, "a1")), "creation result save failed");
  EXPECT_EQ(settings, before);
  EXPECT_TRUE(saved.empty());
  refuse = false;

  // A changed key: the receipt keeps the voice, no saved voice is added.
  ASSERT_TRUE(complete({qwen_voice("v")}, target, "a1", false));
  EXPECT_TRUE(settings.voice_creations[0].account_changed);
  EXPECT_EQ(settings.voice_creations[0].outcome, CreationOutcome{CreationOutcome::QwenReady{qwen_voice("v")}});
  EXPECT_TRUE(settings.qwen_clones.empty());

  const struct {
    CreationFailureOutcome outcome;
    CreationOutcome expected;
  } failures[] = {{CreationFailureOutcome::Refused, {CreationOutcome::Rejected{}}},
                  {CreationFailureOutcome::ResultUnknown, {CreationOutcome::Unknown{}}},
                  {CreationFailureOutcome::KeepPending, {CreationOutcome::Pending{}}}};
  // All rows reuse one receipt, so each outcome must overwrite the one before. It starts as
  // QwenReady with the account flag set, and the first completion under an unchanged key clears
  // the flag. KeepPending follows Unknown, so it has to write Pending and not just leave the
  // outcome alone.
  for (const auto& row : failures) {
    ASSERT_TRUE(complete({CreationFailure{"x", 10, row.outcome}}, target, "a1"));
    EXPECT_EQ(settings.voice_creations[0].outcome, row.expected);
    EXPECT_FALSE(settings.voice_creations[0].account_changed);
  }
  EXPECT_TRUE(settings.qwen_clones.empty());
}

TEST_F(Completion, DoubaoStatusReplacesTheSlotsVoicesOrRemovesThem) {
  const auto slot = prepaid("S_1");
  const auto target = doubao_target(slot);
  settings.voice_creations = {receipt_for(target, {CreationOutcome::Pending{}}, "a1", "New")};
  // Ready with model 5 makes these usable voices, so they disappear below because of their slot or
  // speaker and not because of their state.
  const auto trained = [](api::DoubaoVoiceSlot s, std::string speaker) {
    return api::DoubaoClonedVoice{std::move(s), std::move(speaker), DoubaoVoiceState::Ready, 5, std::nullopt};
  };
  // Same speaker under another slot kind, another speaker in the slot, and an
  // unrelated slot.
  settings.doubao_clones = {{"Moved", trained(postpaid("S_1"), "S_1"), true},
                            {"Other", trained(slot, "S_2"), true},
                            {"Keep", trained(prepaid("S_9"), "S_9"), true}};
  // "Moved" has the same speaker and "Other" the same slot as the answer, so both give way to one
  // new entry named after the receipt. "Keep" shares neither, and three voices become two.
  ASSERT_TRUE(complete({doubao_status(slot, "S_1", DoubaoVoiceState::Active)}, target, "a1"));
  ASSERT_EQ(settings.doubao_clones.size(), 2u);
  EXPECT_EQ(settings.doubao_clones[0].name, "New");
  EXPECT_EQ(settings.doubao_clones[0].voice.slot, slot);
  EXPECT_FALSE(settings.doubao_clones[0].usage_approved);  // its slot changed
  EXPECT_EQ(settings.doubao_clones[1].name, "Keep");

  // A status that is no usable voice removes every voice of the slot.
  ASSERT_TRUE(complete({doubao_status(slot, "S_1", DoubaoVoiceState::Training, std::nullopt)}, target, "a1"));
  ASSERT_EQ(settings.doubao_clones.size(), 1u);
  // Training means the slot holds nothing that can be used now, so "New" is dropped from the list,
  // and voices of other slots stay.
  EXPECT_EQ(settings.doubao_clones[0].name, "Keep");

  EXPECT_EQ(error_text(complete({doubao_status(postpaid("S_1"), "S_1", DoubaoVoiceState::Ready)}, target, "a1")),
            "receipt voice slot mismatch");
}

// A missing account flag has a natural default, but a missing outcome would leave it open whether
// the attempt still blocks its target.
TEST(CreationReceiptFile, AccountChangedMayBeMissingButOutcomeMayNot) {
  // Holds the receipt without its outcome and its account flag. The first read appends the
  // outcome, the second does not.
  const std::string receipt_head = R"(
[[voice_creations]]
attempt_id = "a1"
started_at_ms = 5
name = "N"
target = { Qwen = { scope = { region = "beijing", workspace_id = "" }, preferred_name = "a" } }
)";
  auto read = store::read_settings_document(receipt_head + "outcome = \"Pending\"\n");
  ASSERT_TRUE(read) << read.error().detail;
  ASSERT_EQ(read->voice_creations.size(), 1u);
  EXPECT_FALSE(read->voice_creations[0].account_changed);
  // The whole document is refused, not just the one receipt.
  EXPECT_FALSE(store::read_settings_document(receipt_head));
}

}  // namespace
}  // namespace kelvra::app::voices
