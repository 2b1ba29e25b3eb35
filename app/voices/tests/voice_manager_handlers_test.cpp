/*
 * Drives the voice manager through the callbacks it puts on the fake window and checks the window,
 * the manager's state and the saved settings. No worker runs: a test plants a query channel, sends
 * the reply itself and advances the manual timer, whose tick picks the reply up. The generation
 * number ties a reply to one opening of the manager, since opening and closing both raise it. Each
 * test calls install() first, because the state and the callbacks come from there.
 */
#include "app/voices/voice_manager_handlers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/voices/tests/voice_handler_fixture.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::voices {
namespace {

using std::chrono::milliseconds;

// The manager installed on the fake window, ticking on manual timers.
struct VoiceManager : VoiceFixture {
  // Two Qwen clones that differ in region, so one fits the Beijing settings and the other does
  // not. They are set in memory only; nothing is on disk until a handler saves.
  VoiceManager() {
    settings->settings.qwen_clones = {{"Mine", qwen_voice("mine", api::QwenRegion::Beijing, "")},
                                      {"Elsewhere", qwen_voice("far", api::QwenRegion::Intl, "")}};
    set_keys(std::nullopt, "  ");
  }

  // Kept out of the constructor so that a test decides when installation, with its first picker
  // push, takes place. state() and provider() read the context it returns.
  void install() { handlers = install_voice_manager_handlers(window, settings, keys, seams(), timers); }
  VoiceManagerState& state() { return handlers.context->state; }
  ShownVoiceProvider& provider() { return *handlers.context->provider; }
  api::WindowCallbacks& callbacks() { return window->callbacks(); }
  void tick() { timers.advance(milliseconds(100)); }

  // A pending query whose replies the test sends.
  Sender<VoiceQueryReply> start_query() {
    // Mimics a started worker: the receiver goes into the state and the window shows busy. The
    // caller must hold on to the returned sender, because dropping it without a reply is treated
    // as a stopped worker.
    Channel<VoiceQueryReply> channel = make_channel<VoiceQueryReply>(1);
    state().query.emplace(std::move(channel.receiver));
    window->state().voice_query_busy = true;
    return std::move(channel.sender);
  }

  static api::DoubaoVoiceStatus ready_voice() {
    return doubao_report({api::DoubaoVoiceSlot::Postpaid{"MyVoiceA1"}}, "spk-1001", api::DoubaoVoiceState::Ready);
  }

  kelvra::testing::ManualTimers timers;
  VoiceManagerHandlers handlers;
};

TEST_F(VoiceManager, OpeningAndClosing) {
  install();
  EXPECT_EQ(picker_pushes.size(), 1u);  // the settings shown at installation

  set_running(true);
  // Cleared after the meeting starts, so that only what the refused opening does to the window
  // would be recorded.
  window->clear_record();
  callbacks().open_voice_manager.invoke(false);
  EXPECT_TRUE(window->record().empty());
  EXPECT_EQ(state().generation, 0u);
  EXPECT_FALSE(state().open);

  // Opened from the Doubao voices button: the Doubao clones, not a close.
  set_running(false);
  callbacks().open_voice_manager.invoke(true);
  EXPECT_TRUE(window->state().voice_manager_open);
  EXPECT_TRUE(window->state().voice_provider_doubao);
  EXPECT_TRUE(state().open);
  EXPECT_TRUE(provider().doubao);
  EXPECT_EQ(state().generation, 1u);
  // The fake window does not close itself, so the test lowers the flag before invoking the
  // callback.
  window->state().voice_manager_open = false;
  callbacks().voice_manager_closed.invoke();
  EXPECT_FALSE(state().open);
  // Closing raises the number as well: 1 after opening, 2 here, then 3 and 4 for the second round.
  EXPECT_EQ(state().generation, 2u);

  set_running(false);
  // Leftovers from an earlier visit, planted to show that opening clears the status, the question
  // and the message.
  window->state().voice_query_status = 3;
  window->state().voice_query_confirm = true;
  window->state().voice_manager_message = "earlier";
  callbacks().open_voice_manager.invoke(false);
  EXPECT_EQ(state().generation, 3u);
  EXPECT_TRUE(window->state().voice_manager_open);
  EXPECT_FALSE(window->state().voice_provider_doubao);
  EXPECT_FALSE(provider().doubao);
  EXPECT_FALSE(window->state().voice_query_busy);
  EXPECT_EQ(window->state().voice_manager_message, "");
  EXPECT_EQ(window->state().voice_query_status, 0);
  EXPECT_FALSE(window->state().voice_query_confirm);
  // The Qwen clones, judged for Beijing without a workspace; a blank key is no key.
  ASSERT_EQ(window->state().saved_voice_rows.size(), 2u);
  EXPECT_TRUE(window->state().saved_voice_rows[0].compatible);
  EXPECT_FALSE(window->state().saved_voice_rows[1].compatible);
  EXPECT_FALSE(window->state().voice_provider_key_configured);

  callbacks().voice_manager_closed.invoke();
  EXPECT_EQ(state().generation, 4u);
}

TEST_F(VoiceManager, RefreshOnlyWhileOpenAndIdle) {
  install();
  window->state().voice_manager_message = "earlier";
  callbacks().query_voices.invoke();  // closed
  EXPECT_EQ(window->state().voice_manager_message, "earlier");

  // Set directly, without the open callback, so the planted message is still there to show whether
  // a refresh ran.
  state().open = true;
  Sender<VoiceQueryReply> sender = start_query();
  callbacks().query_voices.invoke();  // a query is pending
  EXPECT_EQ(window->state().voice_manager_message, "earlier");

  // With the query gone the same callback goes through, and clears the message and the
  // confirmation in both the window and the state.
  state().query.reset();
  state().confirm = true;
  window->state().voice_query_confirm = true;
  callbacks().query_voices.invoke();
  EXPECT_EQ(window->state().voice_manager_message, "");
  EXPECT_FALSE(window->state().voice_query_confirm);
  EXPECT_FALSE(state().confirm);
  EXPECT_EQ(window->state().saved_voice_rows.size(), 2u);
  callbacks().voice_manager_action.invoke();  // only needs the window
}

TEST_F(VoiceManager, UseSavedVoiceMessagesInOrder) {
  install();
  struct Case {
    bool doubao;
    bool running;
    const char* voice_id;
    const char* message;
  };
  // The cases pin the order of the checks. For Doubao the lookup comes before the meeting check:
  // "mine" is a Qwen id, so it is reported unavailable even while translating. For Qwen the
  // meeting check comes first, then the lookup, then the match of model, region and workspace,
  // which "far" fails on its region.
  const Case cases[] = {
      {true, true, "mine", "已保存的音色不可用，请重新选择"},
      {false, true, "gone", "翻译中不能更改音色，请先停止翻译"},
      {false, false, "gone", "已保存的音色不可用，请重新选择"},
      {false, false, "far", "音色的模型、地域或业务空间与当前配置不一致"},
  };
  state().open = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    provider().doubao = c.doubao;
    set_running(c.running);
    callbacks().use_saved_voice.invoke(c.voice_id);
    EXPECT_EQ(window->state().voice_manager_message, c.message);
    // The notice keeps the Chinese text, which also serves as the key for finding the English one.
    EXPECT_EQ(state().notice, (VoiceManagerNotice{VoiceManagerNotice::FixedText{c.message}}));
  }
  EXPECT_FALSE(anything_saved());

  window->state().ui_english = true;
  // Comes after the anything_saved() check, which would see the blocking folder as a saved file.
  block_saves();
  provider().doubao = false;
  set_running(false);
  callbacks().use_saved_voice.invoke("mine");
  EXPECT_EQ(window->state().voice_manager_message, "Could not save voice settings. Try again.");
  // The failed save must not leave the new clone selected in memory.
  EXPECT_EQ(settings->settings.selected_qwen_clone, "");
}

TEST_F(VoiceManager, UseSavedVoiceSucceeds) {
  install();
  state().open = true;
  Sender<VoiceQueryReply> sender = start_query();
  callbacks().use_saved_voice.invoke("mine");  // a query is pending
  EXPECT_EQ(settings->settings.selected_qwen_clone, "");

  state().query.reset();
  // An earlier notice, so that the checks below show success replacing it.
  set_voice_manager_notice(state(), *window, {VoiceManagerNotice::MissingKey{}});
  callbacks().use_saved_voice.invoke("mine");
  EXPECT_EQ(window->state().voice_query_status, 6);
  EXPECT_EQ(window->state().voice_manager_message, "");
  EXPECT_EQ(state().notice, VoiceManagerNotice{});
  // Read back from disk, which proves the choice was saved and not just set in memory.
  EXPECT_EQ(saved().selected_qwen_clone, "mine");
  EXPECT_FALSE(saved().qwen_realtime_clone);
  EXPECT_TRUE(window->state().saved_voice_rows[0].selected);
}

TEST_F(VoiceManager, TickRendersTheNoticeAgainAfterALanguageSwitch) {
  install();
  set_voice_manager_notice(state(), *window, {VoiceManagerNotice::NetworkFailure{true}});
  EXPECT_EQ(window->state().voice_manager_message, "音色查询超时，请检查网络连接后重试。");
  // Lets the first tick do its work before the count is taken, so the later difference comes from
  // the language switch alone.
  tick();
  const std::size_t pushes = picker_pushes.size();
  window->state().ui_english = true;
  tick();
  EXPECT_EQ(window->state().voice_manager_message, "The voice query timed out. Check your connection and try again.");
  // One push for the switch; the next tick, with the language unchanged, adds none.
  EXPECT_EQ(picker_pushes.size(), pushes + 1);
  tick();
  EXPECT_EQ(picker_pushes.size(), pushes + 1);
}

TEST_F(VoiceManager, TickDropsStaleReplies) {
  install();
  callbacks().open_voice_manager.invoke(false);
  // Only the result is reused; each send below sets its own generation.
  const VoiceQueryReply failure{0, VoiceManagerNotice{VoiceManagerNotice::MissingKey{}}};

  Sender<VoiceQueryReply> old = start_query();
  // Opening made the generation 1, so this reply carries 0. It is discarded without a message, yet
  // the query and the busy mark are still cleared.
  ASSERT_TRUE(old.try_send(VoiceQueryReply{state().generation - 1, failure.result}).status == SendStatus::Sent);
  tick();
  EXPECT_FALSE(state().query.has_value());
  EXPECT_FALSE(window->state().voice_query_busy);
  EXPECT_EQ(window->state().voice_manager_message, "");

  // The user closes the manager: the window says so.
  Sender<VoiceQueryReply> after_close = start_query();
  window->state().voice_manager_open = false;
  callbacks().voice_manager_closed.invoke();
  // The generation is read after closing and so is current; the reply is dropped because the
  // manager is closed.
  ASSERT_TRUE(after_close.try_send(VoiceQueryReply{state().generation, failure.result}).status == SendStatus::Sent);
  tick();
  EXPECT_FALSE(state().query.has_value());
  EXPECT_FALSE(window->state().voice_query_busy);
  EXPECT_EQ(window->state().voice_manager_message, "");
}

TEST_F(VoiceManager, TickAppliesReplies) {
  install();
  callbacks().open_voice_manager.invoke(false);

  Sender<VoiceQueryReply> sender = start_query();
  // An empty channel with a live sender means the worker is still busy, so the query stays.
  tick();  // nothing yet
  EXPECT_TRUE(state().query.has_value());
  ASSERT_TRUE(sender.try_send(VoiceQueryReply{state().generation,
                                              VoiceManagerNotice{VoiceManagerNotice::HttpFailure{404, std::nullopt}}})
                  .status == SendStatus::Sent);
  tick();
  EXPECT_EQ(window->state().voice_manager_message, "音色查询失败（HTTP 404）。");
  EXPECT_FALSE(window->state().voice_query_busy);

  // Switches the provider without reopening, so the generation stays the same and the following
  // replies count as current.
  provider().doubao = true;
  set_keys("key", std::nullopt);
  sender = start_query();
  window->state().voice_query_confirm = true;
  ASSERT_TRUE(sender.try_send(VoiceQueryReply{state().generation, ready_voice()}).status == SendStatus::Sent);
  tick();
  EXPECT_EQ(window->state().voice_manager_message, "");
  EXPECT_EQ(window->state().voice_query_status, 1);
  EXPECT_FALSE(window->state().voice_query_confirm);
  // The rows now list Doubao clones: the reported voice was added to the settings and is the only
  // one.
  ASSERT_EQ(window->state().saved_voice_rows.size(), 1u);
  EXPECT_EQ(window->state().saved_voice_rows[0].voice_id, "spk-1001");
  EXPECT_TRUE(window->state().voice_provider_key_configured);
  EXPECT_EQ(saved().doubao_clones.size(), 1u);

  // A receipt that refuses the report: its text becomes the notice.
  settings->settings.voice_creations = {pending_receipt(ready_voice().slot)};
  receipt_failure = "receipt voice slot mismatch";
  sender = start_query();
  ASSERT_TRUE(sender.try_send(VoiceQueryReply{state().generation, ready_voice()}).status == SendStatus::Sent);
  tick();
  EXPECT_EQ(state().notice, (VoiceManagerNotice{VoiceManagerNotice::FixedText{"receipt voice slot mismatch"}}));
  // The receipt's text stays in the notice, but the window shows the general message because that
  // text is not one it knows.
  EXPECT_EQ(window->state().voice_manager_message, "返回的音色元数据无效，请重新查询状态。");
}

TEST_F(VoiceManager, WorkerGoneWithoutAReply) {
  install();
  callbacks().open_voice_manager.invoke(false);
  { Sender<VoiceQueryReply> dropped = start_query(); }
  tick();
  EXPECT_EQ(state().notice, (VoiceManagerNotice{VoiceManagerNotice::WorkerFailure{"voice query worker stopped"}}));
  EXPECT_EQ(window->state().voice_manager_message, "无法启动音色查询，请重试");
  EXPECT_FALSE(state().query.has_value());
}

TEST_F(VoiceManager, TimerOutlivingTheWindowDoesNothing) {
  install();
  Sender<VoiceQueryReply> sender = start_query();
  // The handlers must not keep the window alive. The tick then finds none and returns before
  // touching the query; from here on callbacks() and window must not be used.
  window.reset();
  tick();
  EXPECT_TRUE(state().query.has_value());
}

}  // namespace
}  // namespace kelvra::app::voices
