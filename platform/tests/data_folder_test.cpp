/*
 * Checks how the data, downloads and sessions folders follow from environment variables and the
 * desktop's user-dirs.dirs file. FakeEnvironment supplies the variables, so a row states its whole
 * setting. The first test covers the variables, the second a file on disk, and the third the
 * parsing of single texts.
 */
#include "platform/linux/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, FollowsTheEnvironment) {
  struct Row {
    const char* name;
    FakeEnvironment environment;
    const char* data;
    const char* downloads;
  };
  // These rows expect plain Downloads because no user-dirs.dirs is found under the made-up folders
  // /x and /h; such a file on the machine running the test could change the result.
  const Row rows[] = {
      {"APPDATA first", {{"APPDATA", "/a"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/a/Kelvra", "/h/Downloads"},
      {"XDG next", {{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/Kelvra", "/h/Downloads"},
      {"relative XDG is ignored", {{"XDG_CONFIG_HOME", "config"}, {"HOME", "/h"}}, "/h/.config/Kelvra", "/h/Downloads"},
      {"empty counts as unset", {{"APPDATA", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/Kelvra",
       "/h/Downloads"},
      {"USERPROFILE for downloads", {{"APPDATA", "/a"}, {"USERPROFILE", "/u"}, {"HOME", "/h"}}, "/a/Kelvra",
       "/u/Downloads"},
      {"downloads in the data folder", {{"APPDATA", "/a"}}, "/a/Kelvra", "/a/Kelvra/Downloads"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(value_of(app_data_dir(row.environment)), fs::path(row.data));
    EXPECT_EQ(value_of(downloads_dir(row.environment)), fs::path(row.downloads));
    EXPECT_EQ(value_of(sessions_dir(row.environment)), fs::path(row.data) / "sessions");
  }
  // With no variable set there is nothing to build a path from, so both calls fail instead of
  // giving a relative folder.
  EXPECT_FALSE(app_data_dir(FakeEnvironment{}).ok());
  EXPECT_FALSE(downloads_dir(FakeEnvironment{}).ok());
}

// Exports go where the desktop keeps downloads (~/下载 on a Chinese desktop).
TEST(DataFolder, DownloadsFollowTheUserDirsFile) {
  const kelvra::testing::TemporaryFolder folder;
  const fs::path root_ = folder.path();
  FakeEnvironment environment{{"HOME", root_.string()}};
  EXPECT_EQ(value_of(downloads_dir(environment)), root_ / "Downloads");  // no file
  fs::create_directories(root_ / ".config");
  std::ofstream(root_ / ".config/user-dirs.dirs") << "# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
                                                     "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n";
  EXPECT_EQ(value_of(downloads_dir(environment)), root_ / "下载");
  // XDG_CONFIG_HOME moves the file.
  environment.set("XDG_CONFIG_HOME", (root_ / "elsewhere").string());
  // The file under .config still exists but is no longer consulted, and the new folder has none,
  // so the default returns.
  EXPECT_EQ(value_of(downloads_dir(environment)), root_ / "Downloads");
}

TEST(UserDirs, DownloadLine) {
  struct Row {
    const char* text;
    std::optional<fs::path> found;
  };
  // The last assignment wins even when it is unusable, so a broken second line discards a good
  // first one. Unquoted, relative and bare $HOME values give nothing, while leading blanks and a
  // carriage return at the end are tolerated.
  const Row rows[] = {
      {"XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", fs::path("/home/u/Téléchargements")},
      {"  XDG_DOWNLOAD_DIR=\"/data/dl\"\r\n", fs::path("/data/dl")},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"", fs::path("/home/u/b")},
      {"XDG_DOWNLOAD_DIR=\"$HOME/\"", std::nullopt},  // the desktop turned the folder off
      {"XDG_DOWNLOAD_DIR=\"$HOME\"", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"dl\"", std::nullopt},
      {"XDG_DOWNLOAD_DIR=$HOME/dl", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=broken", std::nullopt},
      {"# XDG_DOWNLOAD_DIR=\"$HOME/x\"\nXDG_DESKTOP_DIR=\"$HOME/d\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(user_dirs_download(row.text, "/home/u"), row.found) << row.text;
}

}  // namespace
}  // namespace kelvra::platform
