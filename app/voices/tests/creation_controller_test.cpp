/*
 * Drives the voice creation page from button press to saved file, against a fake HTTP service and
 * a fake window. A test prepares a clip and a form, invokes a window callback, lets
 * finish_creation settle the worker's result, then compares what the page shows with the settings
 * in memory and on disk. An attempt sits in creation.context->state.active while its request is
 * out; a result that could not be saved waits in state.pending. The receipt written before the
 * request ties these together, because it blocks a repeat for the same target and lets a reopened
 * page show what happened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "api/qwen_voices.h"
#include "app/voices/tests/voice_page_fixture.h"
#include "base/uuid.h"

namespace kelvra::app::voices {
namespace {

using kelvra::testing::FakeVoiceServices;

// Beijing with an empty workspace is the scope the form submits in these tests, so a receipt for
// "mine" collides with the form from fill_form and one for "other" does not.
store::CreationTarget prefix_target(std::string prefix) {
  return {store::CreationTarget::Qwen{{api::QwenRegion::Beijing, ""}, std::move(prefix)}};
}

// Every call draws a new attempt id, so receipts made in a loop stay distinct even with equal
// targets.
store::CreationReceipt stored_receipt(store::CreationTarget target, store::CreationOutcome outcome, std::string name = "Old") {
  return {new_uuid_v4().to_string(), 0, std::move(name), std::move(target), std::move(outcome), false};
}

using CreationPage = VoicePageFixture;

// Each row spoils a form that could otherwise be submitted and names the error code it must give.
// Rows with two faults pin the order of the checks, since just the first failing check is shown.
TEST_F(CreationPage, SubmissionChecksInOrderAndSendNothingWhenRefused) {
  struct Row {
    const char* name;
    std::function<void(CreationPage&)> setup;
    int expected;
  };
  const Row rows[] = {
      {"blank name", [](CreationPage& t) { t.edit([](auto& form) { form.creation_display_name = "  "; }); }, 13},
      {"hyphen in prefix", [](CreationPage& t) { t.edit([](auto& form) { form.creation_voice_id = "a-b"; }); }, 14},
      {"workspace marked invalid, before the prefix",
       [](CreationPage& t) {
         // Both the workspace and the prefix are bad here. The answer must be 18 and not the 14 of
         // the row above, which shows that the workspace is looked at first.
         t.workspace->save = session::WorkspaceSave::Invalid;
         t.edit([](auto& form) { form.creation_voice_id = "a-b"; });
       },
       18},
      {"open receipt for the target",
       [](CreationPage& t) {
         // The receipt goes into the file and into memory, so the two agree when the submission
         // looks for an open attempt.
         store::Settings s;
         s.voice_creations = {stored_receipt(prefix_target("mine"), {store::CreationOutcome::Unknown{}})};
         ASSERT_TRUE(t.store.save_settings(s));
         t.settings->settings = s;
       },
       9},
      {"no clip, no key",
       [](CreationPage& t) {
         // Clip and key are both missing. The expected 3 differs from the 1 that a blank key gives
         // when a clip is present, so the clip is checked before the key.
         t.keys->set({});
         t.reference.context->state.clip.reset();
       },
       3},
      {"clip, blank key", [](CreationPage& t) { t.keys->set({{}, {}, {}, std::string(" "), {}}); }, 1},
      {"reference text of 2001 characters",
       [](CreationPage& t) { t.edit([](auto& form) { form.creation_reference_text = std::string(2001, 'x'); }); },
       16},
      {"256 receipts",
       [](CreationPage& t) {
         // Rejected receipts for another prefix do not block "mine", so it is the number of
         // receipts alone that leads to code 2.
         for (int i = 0; i < 256; ++i)
           t.settings->settings.voice_creations.push_back(stored_receipt(prefix_target("other"), {store::CreationOutcome::Rejected{}}));
       },
       2},
      {"receipt save fails", [](CreationPage& t) { t.block_saves(); }, 11},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CreationPage& t = *this;
    // Settings, file, key, workspace, clip and form are all put back before each row, because the
    // rows change them and share one fixture.
    t.settings->settings = {};
    std::filesystem::remove_all(t.settings_file().parent_path());
    t.keys->set({{}, {}, {}, std::string("sk-test"), {}});
    t.workspace->save = session::WorkspaceSave::Saved;
    t.ready_clip();
    t.fill_form();
    t.edit([](auto& form) { form.creation_reference_text = ""; });
    // The setup runs inside the lambda, before the count is taken. Receipts a row adds itself,
    // such as the 256, are therefore in the baseline, and the later comparison sees just what the
    // submission added.
    const std::size_t receipts_before = [&] {
      row.setup(t);
      return t.settings->settings.voice_creations.size();
    }();
    t.callbacks().create_voice.invoke();
    EXPECT_EQ(t.shown().creation_error, row.expected);
    EXPECT_EQ(t.shown().creation_error_detail, "");
    EXPECT_FALSE(t.shown().creation_busy);
    EXPECT_FALSE(t.creation.context->state.active);
    // In the row whose save fails this also shows that a receipt which did not reach the disk does
    // not stay in memory, where it would block the target.
    EXPECT_EQ(t.settings->settings.voice_creations.size(), receipts_before);
    t.unblock_saves();
  }
  // Checked once after the loop, so a request sent by any of the rows would fail it.
  EXPECT_TRUE(services.qwen_requests().empty());
}

// The server's handler reads the settings file while it answers. Its copy therefore shows what was
// on disk before the program could know the result.
TEST_F(CreationPage, ReceiptIsOnDiskBeforeTheRequestAndTheVoiceIsSavedAfter) {
  session::Guarded<std::string> file_when_asked;  // written on the server thread
  services.qwen({[this, &file_when_asked](const kelvra::testing::RecordedHttpRequest&) {
    std::ifstream in(settings_file());
    std::stringstream text;
    text << in.rdbuf();
    file_when_asked.set(text.str());
    return kelvra::testing::HttpTestReply(200, FakeVoiceServices::qwen_created("mine-voice-1"));
  }});
  ready_clip();
  fill_form();
  std::string longest_text;
  // The character takes three bytes in UTF-8, so the text is 2000 characters but 6000 bytes. Its
  // acceptance shows that the limit counts characters; 2001 are refused in the test above.
  for (int i = 0; i < 2000; ++i) longest_text += "字";
  edit([&](auto& form) {
    form.creation_preview_text = "abc";  // short previews are a Doubao rule only
    form.creation_reference_text = longest_text;
  });
  callbacks().create_voice.invoke();
  ASSERT_TRUE(creation.context->state.active);
  EXPECT_TRUE(shown().creation_busy);
  // Copied now because the attempt has been settled by the time the file contents are searched for
  // it.
  const std::string attempt = creation.context->state.active->attempt_id;
  finish_creation();

  EXPECT_NE(file_when_asked.get().find(attempt), std::string::npos);
  EXPECT_NE(file_when_asked.get().find("Pending"), std::string::npos);
  EXPECT_EQ(services.qwen_requests().size(), 1u);
  EXPECT_FALSE(shown().creation_busy);
  EXPECT_EQ(shown().creation_state, 2);
  EXPECT_EQ(shown().creation_error, 0);
  const store::Settings on_disk = saved();
  ASSERT_EQ(on_disk.qwen_clones.size(), 1u);
  EXPECT_EQ(on_disk.qwen_clones[0].name, "My voice");
  EXPECT_EQ(on_disk.qwen_clones[0].voice.voice_id, "mine-voice-1");
  ASSERT_EQ(on_disk.voice_creations.size(), 1u);
  // The receipt is kept after success with its outcome changed from Pending to QwenReady. That
  // change is what lets the same prefix be submitted again below.
  EXPECT_TRUE(std::holds_alternative<store::CreationOutcome::QwenReady>(on_disk.voice_creations[0].outcome.value));
  EXPECT_GT(picker_pushes, 0);

  // A new attempt under the same prefix is allowed again once it is settled.
  callbacks().create_voice.invoke();
  EXPECT_TRUE(creation.context->state.active);
  finish_creation();
}

// The stalled server keeps the accepted attempt in flight to the end of the test, so the repeated
// press really meets a running request.
TEST_F(CreationPage, SecondSubmissionWhileInFlightAndSubmissionsWhileRunningOrDoubaoAreIgnored) {
  services.qwen({{}, 0, true});  // stall
  ready_clip();
  fill_form();
  meeting_runs = true;
  callbacks().create_voice.invoke();
  EXPECT_FALSE(creation.context->state.active);
  meeting_runs = false;
  provider->doubao = true;
  callbacks().create_voice.invoke();
  EXPECT_FALSE(creation.context->state.active);
  provider->doubao = false;

  callbacks().create_voice.invoke();
  ASSERT_TRUE(creation.context->state.active);
  const std::string attempt = creation.context->state.active->attempt_id;
  callbacks().create_voice.invoke();
  // An unchanged attempt id shows that the second press neither replaced the running attempt nor
  // started one beside it.
  EXPECT_EQ(creation.context->state.active->attempt_id, attempt);
  ASSERT_TRUE(kelvra::testing::wait_until([&] { return services.qwen_requests().size() == 1; }));
  EXPECT_EQ(settings->settings.voice_creations.size(), 1u);
}

// Builds the active attempt by hand around a channel whose sender is destroyed unused, which is
// what the page sees when a worker ends without reporting.
TEST_F(CreationPage, WorkerGoneWithoutAWordLeavesTheReceiptUnknown) {
  ready_clip();
  fill_form();
  auto receipt = stored_receipt(prefix_target("mine"), {store::CreationOutcome::Pending{}});
  settings->settings.voice_creations = {receipt};
  ASSERT_TRUE(store.save_settings(settings->settings));
  auto channel = make_unbounded_channel<EnrollmentResult>();
  // Target and attempt id are taken from the stored receipt, since a result is matched to its
  // receipt by both.
  creation.context->state.active = ActiveCreation{std::move(channel.receiver), "sk-test", receipt.target,
                                                  receipt.attempt_id};
  { auto gone = std::move(channel.sender); }
  finish_creation();
  // Pending turns into Unknown and not Rejected: the service may have created the voice, so the
  // target has to stay blocked, which the page shows as 9.
  EXPECT_TRUE(std::holds_alternative<store::CreationOutcome::Unknown>(saved().voice_creations[0].outcome.value));
  EXPECT_EQ(shown().creation_error, 9);
}

TEST_F(CreationPage, UnsavedResultIsKeptAndSavedOnceByTheNextSubmission) {
  ready_clip();
  fill_form();
  services.qwen({{}, 0, true});
  callbacks().create_voice.invoke();
  ASSERT_TRUE(creation.context->state.active);
  // The real request is counted before its answer is replaced. The final count of 1 then proves
  // that the later presses sent nothing.
  ASSERT_TRUE(kelvra::testing::wait_until([&] { return services.qwen_requests().size() == 1; }));
  // The result arrives while saves fail.
  block_saves();
  auto channel = make_unbounded_channel<EnrollmentResult>();
  ASSERT_EQ(channel.sender.try_send({api::QwenClonedVoice{"mine-1", std::string(api::qwen_live_translate_model),
                                                     {api::QwenRegion::Beijing, ""}, {}}})
                .status,
            SendStatus::Sent);
  // The hand-made answer takes the place of the stalled worker's channel, whose receiver is moved
  // to left_running so that it outlives the swap.
  left_running.push_back(std::exchange(creation.context->state.active->results, std::move(channel.receiver)));
  finish_creation();
  EXPECT_EQ(shown().creation_error, 4);
  EXPECT_TRUE(creation.context->state.pending);
  // A voice that could not be written must not appear in memory either; it is held in
  // state.pending alone until a save succeeds.
  EXPECT_TRUE(settings->settings.qwen_clones.empty());

  // The form keeps its text while a result waits; reopening shows 4 again.
  edit([](auto& form) {
    // A default sentence with the other audio language would normally be switched to that
    // language, as a later test shows. Here it must stay Chinese, because a waiting result freezes
    // the form.
    form.creation_preview_text = std::string(default_preview_text_zh);
    form.creation_audio_english = true;
  });
  callbacks().reset_creation_preview_text.invoke();
  EXPECT_EQ(shown().creation_preview_text, default_preview_text_zh);
  callbacks().creation_page_opened.invoke();
  EXPECT_EQ(shown().creation_error, 4);

  callbacks().create_voice.invoke();  // still failing
  EXPECT_EQ(shown().creation_error, 4);
  unblock_saves();
  // With saves working again, this press stores the waiting result and does not start a new
  // attempt, so pending empties while the request count stays at 1.
  callbacks().create_voice.invoke();
  EXPECT_FALSE(creation.context->state.pending);
  EXPECT_EQ(shown().creation_state, 2);
  EXPECT_EQ(saved().qwen_clones.size(), 1u);
  EXPECT_EQ(services.qwen_requests().size(), 1u);
}

TEST_F(CreationPage, ReplacedKeyMarksTheReceiptAndAddsNoVoice) {
  ready_clip();
  fill_form();
  callbacks().create_voice.invoke();
  ASSERT_TRUE(creation.context->state.active);
  // The key changes between submission and result. The voice was made under the old key, so the
  // receipt is flagged, code 12 is shown and no clone is listed for the new key.
  keys->set({{}, {}, {}, std::string("sk-other"), {}});
  finish_creation();
  EXPECT_EQ(shown().creation_error, 12);
  const store::Settings on_disk = saved();
  EXPECT_TRUE(on_disk.qwen_clones.empty());
  EXPECT_TRUE(on_disk.voice_creations[0].account_changed);
}

TEST_F(CreationPage, ResultForAnotherTargetLeavesTheFormAlone) {
  ready_clip();
  fill_form();
  callbacks().create_voice.invoke();
  ASSERT_TRUE(creation.context->state.active);
  // The form now names another target than the running attempt, so the result is still saved but
  // must not be reported as the outcome of what the form shows.
  edit([](auto& form) { form.creation_voice_id = "another"; });
  // The codes are zeroed by hand because the submission has already written to them; a success
  // reported by mistake would then show up as state 2.
  shown().creation_state = 0;
  shown().creation_error = 0;
  window->clear_record();
  finish_creation();
  EXPECT_EQ(shown().creation_state, 0);
  EXPECT_EQ(shown().creation_error, 0);
  EXPECT_EQ(saved().qwen_clones.size(), 1u);
}

TEST_F(CreationPage, AResultForAClosedPageWaitsForItsReopening) {
  ready_clip();
  fill_form();
  callbacks().create_voice.invoke();
  ASSERT_TRUE(creation.context->state.active);
  shown().creation_page_open = false;
  callbacks().creation_page_closed.invoke();
  callbacks().create_voice.invoke();  // nothing to submit from
  // Clears the writes made so far, so the loop below sees only those caused by the result
  // arriving.
  window->clear_record();
  finish_creation();
  // Saved and listed, but nothing is shown on the page.
  EXPECT_EQ(saved().qwen_clones.size(), 1u);
  for (const std::string& write : window->record()) EXPECT_FALSE(write.starts_with("creation_state")) << write;
  EXPECT_EQ(shown().creation_state, 0);

  shown().creation_page_open = true;
  callbacks().creation_page_opened.invoke();
  // The reopened page reports the outcome that was held back. The single request also shows that
  // the press on the closed page sent nothing.
  EXPECT_EQ(shown().creation_state, 2);
  EXPECT_EQ(services.qwen_requests().size(), 1u);
}

TEST_F(CreationPage, OpeningTheFormFillsItFromTheReferenceAndTheLastReceipt) {
  provider->doubao = true;
  callbacks().creation_page_opened.invoke();
  // With Doubao selected the callback leaves the page closed, so the flag has to be set again
  // before the Qwen form can be opened.
  EXPECT_FALSE(shown().creation_page_open);
  provider->doubao = false;
  shown().creation_page_open = true;

  settings->settings.voice_creations = {stored_receipt(prefix_target("earlier"), {store::CreationOutcome::Pending{}}, "Earlier")};
  shown().ui_english = true;
  ready_clip();
  callbacks().creation_page_opened.invoke();
  EXPECT_EQ(shown().creation_display_name, "Earlier");
  EXPECT_EQ(shown().creation_voice_id, "earlier");
  EXPECT_EQ(shown().creation_reference_text, reference_script(true));
  EXPECT_TRUE(shown().creation_audio_english);
  EXPECT_EQ(shown().creation_preview_text, default_preview_text_en);
  // The interrupted attempt shows as unknown.
  EXPECT_EQ(shown().creation_error, 9);

  // An edited sentence stays; a default one follows the audio language.
  edit([](auto& form) { form.creation_audio_english = false; });
  callbacks().reset_creation_preview_text.invoke();
  EXPECT_EQ(shown().creation_preview_text, default_preview_text_zh);
  edit([](auto& form) {
    form.creation_preview_text = "My own words";
    form.creation_audio_english = true;
  });
  callbacks().reset_creation_preview_text.invoke();
  EXPECT_EQ(shown().creation_preview_text, "My own words");

  // The same clip is not taken in again; the edited form is kept.
  edit([](auto& form) { form.creation_reference_text = "edited"; });
  callbacks().creation_page_opened.invoke();
  EXPECT_EQ(shown().creation_reference_text, "edited");
}

TEST_F(CreationPage, RestartShowsTheInterruptedAttemptAndRefusesItsTarget) {
  services.qwen({{}, 0, true});
  ready_clip();
  fill_form();
  callbacks().create_voice.invoke();
  ASSERT_TRUE(kelvra::testing::wait_until([&] { return services.qwen_requests().size() == 1; }));

  // A new program over the same folder: nothing carried over but the file.
  left_running.push_back(std::move(creation.context->state.active->results));
  // Loading from the file drops whatever memory held. The new window must exist before install
  // runs, so that the callbacks belong to it and not to the old one.
  settings->settings = store.load_settings();
  window = std::make_shared<kelvra::testing::FakeMainWindow>();
  shown().creation_page_open = true;
  install();
  ready_clip();
  callbacks().creation_page_opened.invoke();
  // The new window has had nothing typed into it; name and prefix come from the receipt on disk.
  EXPECT_EQ(shown().creation_display_name, "My voice");
  EXPECT_EQ(shown().creation_voice_id, "mine");
  EXPECT_EQ(shown().creation_error, 9);
  callbacks().create_voice.invoke();
  EXPECT_EQ(shown().creation_error, 9);
  EXPECT_FALSE(creation.context->state.active);
  EXPECT_EQ(services.qwen_requests().size(), 1u);
  // Another prefix may still be created.
  edit([](auto& form) { form.creation_voice_id = "fresh"; });
  // This callback also works out the status for the target now in the form. No receipt exists for
  // "fresh", so the 9 gives way to 0.
  callbacks().reset_creation_preview_text.invoke();
  EXPECT_EQ(shown().creation_error, 0);
}

}  // namespace
}  // namespace kelvra::app::voices
