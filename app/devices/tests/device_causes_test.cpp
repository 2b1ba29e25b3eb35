#include "app/devices/device_causes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api/runtime_text.h"
#include "app/listen/listen_failure_texts.h"
#include "app/workers/source_control.h"
#include "audio-routing/routing_failure_texts.h"

namespace kelvra::app::devices {
namespace {

bool has_chinese(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Every cause reads whole in both languages, also inside each notice that
// carries one: a cause added without its phrase row fails here.
TEST(DeviceCauses, EveryCauseReadsInBothLanguagesInEveryNotice) {
  const std::string notices[] = {"虚拟麦克风不可用：", "译语输出不可用：", "对方音频来源不可用：",
                                 "刷新音频来源失败，保留原选择："};
  for (const DeviceCause cause : device_causes()) {
    const std::string chinese(device_cause_text(cause));
    SCOPED_TRACE(chinese);
    ASSERT_FALSE(chinese.empty());
    const std::string english = api::translate_runtime_text(chinese, true);
    EXPECT_NE(english, chinese);
    EXPECT_FALSE(has_chinese(english)) << english;
    EXPECT_EQ(api::translate_runtime_text(english, false), chinese);
    for (const std::string& notice : notices) {
      EXPECT_FALSE(has_chinese(api::translate_runtime_text(notice + chinese, true))) << notice;
    }
    for (const std::string& microphone :
         {api::phrase("麦克风（系统默认）不可用，正在重试：{0}", false, {chinese}),
          api::phrase("麦克风「{0}」不可用，正在重试：{1}", false, {"USB_Microphone", chinese})}) {
      EXPECT_FALSE(has_chinese(api::translate_runtime_text(microphone, true))) << microphone;
    }
  }
  EXPECT_EQ(api::translate_runtime_text(api::phrase("麦克风（系统默认）不可用，正在重试：{0}", false, {"设备未连接"}), true),
            "Microphone (System default) unavailable, retrying: Device disconnected");
}

// Every fixed text the layers below write, as they write it (each is the
// constant its writer uses, so a reworded writer rewords the rule too),
// reaches the window as its cause's words in both languages: ids, rates
// and library codes stay in the log.
TEST(DeviceCauses, EveryReportedTextReadsAsItsCauseInBothLanguages) {
  for (const DeviceCauseRule& rule : device_cause_rules()) {
    const std::string reported = rule.match == DeviceCauseRule::Match::Contains
                                     ? "endpoint lost" + std::string(rule.text)
                                     : std::string(rule.text) + ": id:x 48000";
    SCOPED_TRACE(reported);
    // An earlier rule that also takes this text must give the same cause.
    EXPECT_EQ(device_cause_of(rule.text), rule.cause);
    EXPECT_EQ(device_cause_of(reported), rule.cause);
    const std::string chinese(device_failure_text(reported));
    EXPECT_EQ(api::translate_runtime_text(chinese, false), chinese);
    const std::string english = api::translate_runtime_text("虚拟麦克风不可用：" + chinese, true);
    EXPECT_FALSE(has_chinese(english)) << english;
    EXPECT_EQ(english.find(reported), std::string::npos);
  }
}

// The writers' own compositions, and texts no layer writes.
TEST(DeviceCauses, ComposedAndUnknownTexts) {
  struct Case {
    std::string reported;
    DeviceCause cause;
  };
  const Case cases[] = {
      {audio_routing::reconnecting("meeting bus endpoint lost"), DeviceCause::Interrupted},
      {listen::failure_text(listen::process_list_failed_text, "timed out"), DeviceCause::AppListFailed},
      {listen::failure_text(workers::source_control_failed_text, "worker closed"), DeviceCause::EngineStopped},
      {"", DeviceCause::Other},
      {"something new", DeviceCause::Other},
      {"a stream closed", DeviceCause::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device_cause_of(c.reported), c.cause) << c.reported;
    EXPECT_EQ(device_failure_text(c.reported), device_cause_text(c.cause)) << c.reported;
  }
}

}  // namespace
}  // namespace kelvra::app::devices
