/*
 * Sorts the program's arguments into a normal run, help, version or an unknown option, and prints
 * the answer for the last three. read_command_line only classifies: it walks the arguments once,
 * steps over the program's own flags and those that Qt handles, and stops at the first one that
 * decides the outcome. answer_command_line then writes the text and gives the exit code, and must
 * not be called for a normal run. Both usage texts and the message for an unknown option follow
 * the terminal's language.
 */
#include "app/controller/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "app/controller/terminal_language.h"
#include "base/check.h"

namespace kelvra::app::controller {
namespace {

constexpr std::string_view list_audio_devices_flag = "--list-audio-devices";
constexpr std::array<std::string_view, 2> own_flags = {list_audio_devices_flag, "--hifi-setup"};
// The options of Qt's application objects (QGuiApplication, QApplication
// and the X11 platform's), which Qt takes out of the arguments: those with
// a value, given as the next argument or after "=", those without one, and
// the one whose value only follows "=".
constexpr std::array<std::string_view, 16> toolkit_options_with_value = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowicon", "icon",
    "qwindowtitle", "title", "session", "display", "name", "visual", "style", "stylesheet"};
constexpr std::array<std::string_view, 6> toolkit_flags = {"reverse", "nograb", "dograb", "sync", "cmap", "widgetcount"};
constexpr std::string_view toolkit_option_with_attached_value = "qmljsdebugger";

// The size is a template parameter so that one search serves all the tables, whatever their
// length.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// "-name" or "--name" as Qt accepts them; nothing else.
std::string_view toolkit_option_name(std::string_view argument) {
  // The longer prefix has to be tested first: "--platform" also starts with "-", and cutting one
  // character would leave "-platform", which no table holds. An argument without a dash gives an
  // empty name, which no table holds either, so it ends up as unknown. The result is a view into
  // the argument and is valid only as long as that is.
  if (argument.starts_with("--")) return argument.substr(2);
  if (argument.starts_with("-")) return argument.substr(1);
  return {};
}

// usage_text prints either this text or chinese_usage, so an option, variable or path changed here
// needs the same change there.
constexpr std::string_view english_usage = R"(Usage: kelvra [OPTION]
Interprets a conversation live, in both directions: in meetings through a
virtual microphone, and in a room to its loudspeakers.

Options:
  -h, --help              print this help and exit
  --version               print the version and exit
  --list-audio-devices    list the audio devices the program sees and exit
                          (also beside a running Kelvra)
  --hifi-setup            open the audio set-up (the Hi-Fi Cable) at start
The UI toolkit's own options (-platform NAME, -display NAME, ...) go to Qt.

One Kelvra runs per user: a second start shows the running one's window and
exits with 0.

Environment:
  KELVRA_DOUBAO_API_KEY, KELVRA_GEMINI_API_KEY, KELVRA_OPENAI_API_KEY,
  KELVRA_DASHSCOPE_API_KEY, KELVRA_QWEN_WORKSPACE_ID
                          your own API keys (Qwen: DashScope)
  DOUBAO_TRANSLATE_API_KEY, GEMINI_TRANSLATE_API_KEY, QIANWEN_TRANSLATE_API_KEY
                          the older names of three of them, read when the
                          KELVRA_ name is unset
  KELVRA_AUDIO_DIAGNOSTICS
                          when set, each sound stream's state every second
  KELVRA_SERVER_URL       the account service; only the built-in origin
  WAYLAND_DISPLAY, DISPLAY, QT_QPA_PLATFORM
                          the display (QT_QPA_PLATFORM=offscreen: none)
  QT_IM_MODULE            the input method (fcitx5, ibus)
  APPDATA, XDG_CONFIG_HOME, XDG_DATA_HOME, HOME
                          where the files below live
  XDG_RUNTIME_DIR         the one-program lock and socket, the cable locks
  SSL_CERT_FILE, SSL_CERT_DIR
                          certificates trusted beside the system's

Files:
  $APPDATA/Kelvra, else $XDG_CONFIG_HOME/Kelvra, else ~/.config/Kelvra
                          settings.toml, sessions/ (the history),
                          credentials.dpapi and auth.dpapi (encrypted)
  the keyring item "Kelvra user key", else
  $XDG_DATA_HOME/kelvra-keys/user.key (else ~/.local/share/kelvra-keys/)
                          the key of the encrypted files
  $XDG_CONFIG_HOME/autostart/kelvra-cables.desktop (else ~/.config/autostart/)
                          brings the installed virtual devices back at login
  $XDG_DOWNLOAD_DIR, else ~/Downloads
                          exported captions (Kelvra-<id>.srt)
)";

constexpr std::string_view chinese_usage = R"(用法：kelvra [选项]
双向实时传译：会议中经虚拟麦克风送入会议程序，现场模式下送到现场扬声器。

选项：
  -h, --help              显示本帮助并退出
  --version               显示版本并退出
  --list-audio-devices    列出程序可见的音频设备并退出（Kelvra 运行时也可用）
  --hifi-setup            启动后打开音频设置（Hi-Fi Cable）
界面工具包自己的选项（-platform 名称、-display 名称等）交给 Qt。

每位用户只运行一个 Kelvra：再次启动会显示已运行的窗口，并以 0 退出。

环境变量：
  KELVRA_DOUBAO_API_KEY、KELVRA_GEMINI_API_KEY、KELVRA_OPENAI_API_KEY、
  KELVRA_DASHSCOPE_API_KEY、KELVRA_QWEN_WORKSPACE_ID
                          你自己的 API 密钥（千问：DashScope）
  DOUBAO_TRANSLATE_API_KEY、GEMINI_TRANSLATE_API_KEY、QIANWEN_TRANSLATE_API_KEY
                          其中三个的旧名称，未设置 KELVRA_ 名称时读取
  KELVRA_AUDIO_DIAGNOSTICS
                          设置后每秒输出每个音频流的状态
  KELVRA_SERVER_URL       账号服务；只能是内置的地址
  WAYLAND_DISPLAY、DISPLAY、QT_QPA_PLATFORM
                          显示（QT_QPA_PLATFORM=offscreen：无显示）
  QT_IM_MODULE            输入法（fcitx5、ibus）
  APPDATA、XDG_CONFIG_HOME、XDG_DATA_HOME、HOME
                          下列文件的位置
  XDG_RUNTIME_DIR         单实例锁与套接字、虚拟设备的锁
  SSL_CERT_FILE、SSL_CERT_DIR
                          系统证书之外信任的证书

文件：
  $APPDATA/Kelvra，否则 $XDG_CONFIG_HOME/Kelvra，否则 ~/.config/Kelvra
                          settings.toml、sessions/（历史记录）、
                          credentials.dpapi 与 auth.dpapi（已加密）
  密钥环条目“Kelvra user key”，否则
  $XDG_DATA_HOME/kelvra-keys/user.key（否则 ~/.local/share/kelvra-keys/）
                          加密文件的密钥
  $XDG_CONFIG_HOME/autostart/kelvra-cables.desktop（否则 ~/.config/autostart/）
                          登录时重新创建已安装的虚拟设备
  $XDG_DOWNLOAD_DIR，否则 ~/Downloads
                          导出的字幕（Kelvra-<id>.srt）
)";

// The argument as the terminal should show it: no control bytes.
std::string shown_argument(std::string_view argument) {
  // The cast matters where char is signed: the bytes of a Chinese argument are above 0x7f and
  // would be negative, hence below 0x20, and each would turn into "?". With it only control bytes
  // are replaced, so an escape sequence such as ESC [31m is shown as "?[31m" and does not colour
  // the terminal.
  std::string shown(argument);
  std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
  return shown;
}

}  // namespace

// The order of the arguments decides: "--help --bogus" gives Help, while "--bogus --help" gives
// Unknown with "--bogus". The walk starts at 1 to pass over the program's path, and an empty span
// gives Run.
CommandLine read_command_line(std::span<const std::string> arguments) {
  // The listing runs whatever else the command line holds.
  if (arguments.size() > 1 && std::find(arguments.begin() + 1, arguments.end(), list_audio_devices_flag) != arguments.end()) {
    // A default CommandLine means Run, so "--help --list-audio-devices" is a run and prints no
    // help. The size test before the search keeps begin() + 1 within an empty span.
    return {};
  }
  for (std::size_t at = 1; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (argument == "-h" || argument == "--help") return {CommandMode::Help, {}};
    if (argument == "--version") return {CommandMode::Version, {}};
    // A bare "--" is merely skipped and does not end the options: what follows it is still
    // examined.
    if (argument == "--" || listed(own_flags, argument)) continue;
    const std::string_view toolkit = toolkit_option_name(argument);
    // Matches the bare flag only. "-reverse=1" is not in this table, fails the next test as well
    // because "reverse" takes no value, and is reported as unknown.
    if (listed(toolkit_flags, toolkit)) continue;
    // With "=" the value is part of the same argument: "-platform=offscreen" is cut at the first
    // "=" to "platform", and the next argument is read on its own.
    if (const auto equals = toolkit.find('='); equals != std::string_view::npos) {
      const std::string_view name = toolkit.substr(0, equals);
      if (listed(toolkit_options_with_value, name) || name == toolkit_option_with_attached_value) continue;
    } else if (listed(toolkit_options_with_value, toolkit) && at + 1 < arguments.size()) {
      // Steps over the value as well, or "offscreen" in "-platform offscreen" would be taken for
      // an unknown argument. The value is not looked at, so in "-title --help" the second word is
      // a title and no call for help. An option whose value is missing because it comes last does
      // not get here and is unknown.
      ++at;
      continue;
    }
    // Plain words, an empty argument and "-qmljsdebugger" without "=" all end here. The argument
    // is kept as typed; control bytes are replaced only when it is printed.
    return {CommandMode::Unknown, argument};
  }
  return {};
}

std::string usage_text(const Environment& environment) {
  return std::string(terminal_speaks_chinese(environment) ? chinese_usage : english_usage);
}

std::string version_text() { return fmt::format("kelvra {}\n", KELVRA_VERSION); }

int answer_command_line(const CommandLine& line, const Environment& environment) {
  switch (line.mode) {
    case CommandMode::Help:
      std::fputs(usage_text(environment).c_str(), stdout);
      return 0;
    case CommandMode::Version:
      std::fputs(version_text().c_str(), stdout);
      return 0;
    case CommandMode::Unknown: {
      const bool chinese = terminal_speaks_chinese(environment);
      const std::string shown = shown_argument(line.unknown);
      const std::string said =
          chinese ? fmt::format("kelvra：未知选项“{}”\n", shown) : fmt::format("kelvra: unknown option '{}'\n", shown);
      // The line that names the argument comes before the long usage. Both go to standard error,
      // so a script that reads standard output gets nothing.
      std::fputs(said.c_str(), stderr);
      std::fputs(usage_text(environment).c_str(), stderr);
      return 2;
    }
    case CommandMode::Run:
      break;
  }
  // A caller has to handle CommandMode::Run itself before calling; arriving here with it is
  // treated as a programming error and not as an exit code.
  fail_invariant(__FILE__, __LINE__, "answer_command_line for the window's run");
}

}  // namespace kelvra::app::controller
