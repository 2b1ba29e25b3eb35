#include "app/devices/device_causes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api/runtime_text.h"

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

// What the followers, the catalog, the listings and the audio library
// report, as they write it: ids, rates and library codes never reach the
// window.
TEST(DeviceCauses, ReportedFailuresMapToTheirCause) {
  struct Case {
    std::string_view reported;
    DeviceCause cause;
  };
  const Case cases[] = {
      {"speak input unavailable: kelvra_test_mic", DeviceCause::Disconnected},
      {"selected physical output unavailable: alsa_output.usb", DeviceCause::Disconnected},
      {"设备未连接", DeviceCause::Disconnected},
      {"no physical output available", DeviceCause::NoSpeaker},
      {"selected microphone interrupted; reconnecting", DeviceCause::Interrupted},
      {"virtual microphone endpoint lost; reconnecting", DeviceCause::Interrupted},
      {"meeting bus endpoint lost; reconnecting", DeviceCause::Interrupted},
      {"audio stream closed", DeviceCause::Interrupted},
      {"stream closed", DeviceCause::Interrupted},
      {"对方音频采集已中断；请重新选择来源", DeviceCause::CaptureLost},
      {"cubeb context: Error", DeviceCause::ServerUnavailable},
      {"cubeb enumerate: Error", DeviceCause::ServerUnavailable},
      {"Cannot list the sound server's audio devices", DeviceCause::ServerUnavailable},
      {"PulseAudio did not answer in time", DeviceCause::ServerUnavailable},
      {"PulseAudio request stopped", DeviceCause::ServerUnavailable},
      {"Connection refused", DeviceCause::ServerUnavailable},
      {"Connection terminated", DeviceCause::ServerUnavailable},
      {"cubeb stream USB Mic at 48000 Hz / 2 channels: Error", DeviceCause::OpenRefused},
      {"cubeb start: Error", DeviceCause::OpenRefused},
      {"device client rate unavailable: Error", DeviceCause::OpenRefused},
      {"unsupported device rate 7", DeviceCause::FormatUnsupported},
      {"unsupported client channel count 3; refusing to reinterpret audio", DeviceCause::FormatUnsupported},
      {"invalid channel count", DeviceCause::FormatUnsupported},
      {"ambiguous device selection: id:x", DeviceCause::SharedId},
      {"多个设备使用同一 ID", DeviceCause::SharedId},
      {"Audio devices changed during detection; refresh again", DeviceCause::DevicesChanging},
      {"audio process list timed out", DeviceCause::AppListFailed},
      {"audio process list exited exit 3", DeviceCause::AppListFailed},
      {"capture helper exited during startup: exit 1", DeviceCause::CaptureFailed},
      {"audio controller closed", DeviceCause::EngineStopped},
      {"audio controller exited during operation", DeviceCause::EngineStopped},
      {"audio control thread exited", DeviceCause::EngineStopped},
      {"audio controller registry poisoned", DeviceCause::EngineStopped},
      {"capture worker: Resource temporarily unavailable", DeviceCause::EngineStopped},
      {"microphone monitor closed", DeviceCause::EngineStopped},
      {"source control worker closed", DeviceCause::EngineStopped},
      {"", DeviceCause::Other},
      {"something new", DeviceCause::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device_cause_of(c.reported), c.cause) << c.reported;
    EXPECT_EQ(device_failure_text(c.reported), device_cause_text(c.cause)) << c.reported;
  }
}

}  // namespace
}  // namespace kelvra::app::devices
