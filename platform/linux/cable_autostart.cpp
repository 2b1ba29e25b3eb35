/*
 * Builds, updates and deletes the single desktop entry that starts the setup program at login. The
 * program path is checked and escaped in one place, and both the full text and the update of an
 * entry the user turned off take their Exec and TryExec from there, so the two agree. An update
 * reads the file first and writes only when its text would change. No state is kept between calls:
 * the file on disk is the only record.
 */
#include "platform/linux/cable_autostart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/linux/login_entry_edit.h"
#include "base/atomic_file.h"

namespace kelvra::platform {
namespace {

constexpr std::string_view entry_name = "kelvra-cables.desktop";
constexpr std::size_t entry_max_bytes = 64 * 1024;

// One Exec argument: always in double quotes, with `"`, `` ` ``, `$` and
// `\` escaped inside them, then every `\` doubled again by the format's
// string escapes, and `%` written `%%` (field codes).
std::string exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$') {
      // Two escape layers are undone by the reader: `$` is written `\\$`, the string layer makes
      // that `\$`, and the quoting layer makes it `$` again.
      quoted += "\\\\";
      quoted += c;
    } else if (c == '\\') {
      // One backslash becomes four, because each of the two layers halves them.
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      // `/opt/a$b 50%` therefore ends up as `"/opt/a\\$b 50%%"`.
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

// A string value: a backslash written twice (the path has no control
// characters and starts with "/").
std::string string_value(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// What the entry's Exec and TryExec say.
struct EntryProgram {
  std::string exec;
  std::string try_exec;
};

// Control characters are refused because neither escaper handles them: a newline in the path would
// end the Exec line and begin another key. The cast to unsigned char keeps UTF-8 bytes from 0x80
// up from counting as negative and so as control characters.
Result<EntryProgram> entry_program(const std::filesystem::path& setup_program) {
  const std::string& path = setup_program.native();
  if (!setup_program.is_absolute() ||
      std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return fail(ErrorKind::InvalidInput, fmt::format("cannot start {} from a login entry", path));
  }
  return EntryProgram{.exec = fmt::format("{} {}", exec_argument(path), cable_autostart_option),
                      .try_exec = string_value(path)};
}

Status write_entry(const std::filesystem::path& entry, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(entry.parent_path(), error);
  if (error) return fail(file_error("create", entry.parent_path(), error.value()));
  // Appending to the name gives `kelvra-cables.desktop.tmp` in the same folder, which no longer
  // ends in `.desktop`, so a desktop does not take it for an entry.
  std::filesystem::path temporary = entry;
  temporary += ".tmp";
  return replace_file(entry, temporary, text, TemporaryCreation::Reuse);
}

}  // namespace

std::optional<std::filesystem::path> cable_autostart_entry_path(const Environment& environment) {
  if (auto config = xdg_base_directory(environment, "XDG_CONFIG_HOME")) return *config / "autostart" / entry_name;
  auto home = environment.get("HOME");
  // A relative HOME would make the entry's place depend on the working directory.
  if (!home || !home->starts_with('/')) return std::nullopt;
  return std::filesystem::path(*home) / ".config" / "autostart" / entry_name;
}

Result<std::string> cable_autostart_entry(const std::filesystem::path& setup_program) {
  auto program = entry_program(setup_program);
  if (!program) return fail(std::move(program.error()));
  return fmt::format(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Kelvra virtual devices\n"
      "Name[zh_CN]=Kelvra 虚拟设备\n"
      "Comment=Creates the virtual devices you installed in Kelvra again at login\n"
      "Comment[zh_CN]=登录时重新创建你在 Kelvra 中安装的虚拟设备\n"
      "TryExec={}\n"
      "Exec={}\n"
      "Icon=org.kelvra.Kelvra\n"
      "Terminal=false\n"
      "NoDisplay=true\n",
      program->try_exec, program->exec);
}

Status keep_cable_autostart(const CableAutostart& autostart, bool virtual_installed, bool hifi_installed) {
  if (!virtual_installed && !hifi_installed) return remove_cable_autostart(autostart.entry);
  auto program = entry_program(autostart.setup_program);
  if (!program) return fail(std::move(program.error()));
  // A read that fails is not returned as an error: like a missing entry, it leads to writing the
  // full text.
  auto present = read_regular_file(autostart.entry, entry_max_bytes);
  // The user's choice stays; only the program it would run moves along.
  if (present && *present && login_entry_turned_off(**present)) {
    std::string kept = with_login_entry_program(**present, program->exec, program->try_exec);
    if (kept == **present) return {};
    return write_entry(autostart.entry, kept);
  }
  auto text = cable_autostart_entry(autostart.setup_program);
  if (!text) return fail(std::move(text.error()));
  if (present && *present == *text) return {};
  return write_entry(autostart.entry, *text);
}

Status remove_cable_autostart(const std::filesystem::path& entry) {
  std::error_code error;
  // A missing file is no error to std::filesystem::remove, so removing twice succeeds.
  std::filesystem::remove(entry, error);
  if (error) return fail(file_error("remove", entry, error.value()));
  return {};
}

}  // namespace kelvra::platform
