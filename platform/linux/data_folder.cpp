/*
 * Derives the places for settings, sessions and downloads from environment variables, and for
 * downloads also from the desktop's user-dirs file. Each lookup tries its sources in order and
 * takes the first that gives a path. The settings and sessions paths hang below the data folder,
 * so a failure to form that is passed on to their callers.
 */
#include "platform/linux/data_folder.h"

#include <fstream>
#include <sstream>
#include <string>

namespace kelvra::platform {
namespace {

std::optional<std::filesystem::path> variable(const Environment& environment, std::string_view name) {
  auto value = environment.get(name);
  // An empty value would turn `$HOME/Downloads` into the relative path `Downloads`.
  if (!value || value->empty()) return std::nullopt;
  return std::filesystem::path(*value);
}

std::optional<std::filesystem::path> desktop_download_folder(const Environment& environment) {
  auto home = variable(environment, "HOME");
  // HOME is needed even when XDG_CONFIG_HOME is set, because values in the file may start with
  // `$HOME/`.
  if (!home) return std::nullopt;
  const std::filesystem::path config = xdg_base_directory(environment, "XDG_CONFIG_HOME").value_or(*home / ".config");
  std::ifstream file(config / "user-dirs.dirs", std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return user_dirs_download(text.str(), *home);
}

}  // namespace

std::optional<std::filesystem::path> user_dirs_download(std::string_view text, const std::filesystem::path& home) {
  constexpr std::string_view key = "XDG_DOWNLOAD_DIR=";
  std::optional<std::filesystem::path> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The text moves on before any check, so each `continue` below goes to the next line. A last
    // line without a newline empties it and ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    // The last line for the key wins, as a shell sourcing the file would see it.
    found.reset();
    // A lone quote is both first and last character; without the length test, size() - 2 would
    // wrap around. A malformed later line also discards an earlier good one.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    line = line.substr(1, line.size() - 2);
    if (line.find('"') != std::string_view::npos || line.find('\0') != std::string_view::npos) continue;
    if (line.starts_with("$HOME/")) {
      // Further slashes must go as well, since joining an absolute path replaces `home`: with
      // `/home/u`, `"$HOME//Music"` gives `/home/u/Music`, not `/Music`.
      line.remove_prefix(6);
      while (line.starts_with('/')) line.remove_prefix(1);
      if (!line.empty()) found = home / std::string(line);
    } else if (line.starts_with('/') && line.find_first_not_of('/') != std::string_view::npos) {
      found = std::filesystem::path(std::string(line));
    }
  }
  return found;
}

Result<std::filesystem::path> app_data_dir(const Environment& environment) {
  if (auto appdata = variable(environment, "APPDATA")) return *appdata / "Kelvra";
  if (auto config = xdg_base_directory(environment, "XDG_CONFIG_HOME")) return *config / "Kelvra";
  if (auto home = variable(environment, "HOME")) return *home / ".config" / "Kelvra";
  return fail(ErrorKind::InvalidInput, "APPDATA, XDG_CONFIG_HOME or HOME is required for Kelvra settings");
}

Result<std::filesystem::path> downloads_dir(const Environment& environment) {
  if (auto profile = variable(environment, "USERPROFILE")) return *profile / "Downloads";
  if (auto desktop = desktop_download_folder(environment)) return *desktop;
  if (auto home = variable(environment, "HOME")) return *home / "Downloads";
  // Reached only when HOME is unset or empty, so the data folder comes from APPDATA or
  // XDG_CONFIG_HOME here.
  auto data = app_data_dir(environment);
  if (!data) return data;
  return *data / "Downloads";
}

Result<std::filesystem::path> settings_file_path(const Environment& environment) {
  auto data = app_data_dir(environment);
  if (!data) return data;
  return *data / "settings.toml";
}

Result<std::filesystem::path> sessions_dir(const Environment& environment) {
  auto data = app_data_dir(environment);
  if (!data) return data;
  return *data / "sessions";
}

}  // namespace kelvra::platform
