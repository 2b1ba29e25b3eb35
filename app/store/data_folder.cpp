/*
 * Works out the program's folders from environment variables, taking the first usable one in a
 * fixed order; the settings and sessions paths build on app_data_dir and pass its error on.
 */
#include "app/store/data_folder.h"

namespace kelvra::app {
namespace {

std::optional<std::filesystem::path> variable(const Environment& environment, std::string_view name) {
  auto value = environment.get(name);
  // An empty value would otherwise give the relative path "Kelvra", which depends on the working
  // directory.
  if (!value || value->empty()) return std::nullopt;
  return std::filesystem::path(*value);
}

}  // namespace

Result<std::filesystem::path> app_data_dir(const Environment& environment) {
  if (auto appdata = variable(environment, "APPDATA")) return *appdata / "Kelvra";
  if (auto config = variable(environment, "XDG_CONFIG_HOME")) return *config / "Kelvra";
  if (auto home = variable(environment, "HOME")) return *home / ".config" / "Kelvra";
  return fail(ErrorKind::InvalidInput, "APPDATA, XDG_CONFIG_HOME or HOME is required for Kelvra settings");
}

Result<std::filesystem::path> downloads_dir(const Environment& environment) {
  if (auto profile = variable(environment, "USERPROFILE")) return *profile / "Downloads";
  if (auto home = variable(environment, "HOME")) return *home / "Downloads";
  // Reached only with USERPROFILE and HOME both unset or empty, so just APPDATA or XDG_CONFIG_HOME
  // can still help: XDG_CONFIG_HOME=/c gives /c/Kelvra/Downloads.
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

}  // namespace kelvra::app
