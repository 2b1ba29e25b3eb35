/*
 * Tests the fake main window that other tests drive: its start values, the text record it keeps of
 * writes and function calls, and the callbacks a test can fire as the real window would. Values go
 * in through the setters and come back as text lines from `record()` or as typed fields from
 * `state()`, which a test may also write directly. Every test builds its own window, so no record
 * or handler carries over.
 */
#include "testing/window/fake_main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::testing {
namespace {

using Record = std::vector<std::string>;

TEST(FakeMainWindow, StartsWithTheRegisterStartValues) {
  FakeMainWindow window;
  const auto& state = window.state();
  EXPECT_EQ(state.status_text, "准备就绪");
  EXPECT_EQ(state.session_elapsed_text, "00:00");
  EXPECT_EQ(state.language_pair_index, 1);
  EXPECT_EQ(state.source_index, 1);
  EXPECT_TRUE(state.managed_access);
  EXPECT_TRUE(state.speak_monitor_switch);
  EXPECT_EQ(state.speak_monitor_volume_percent, 15);
  EXPECT_EQ(state.playback_volume, 100);
  EXPECT_EQ(state.ui_font, "PingFang SC");
  EXPECT_EQ(state.microphone_rows, (TextList{"关闭"}));
  EXPECT_EQ(state.source_options, (TextList{"关闭", "系统声音（所有应用）"}));
  EXPECT_EQ(state.api_key_rows, (BoolList{false, false, false, false}));
  // Ids and labels pair up by position, so the test compares their lengths and needs no fixed
  // count.
  EXPECT_EQ(state.qwen_voice_ids.size(), state.qwen_voice_labels.size());
  EXPECT_EQ(state.qwen_voice_ids.back(), "@realtime");
  EXPECT_EQ(state.creation_voice_id, "KelvraVoice01");
  EXPECT_EQ(state.settings_expanded_row, -1);
  EXPECT_EQ(state.service_order, (IntList{3, 0, 1, 2}));
  EXPECT_EQ(state.service_available, (BoolList{true, false, false, true}));
  EXPECT_EQ(state.language_chip_codes, (TextList{"ZH", "EN", "EN", "ZH"}));
  EXPECT_EQ(state.dropdown_open_flags.size(), 8u);
  EXPECT_TRUE(state.device_picker_inputs);
  EXPECT_EQ(state.monitor_anchor, Rect{});
  // The start values leave no record, so the first line a test sees comes from its own first call.
  EXPECT_TRUE(window.record().empty());
}

TEST(FakeMainWindow, RecordsWritesAndFunctionCallsInOrder) {
  FakeMainWindow window;
  // Calls go through the interface type, as code that knows nothing of the fake would make them.
  api::MainWindow& interface = window;
  interface.set_status_text("已停止");
  interface.set_active_page(2);
  interface.set_caption_rows({{"你好", "hello", true}});
  interface.set_api_key_rows({true, false, false, true});
  interface.theme().set_dark(true);
  interface.invoke_open_audio_setup(0);
  interface.set_status_text("已停止");  // recorded again: the fake keeps every call
  // A write reads `name=value`, a theme write carries the `Theme.` prefix, and a function call
  // shows its arguments in parentheses. The repeated status text must appear twice, at its own
  // place in the order.
  EXPECT_EQ(window.record(), (Record{"status_text=已停止", "active_page=2", "caption_rows=[{你好, hello, true}]",
                                     "api_key_rows=[true, false, false, true]", "Theme.dark=true",
                                     "open_audio_setup(0)", "status_text=已停止"}));
  EXPECT_EQ(interface.get_status_text(), "已停止");
  EXPECT_EQ(window.state().active_page, 2);
  EXPECT_TRUE(interface.theme().get_dark());
}

TEST(FakeMainWindow, RecordsRowsFieldByField) {
  FakeMainWindow window;
  // The row holds a list and two indexes, so the record nests brackets inside braces.
  window.set_venue_additional_outputs({{{"音箱", "耳机"}, 1, -1}});
  window.set_saved_voice_rows({{"已保存", "S_1", "我的声音", true, false, true}});
  window.set_latest_records({{"2000 Token", "细节", "10:00 · 我说", "豆包"}});
  window.set_record_transcript({{"早上好", "zh", "en", "10:00:05", "Good morning", false, true}});
  EXPECT_EQ(window.record(), (Record{"venue_additional_outputs=[{[音箱, 耳机], 1, -1}]",
                                     "saved_voice_rows=[{已保存, S_1, 我的声音, true, false, true}]",
                                     "latest_records=[{2000 Token, 细节, 10:00 · 我说, 豆包}]",
                                     "record_transcript=[{早上好, zh, en, 10:00:05, Good morning, false, true}]"}));
  // The row is filled by position and ends in two flags that would compile in either order;
  // reading one by name shows that the last value landed in `venue`.
  EXPECT_TRUE(window.state().record_transcript[0].venue);
}

TEST(FakeMainWindow, OpenAccountSettingsSyncsOnlyWhenSignedIn) {
  FakeMainWindow window;
  int syncs = 0;
  window.on_sync_account([&] { ++syncs; });
  // Set to another page first, so the 3 checked below must come from the call and not from a start
  // value.
  window.state().settings_page = 1;
  window.invoke_open_account_settings();
  EXPECT_EQ(window.state().settings_page, 3);
  EXPECT_TRUE(window.state().settings_open);
  // Signed out, the page still opens but no sync is asked for; the same call after signing in
  // brings the count to 1.
  EXPECT_EQ(syncs, 0);
  window.set_signed_in(true);
  window.invoke_open_account_settings();
  EXPECT_EQ(syncs, 1);
}

TEST(FakeMainWindow, FiresCallbacksAsTheWindowDoes) {
  FakeMainWindow window;
  window.callbacks().copy_to_clipboard.invoke("before any handler");  // nothing happens
  std::vector<std::string> copied;
  window.on_copy_to_clipboard([&](std::string text) { copied.push_back(std::move(text)); });
  window.callbacks().copy_to_clipboard.invoke("abc");
  EXPECT_EQ(copied, (std::vector<std::string>{"abc"}));
  // Without a handler the text comes back unchanged, trailing space included. Once a handler is
  // set, its result is used instead.
  EXPECT_EQ(window.callbacks().normalize_workspace_id.invoke("ws-1 "), "ws-1 ");
  window.on_normalize_workspace_id([](std::string) { return std::string(); });
  EXPECT_EQ(window.callbacks().normalize_workspace_id.invoke("not an id"), "");
}

TEST(FakeMainWindow, RuntimeTextPassesTextsUntilEnabled) {
  FakeMainWindow window;
  auto& runtime_text = window.runtime_text();
  runtime_text.on_translate([](std::string text, bool english) { return (english ? "en:" : "zh:") + text; });
  // Having a translator is not enough: until `set_enabled(true)` the text comes back as given.
  // After that the language flag reaches the translator as its second argument, hence the `en:`
  // prefix.
  EXPECT_EQ(runtime_text.localize_text("停止"), "停止");
  runtime_text.set_english(true);
  runtime_text.set_enabled(true);
  EXPECT_EQ(runtime_text.localize_text("停止"), "en:停止");
}

}  // namespace
}  // namespace kelvra::testing
