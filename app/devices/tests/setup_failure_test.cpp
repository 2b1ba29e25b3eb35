/*
 * Checks how a failed driver setup is put into words. setup_failure_reason pulls the reason out of
 * the setup program's error output, and setup_failure_text turns an exit code and that reason into
 * a Chinese sentence. The English wording comes later, when translate_runtime_text translates the
 * whole message shown, so each sentence must be recognisable inside its wrapper.
 */
#include "app/devices/setup_failure.h"

#include <gtest/gtest.h>

#include "api/runtime_text.h"

namespace kelvra::app::devices {
namespace {

// Each reason the setup program gives, as the window words it in both
// languages, wrapped as the install's failure is.
TEST(SetupFailureText, KnownReasonsHavePhrasesInBothLanguages) {
  struct Case {
    const char* reason;
    const char* chinese;
    const char* english;
  };
  // Known reasons drop the exit code and may carry a file name or error number over into the
  // sentence. The last row is a near miss: 1x is not a plain number, so the reason is kept word
  // for word.
  const Case table[] = {
      {"bundled driver integrity check failed: kelvra-cable.conf", "驱动包未通过完整性校验（kelvra-cable.conf），请重新安装 Kelvra",
       "The bundled driver failed its integrity check (kelvra-cable.conf). Reinstall Kelvra."},
      {"missing bundled driver file readme.txt", "驱动包不完整，缺少 readme.txt，请重新安装 Kelvra",
       "The driver package is incomplete: readme.txt is missing. Reinstall Kelvra."},
      {"read signed INF: missing kelvra-cable.conf", "驱动包不完整，缺少 kelvra-cable.conf，请重新安装 Kelvra",
       "The driver package is incomplete: kelvra-cable.conf is missing. Reinstall Kelvra."},
      {"create cable device: PulseAudio error 1", "声音服务器拒绝添加虚拟声卡（错误 1）",
       "The sound server refused to add the virtual device (error 1)."},
      {"enumerate audio adapters: PulseAudio error 6", "无法连接声音服务器，请确认它正在运行后重试",
       "Cannot reach the sound server. Make sure it is running, then try again."},
      {"enumerate audio adapters: PulseAudio did not answer in time", "无法连接声音服务器，请确认它正在运行后重试",
       "Cannot reach the sound server. Make sure it is running, then try again."},
      // Anything else as it came, with the exit code.
      {"out of memory", "驱动安装失败（1）：out of memory", "Audio driver installation failed (1): out of memory"},
      {"", "驱动安装失败（1），请查看系统提示", "Audio driver installation failed (1). Check the Windows prompt."},
      {"step: PulseAudio error 1x", "驱动安装失败（1）：step: PulseAudio error 1x",
       "Audio driver installation failed (1): step: PulseAudio error 1x"},
  };
  for (const auto& row : table) {
    const std::string text = setup_failure_text("1", row.reason);
    EXPECT_EQ(text, row.chinese) << row.reason;
    // The Chinese sentence goes in as the argument of an outer phrase, so the translation has to
    // handle both layers at once.
    const std::string shown = api::phrase("虚拟声卡安装失败：{0}", false, {text});
    EXPECT_EQ(api::translate_runtime_text(shown, true), std::string("Virtual audio installation failed: ") + row.english)
        << row.reason;
  }
}

TEST(SetupFailureReason, TheLastTaggedLineCutAndMadeValid) {
  // The later of two tagged lines wins, without its tag, trailing space or carriage return, and
  // the untagged line after it is ignored.
  EXPECT_EQ(setup_failure_reason("noise\nKELVRA_DRIVER_SETUP first\nKELVRA_DRIVER_SETUP second \r\nmore"), "second");
  EXPECT_EQ(setup_failure_reason("nothing tagged"), "");
  // 400 characters after the tag are cut to 300.
  EXPECT_EQ(setup_failure_reason("KELVRA_DRIVER_SETUP " + std::string(400, 'x')).size(), 300u);
  // A lone 0xff byte is not valid UTF-8 and becomes U+FFFD, which is the three bytes EF BF BD.
  EXPECT_EQ(setup_failure_reason("KELVRA_DRIVER_SETUP bad \xff byte"), "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace kelvra::app::devices
