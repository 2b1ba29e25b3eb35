/*
 * Checks that the window receives its service flags and texts in a fixed order, and that the
 * default texts and the log line made from them stay as they are. A fake window records each write
 * as "name=value", so one comparison covers names, values and order together.
 */
#include "api/main_window_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/window/fake_main_window.h"

namespace kelvra::api {
namespace {

TEST(MainWindowTexts, WritesServicesThenTheTenTextsInOrder) {
  testing::FakeMainWindow window;
  // Built, not assigned over the defaults: GCC 12 warns (-Wrestrict,
  // falsely) about replacing a long default string with a literal.
  const MainWindowTexts texts{.speak_label = "S",
                              .listen_label = "L",
                              .doubao_service_name = "D",
                              .gemini_service_name = "G",
                              .openai_service_name = "O",
                              .qwen_service_name = "Q",
                              .tencent_meeting_route_hint = "T",
                              .meeting_speaker_route_hint = "M",
                              .process_capture_hint = "P",
                              .system_capture_hint = "Y"};
  set_main_window_texts(window, texts);
  // The first entry does not come from texts: the flags are written ahead of the ten strings.
  EXPECT_EQ(window.record(), (std::vector<std::string>{
                                 "service_available=[true, false, false, true]", "what_i_say_label=S",
                                 "listen_label=L", "doubao_model_label=D", "gemini_model_label=G",
                                 "openai_model_label=O", "qwen_model_label=Q", "tencent_meeting_route_hint=T",
                                 "meeting_speaker_route_hint=M", "process_capture_hint=P", "system_capture_hint=Y"}));
}

TEST(MainWindowTexts, StartValuesAndLogLine) {
  const MainWindowTexts texts;
  // The two literals join into one line, with the model names separated by commas and no blank
  // after them.
  EXPECT_EQ(log_ui_provider_texts(texts),
            "KELVRA_UI speak=我说 listen=我听 providers=豆包同声传译 2.0,Gemini 3.5 Live Translate,"
            "OpenAI gpt-realtime-translate,千问 qwen3.8-livetranslate");
  testing::FakeMainWindow window;
  set_main_window_texts(window, texts);
  EXPECT_EQ(window.state().what_i_say_label, "我说");
  EXPECT_EQ(window.state().meeting_speaker_route_hint, "腾讯会议的扬声器应选 KelvraMeetingBus。耳机里只有译语。");
}

}  // namespace
}  // namespace kelvra::api
