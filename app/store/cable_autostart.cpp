/*
 * Keeps a desktop entry in the user's autostart folder in step with which virtual devices are
 * installed. The entry text is built in memory and compared with the file, which is rewritten only
 * when they differ and removed when no device is left.
 */
#include "app/store/cable_autostart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/atomic_file.h"

namespace kelvra::app::store {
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
      // Two backslashes come out before the character, so a$b is written as a\\$b; a single
      // backslash in the path becomes four.
      quoted += "\\\\";
      quoted += c;
    } else if (c == '\\') {
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

}  // namespace

std::optional<std::filesystem::path> cable_autostart_entry_path(const Environment& environment) {
  if (auto config = xdg_base_directory(environment, "XDG_CONFIG_HOME")) return *config / "autostart" / entry_name;
  auto home = environment.get("HOME");
  // A relative HOME would make the entry depend on the current folder, so it counts as no home at
  // all.
  if (!home || !home->starts_with('/')) return std::nullopt;
  return std::filesystem::path(*home) / ".config" / "autostart" / entry_name;
}

Result<std::string> cable_autostart_entry(const std::filesystem::path& setup_program) {
  const std::string& path = setup_program.native();
  // A line break in the path would end the Exec line and start another key. The cast matters where
  // char is signed: UTF-8 bytes from 0x80 up would otherwise be negative and count as control
  // characters.
  if (!setup_program.is_absolute() ||
      std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return fail(ErrorKind::InvalidInput, fmt::format("cannot start {} from a login entry", path));
  }
  return fmt::format(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Kelvra virtual devices\n"
      "Name[zh_CN]=Kelvra 虚拟设备\n"
      "Comment=Creates the virtual devices you installed in Kelvra again at login\n"
      "Comment[zh_CN]=登录时重新创建你在 Kelvra 中安装的虚拟设备\n"
      "Exec={} {}\n"
      "Icon=org.kelvra.Kelvra\n"
      "Terminal=false\n"
      "NoDisplay=true\n",
      exec_argument(path), cable_autostart_option);
}

Status keep_cable_autostart(const CableAutostart& autostart, bool virtual_installed, bool hifi_installed) {
  if (!virtual_installed && !hifi_installed) return remove_cable_autostart(autostart.entry);
  auto text = cable_autostart_entry(autostart.setup_program);
  if (!text) return fail(std::move(text.error()));
  auto present = read_regular_file(autostart.entry, entry_max_bytes);
  // A missing, unreadable or oversized file is not an error here; it fails this test and is
  // written anew.
  if (present && *present == *text) return {};
  std::error_code error;
  std::filesystem::create_directories(autostart.entry.parent_path(), error);
  if (error) return fail(file_error("create", autostart.entry.parent_path(), error.value()));
  std::filesystem::path temporary = autostart.entry;
  temporary += ".tmp";
  return replace_file(autostart.entry, temporary, *text, TemporaryCreation::Reuse);
}

Status remove_cable_autostart(const std::filesystem::path& entry) {
  std::error_code error;
  // Removing a file that does not exist sets no error, so repeated calls succeed.
  std::filesystem::remove(entry, error);
  if (error) return fail(file_error("remove", entry, error.value()));
  return {};
}

}  // namespace kelvra::app::store
