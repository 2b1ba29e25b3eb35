/*
 * Turns the output of a failed setup program into a message for the user. setup_failure_reason
 * picks the reason out of standard error, and setup_failure_text matches it against known
 * wordings, from file problems to server errors. The match is on exact text, so these constants
 * must change together with the program's messages.
 */
#include "app/devices/setup_failure.h"

#include <charconv>
#include <optional>

#include "api/runtime_text.h"
#include "base/unicode.h"
#include "platform/sound_server_texts.h"

namespace kelvra::app::devices {
namespace {

// PulseAudio's codes (pulse/def.h) for a server that is not there or does
// not answer: the connection refused or cut, no answer in time, no valid
// server named.
constexpr int pulse_connection_refused = 6;
constexpr int pulse_timeout = 8;
constexpr int pulse_connection_terminated = 11;
constexpr int pulse_invalid_server = 13;

// The setup program's own wording (driver-setup/driver_package.cpp,
// vb_cable_install.cpp, and the cable steps' "<step>: <cause>").
constexpr std::string_view integrity_failed = "bundled driver integrity check failed: ";
constexpr std::string_view file_missing = "missing bundled driver file ";
constexpr std::string_view definition_missing = "read signed INF: missing ";
constexpr std::string_view server_error = "PulseAudio error ";
constexpr std::string_view no_answer = platform::pulse_no_answer_text;

// The caller must have checked that the text starts with the prefix; on a shorter text substr
// would throw.
std::string_view rest_after(std::string_view text, std::string_view prefix) { return text.substr(prefix.size()); }

// The code of a cable step the server answered with an error:
// "<step>: PulseAudio error <code>".
std::optional<int> server_error_code(std::string_view reason) {
  const std::size_t at = reason.rfind(server_error);
  // The test for at < 2 keeps the subtraction from wrapping around. In "load: PulseAudio error 6"
  // the match is at 6, the two bytes before it are ": ", and the code is 6.
  if (at == std::string_view::npos || at < 2 || reason.substr(at - 2, 2) != ": ") return std::nullopt;
  const std::string_view digits = reason.substr(at + server_error.size());
  int code = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  // The number must reach the end of the text: "6x" stops early and is rejected, and a value too
  // large for an int sets the error.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return code;
}

}  // namespace

std::string setup_failure_reason(std::string_view errors) {
  constexpr std::string_view tag = "KELVRA_DRIVER_SETUP ";
  constexpr std::size_t shown_bytes = 300;
  std::string_view reason;
  while (!errors.empty()) {
    const std::size_t end = errors.find('\n');
    const std::string_view line = errors.substr(0, end);
    // A last line without a newline gives npos: the whole remainder is read as the line, and
    // emptying the view ends the loop.
    errors = end == std::string_view::npos ? std::string_view() : errors.substr(end + 1);
    if (line.starts_with(tag)) reason = line.substr(tag.size());
  }
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == ' ')) reason.remove_suffix(1);
  // The cut can fall inside a multi-byte character, so the conversion to valid UTF-8 has to come
  // after it.
  return utf8_lossy(reason.substr(0, shown_bytes));
}

std::string setup_failure_text(std::string_view exit_code, std::string_view reason) {
  if (reason.starts_with(integrity_failed)) {
    return api::phrase("驱动包未通过完整性校验（{0}），请重新安装 Kelvra", false, {rest_after(reason, integrity_failed)});
  }
  if (reason.starts_with(file_missing)) {
    return api::phrase("驱动包不完整，缺少 {0}，请重新安装 Kelvra", false, {rest_after(reason, file_missing)});
  }
  if (reason.starts_with(definition_missing)) {
    return api::phrase("驱动包不完整，缺少 {0}，请重新安装 Kelvra", false, {rest_after(reason, definition_missing)});
  }
  if (reason.ends_with(no_answer)) return api::phrase("无法连接声音服务器，请确认它正在运行后重试", false);
  if (const auto code = server_error_code(reason)) {
    // Code 8 gives the same advice as a server that did not answer, while a code outside these
    // four, such as 3, is shown as a refusal with its number.
    if (*code == pulse_connection_refused || *code == pulse_timeout || *code == pulse_connection_terminated || *code == pulse_invalid_server) {
      return api::phrase("无法连接声音服务器，请确认它正在运行后重试", false);
    }
    return api::phrase("声音服务器拒绝添加虚拟声卡（错误 {0}）", false, {std::to_string(*code)});
  }
  const std::string code(exit_code);
  if (reason.empty()) return "驱动安装失败（" + code + "），请查看系统提示";
  return "驱动安装失败（" + code + "）：" + std::string(reason);
}

}  // namespace kelvra::app::devices
