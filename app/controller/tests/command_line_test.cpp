/*
 * Pins how an argument list is sorted into run, help, version or unknown, and what the usage says
 * for a locale. One test sends whole argument lists, program name first, through read_command_line
 * and compares the mode and the refused word. The other builds usage_text from fake environments,
 * so the locale of the machine running it has no say.
 */
#include "app/controller/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::app::controller {
namespace {

TEST(CommandLine, OptionsAndTheToolkitsOwnAreKnownAnythingElseIsNot) {
  struct Row {
    std::vector<std::string> arguments;
    CommandMode mode;
    // The refused argument word for word. It is empty for the other modes, and also when the
    // refused argument is itself empty.
    std::string unknown;
  };
  // The first argument that decides wins: "--help --bogus" is Help, "--bogus --help" is Unknown.
  // "--list-audio-devices" overrides both wherever it stands.
  const Row rows[] = {
      {{"kelvra"}, CommandMode::Run, ""},
      {{}, CommandMode::Run, ""},
      {{"kelvra", "--list-audio-devices", "--hifi-setup"}, CommandMode::Run, ""},
      {{"kelvra", "-platform", "offscreen", "--display", ":1", "-reverse"}, CommandMode::Run, ""},
      {{"kelvra", "-h"}, CommandMode::Help, ""},
      {{"kelvra", "--hifi-setup", "--help", "--bogus"}, CommandMode::Help, ""},
      {{"kelvra", "--version"}, CommandMode::Version, ""},
      {{"kelvra", "--bogus", "--help"}, CommandMode::Unknown, "--bogus"},
      {{"kelvra", "-help"}, CommandMode::Unknown, "-help"},
      {{"kelvra", "--list-audio-devices=1"}, CommandMode::Unknown, "--list-audio-devices=1"},
      {{"kelvra", "meeting.srt"}, CommandMode::Unknown, "meeting.srt"},
      {{"kelvra", ""}, CommandMode::Unknown, ""},
      // A toolkit option without its value is nobody's.
      {{"kelvra", "-platform"}, CommandMode::Unknown, "-platform"},
      // Qt's documented options, each form it takes; "--" ends nothing.
      {{"kelvra", "-title", "T", "-geometry", "800x600", "-style=fusion", "-stylesheet", "a.qss",
        "-qmljsdebugger=port:1234,block", "-nograb", "-dograb", "-sync", "--", "-name", "k", "--session=s",
        "-widgetcount", "-qwindowtitle=T", "-visual", "TrueColor", "-cmap"},
       CommandMode::Run, ""},
      {{"kelvra", "-qmljsdebugger"}, CommandMode::Unknown, "-qmljsdebugger"},
      {{"kelvra", "-bogus=1"}, CommandMode::Unknown, "-bogus=1"},
      {{"kelvra", "--", "--bogus"}, CommandMode::Unknown, "--bogus"},
      // The listing runs whatever else is there.
      {{"kelvra", "--list-audio-devices", "--bogus"}, CommandMode::Run, ""},
      {{"kelvra", "--help", "meeting.srt", "--list-audio-devices"}, CommandMode::Run, ""},
  };
  for (const Row& row : rows) {
    const CommandLine line = read_command_line(row.arguments);
    EXPECT_EQ(line.mode, row.mode) << ::testing::PrintToString(row.arguments);
    EXPECT_EQ(line.unknown, row.unknown) << ::testing::PrintToString(row.arguments);
  }
}

TEST(CommandLine, TheUsageFollowsTheLocaleAndNamesOptionsVariablesAndFiles) {
  // LC_ALL outranks LANG, so this one is English in spite of zh_CN; below, LC_MESSAGES outranks
  // LANG, so zh_TW makes it Chinese.
  const FakeEnvironment english{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  const FakeEnvironment chinese{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}};
  const std::string usage = usage_text(english);
  EXPECT_TRUE(usage.starts_with("Usage: kelvra [OPTION]\n")) << usage;
  EXPECT_TRUE(usage_text(chinese).starts_with("用法：kelvra [选项]\n"));
  EXPECT_TRUE(usage_text(FakeEnvironment{}).starts_with("Usage:"));
  // Both languages are searched for the same names, so a translation that drops an option,
  // variable or file fails here.
  for (const std::string& text : {usage, usage_text(chinese)}) {
    for (const char* named : {"--help", "--version", "--list-audio-devices", "--hifi-setup", "KELVRA_OPENAI_API_KEY",
                              "KELVRA_SERVER_URL", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "settings.toml",
                              "kelvra-cables.desktop", "QIANWEN_TRANSLATE_API_KEY", "KELVRA_AUDIO_DIAGNOSTICS"}) {
      EXPECT_NE(text.find(named), std::string::npos) << named;
    }
  }
  // KELVRA_VERSION has to be a string literal, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(version_text(), "kelvra " KELVRA_VERSION "\n");
}

}  // namespace
}  // namespace kelvra::app::controller
