/*
 * Runs SettingsStore against real files in a private temporary directory, with a fake environment
 * that points APPDATA there. The usual path is to plant a file or save a record, load or save
 * through a store, then compare the returned settings, the bytes on disk and the names left in the
 * folder. A store that has loaded carries what it learned into its next save, so it matters
 * whether a test keeps one store or builds a fresh one per call. ManualClock fixes the time stamp
 * in the names of kept files, and log::Capture counts the messages about them.
 */
#include "app/store/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/linux/data_folder.h"
#include "app/store/settings_document.h"
#include "base/log.h"
#include "testing/result_assertions.h"

namespace kelvra::app::store {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string,
    // and `pattern` holds the real directory name only after the call.
    std::string pattern = (fs::temp_directory_path() / "kelvra-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    environment_.set("APPDATA", root_.string());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path folder() const { return root_ / "Kelvra"; }
  fs::path file() const { return folder() / "settings.toml"; }

  // Plants a file without going through a store. The stream is a temporary, so it is flushed and
  // closed at the end of its statement, before any store opens the file.
  void write_file(const std::string& text) {
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, not as an error.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Directory iteration has no fixed order, so the names are sorted to compare as a list. Every
  // entry counts, which is how leftover temporary files and kept copies show up.
  std::vector<std::string> folder_names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  FakeEnvironment environment_;
};

// A record with nested lists and variants. Entry 0 is pending and entry 1 rejected, because a load
// changes the first outcome and must leave the second alone.
Settings with_receipts() {
  Settings settings;
  settings.qwen_workspace_id = "ws-abc";
  settings.doubao_clones = {{"paid voice",
                             {{DoubaoVoiceSlot::Prepaid{"S_1"}}, "S_1", DoubaoVoiceState::Ready, 5, std::nullopt},
                             true}};
  settings.voice_creations = {
      {"a", 1, "pending", {CreationTarget::Doubao{{DoubaoVoiceSlot::Prepaid{"S_1"}}}}, {CreationOutcome::Pending{}},
       false},
      {"b", 2, "rejected", {CreationTarget::Doubao{{DoubaoVoiceSlot::Prepaid{"S_1"}}}},
       {CreationOutcome::Rejected{}}, true},
  };
  return settings;
}

TEST_F(SettingsStoreTest, MissingFileGivesFirstRunDefaultsAndCreatesNothing) {
  const Settings settings = SettingsStore(environment_).load_settings();
  EXPECT_EQ(settings, Settings{});
  EXPECT_FALSE(settings.onboarding_complete);
  // Checks the folder, not just the file: a load must not create even the directory.
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(SettingsStoreTest, SaveCreatesTheFolderAndLoadGivesTheRecordBackWithPendingAsUnknown) {
  const Settings saved = with_receipts();
  ASSERT_TRUE(SettingsStore(environment_).save_settings(saved).ok());

  struct stat info {};
  ASSERT_EQ(::stat(folder().c_str(), &info), 0);
  // The store itself made this folder, so the mode is its own choice: full access for the owner,
  // none for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(read(file()), value_of(write_settings_document(saved)));

  Settings expected = saved;
  expected.voice_creations[0].outcome = {CreationOutcome::Unknown{}};
  EXPECT_EQ(SettingsStore(environment_).load_settings(), expected);
  // Loading changes nothing on disk; the next save writes "Unknown".
  EXPECT_NE(read(file()).find("outcome = \"Pending\""), std::string::npos);
}

TEST_F(SettingsStoreTest, SavesReuseOneTemporaryNameAndLeaveNoTemporaryFile) {
  fs::create_directories(folder());
  // The temporary name depends only on the process id, so a file left by an earlier write in this
  // process is in the way. A save that refused an existing name would fail here.
  const std::string temporary = "settings." + std::to_string(::getpid()) + ".tmp";
  std::ofstream(folder() / temporary) << "left over from a failed write, longer than the new content";

  Settings settings;
  ASSERT_TRUE(SettingsStore(environment_).save_settings(settings).ok());
  settings.dark_mode = true;
  ASSERT_TRUE(SettingsStore(environment_).save_settings(settings).ok());
  EXPECT_EQ(folder_names(), std::vector<std::string>{"settings.toml"});
  EXPECT_TRUE(SettingsStore(environment_).load_settings().dark_mode);
}

TEST_F(SettingsStoreTest, UnwritableValueFailsTheSaveBeforeAnyFileIsTouched) {
  write_file("dark_mode = true\n");
  Settings settings = with_receipts();
  // This is 2^63, one more than the largest signed 64-bit integer, so TOML has no integer for it
  // and the document cannot be written.
  settings.voice_creations[1].started_at_ms = 9223372036854775808ULL;

  auto status = SettingsStore(environment_).save_settings(settings);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, ErrorKind::Io);
  EXPECT_EQ(read(file()), "dark_mode = true\n");
  EXPECT_EQ(folder_names(), std::vector<std::string>{"settings.toml"});
}

TEST_F(SettingsStoreTest, UnreadableFileLoadsAsDefaultsAndIsKeptBeforeTheFirstSave) {
  // One bad byte-sized value among saved clones and receipts.
  Settings stored = with_receipts();
  std::string text = value_of(write_settings_document(stored));
  // The searched text is 25 characters long, and 256 is one past what a std::uint8_t holds. If the
  // default were no longer 15, find would return npos and replace would throw, so the test cannot
  // pass on an undamaged file.
  text.replace(text.find("speak_monitor_volume = 15"), 25, "speak_monitor_volume = 256");
  write_file(text);

  EXPECT_EQ(SettingsStore(environment_).load_settings(), Settings{});
  EXPECT_EQ(read(file()), text);  // loading leaves it alone

  log::Capture capture;
  const ManualClock clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'781'234'567'890)));
  // This store has not loaded anything, so the save itself must find out that the existing file is
  // unreadable.
  SettingsStore store(environment_, clock);
  Settings changed;
  changed.dark_mode = true;
  ASSERT_TRUE(store.save_settings(changed).ok());

  const std::string kept_name = "settings.toml.bad-20260612T032247.890Z";
  // The stamp comes from the manual clock in UTC, its last three digits 890 becoming `.890`. The
  // plain name sorts first because it is a prefix of the kept one.
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"settings.toml", kept_name}));
  EXPECT_EQ(read(folder() / kept_name), text);
  EXPECT_TRUE(SettingsStore(environment_).load_settings().dark_mode);
  const auto lines = capture.matching(log::Stream::Err, "KELVRA_SETTINGS");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find((folder() / kept_name).string()), std::string::npos) << lines[0];

  // The file now reads, so later saves keep nothing more.
  ASSERT_TRUE(store.save_settings(changed).ok());
  EXPECT_EQ(folder_names().size(), 2u);
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_SETTINGS").size(), 1u);
}

TEST_F(SettingsStoreTest, FileThatIsNotUtf8IsKeptToo) {
  // The byte 0xFF occurs nowhere in valid UTF-8, so the parser rejects the whole document although
  // its TOML structure is sound.
  write_file("ui_language = \"\xff\"\n");
  EXPECT_EQ(SettingsStore(environment_).load_settings(), Settings{});
  log::Capture capture;
  ASSERT_TRUE(SettingsStore(environment_).save_settings(Settings{}).ok());
  EXPECT_EQ(folder_names().size(), 2u);
}

TEST_F(SettingsStoreTest, LoadWithoutAnyDataFolderEndsTheProgram) {
  // The threadsafe style runs the test program anew for the child instead of only forking, so the
  // child does not inherit locks held by other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FakeEnvironment empty;
  // Only the exit code is checked, as the empty pattern matches any error output. A save in the
  // same situation returns an error and lets the program go on.
  EXPECT_EXIT(SettingsStore(empty).load_settings(), ::testing::ExitedWithCode(EXIT_FAILURE), "");
  EXPECT_FALSE(SettingsStore(empty).save_settings(Settings{}).ok());
}

TEST_F(SettingsStoreTest, TwoKeepsInOneMillisecondKeepBothFiles) {
  const ManualClock clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'781'234'567'890)));
  log::Capture capture;
  write_file("first = [");
  ASSERT_TRUE(SettingsStore(environment_, clock).save_settings(Settings{}).ok());
  // Replaces the good file that the first save wrote. The clock has not moved, so the second kept
  // file wants a name already taken and gets the suffix `-1`.
  write_file("second = [");
  ASSERT_TRUE(SettingsStore(environment_, clock).save_settings(Settings{}).ok());

  const std::string kept = "settings.toml.bad-20260612T032247.890Z";
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"settings.toml", kept, kept + "-1"}));
  EXPECT_EQ(read(folder() / kept), "first = [");
  EXPECT_EQ(read(folder() / (kept + "-1")), "second = [");
}

TEST_F(SettingsStoreTest, FailedKeepFailsTheSaveAndDestroysNothing) {
  // A folder named settings.toml cannot be read, and a hard link to it
  // cannot be made: the save must stop there.
  fs::create_directories(file());
  // With content inside, the folder would show any attempt to delete or replace it.
  std::ofstream(file() / "inside") << "user data";
  EXPECT_EQ(SettingsStore(environment_).load_settings(), Settings{});

  log::Capture capture;
  auto status = SettingsStore(environment_).save_settings(Settings{});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, ErrorKind::Io);
  EXPECT_NE(status.error().user_text.find("cannot keep unreadable"), std::string::npos) << status.error().user_text;
  EXPECT_EQ(read(file() / "inside"), "user data");
  EXPECT_TRUE(capture.matching(log::Stream::Err, "KELVRA_SETTINGS").empty());
}

TEST_F(SettingsStoreTest, SaveTrustsWhatTheLoadLearnedInsteadOfReadingAgain) {
  Settings settings;
  ASSERT_TRUE(SettingsStore(environment_).save_settings(settings).ok());
  // Load and save must go through this one store. A fresh store would examine the broken file at
  // its save and keep a copy, giving two names instead of one.
  SettingsStore store(environment_);
  EXPECT_EQ(store.load_settings(), Settings{});
  write_file("changed behind the store's back = [");
  settings.dark_mode = true;
  ASSERT_TRUE(store.save_settings(settings).ok());
  EXPECT_EQ(folder_names(), std::vector<std::string>{"settings.toml"});
}

TEST_F(SettingsStoreTest, OddFilesLoadAsDefaultsWithoutBlockingAndAreReplacedByARegularFile) {
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // Each row punishes a careless read: opening a pipe that has no writer blocks, and /dev/zero
  // never ends. The last file is valid TOML, a 17-byte line plus a comment of the full limit, so
  // only its size can make it load as defaults.
  const Row rows[] = {
      {"named pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
      {"larger than the limit",
       [](const fs::path& path) {
         std::ofstream out(path, std::ios::binary);
         out << "dark_mode = true\n" << std::string(SettingsStore::max_file_bytes, '#');
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts each row with an empty folder, so the count of two names below holds per row.
    // remove_all deletes a link itself and not its target.
    fs::remove_all(folder());
    fs::create_directories(folder());
    row.make(file());
    SettingsStore store(environment_);
    EXPECT_EQ(store.load_settings(), Settings{});
    log::Capture capture;
    Settings settings;
    settings.dark_mode = true;
    ASSERT_TRUE(store.save_settings(settings).ok());
    // symlink_status does not follow links, so a link still standing at this path would fail the
    // check even if its target were a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_TRUE(SettingsStore(environment_).load_settings().dark_mode);
    EXPECT_EQ(folder_names().size(), 2u);  // the odd file is kept beside it
  }
}

TEST_F(SettingsStoreTest, SymbolicLinkToAGoodFileIsReadAndThenReplacedByARegularFile) {
  fs::create_directories(folder());
  const fs::path elsewhere = root_ / "elsewhere.toml";
  std::ofstream(elsewhere) << "dark_mode = true\n";
  fs::create_symlink(elsewhere, file());
  SettingsStore store(environment_);
  Settings settings = store.load_settings();
  EXPECT_TRUE(settings.dark_mode);
  settings.ui_language = "zh";
  ASSERT_TRUE(store.save_settings(settings).ok());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
  // The save replaced the link, not the file behind it, which keeps its old text.
  EXPECT_EQ(read(elsewhere), "dark_mode = true\n");
  EXPECT_EQ(SettingsStore(environment_).load_settings().ui_language, "zh");
}

TEST_F(SettingsStoreTest, DataFolderBlockedByAFileIsAnErrorNotAnException) {
  // A regular file stands where the parent directory should be, so the settings folder can neither
  // be opened nor created below it.
  std::ofstream(root_ / "blocked") << "x";
  environment_.set("APPDATA", (root_ / "blocked").string());
  SettingsStore store(environment_);
  EXPECT_EQ(store.load_settings(), Settings{});
  auto status = store.save_settings(Settings{});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, ErrorKind::Io);
}

TEST_F(SettingsStoreTest, LoadOnAWorkerBesideSavesSeesOneWholeFileOrTheOther) {
  // The driver installation task reads the settings afresh while the UI
  // thread may be saving under the settings lock.
  SettingsStore store(environment_);
  Settings dark;
  dark.dark_mode = true;
  // Saved before the reader starts, so the thread cannot meet a missing file. dark_mode stays true
  // in every later save and only the volume changes, which lets the reader expect one value
  // whichever version it sees.
  ASSERT_TRUE(store.save_settings(dark).ok());
  std::thread reader([&] {
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store.load_settings().dark_mode, true);
  });
  for (int i = 0; i < 50; ++i) {
    dark.speaker_volume = static_cast<std::uint32_t>(i);
    ASSERT_TRUE(store.save_settings(dark).ok());
  }
  reader.join();
  // Also shows that no save took the file for unreadable, since that would have left a kept copy.
  EXPECT_EQ(folder_names(), std::vector<std::string>{"settings.toml"});
}

}  // namespace
}  // namespace kelvra::app::store
