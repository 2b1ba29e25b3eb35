/*
 * Checks how the refresh token is kept on disk: one file per service origin, content protected by
 * the secret store, in a folder open to this user alone. The fixture points both data variables
 * into a temporary folder, so store, read and delete work on real files. Each of these functions
 * derives the path from the environment and the base address, as path() does, which lets a test
 * inspect, damage or block the very file they will use.
 */
#include "app/account/token_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "api/service_origins.h"
#include "base/atomic_file.h"
#include "base/digest.h"
#include "platform/linux/user_key_secret_store.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::account {
namespace {

namespace fs = std::filesystem;

boost::urls::url make_url(std::string_view text) { return boost::urls::url(boost::urls::parse_uri(text).value()); }

TEST(TokenFile, NamesFollowTheOrigin) {
  const std::string official = api::service_origins().account;
  // The official origin has a fixed name, and neither its default port nor a path changes it.
  // Other origins are named by a hash of scheme, host and port, so 8080 and 8081 get separate
  // files.
  EXPECT_EQ(token_file_name(make_url(official)), "auth.dpapi");
  EXPECT_EQ(token_file_name(make_url(official + ":443/other/path")), "auth.dpapi");
  EXPECT_EQ(token_file_name(make_url("http://127.0.0.1:8080/v1")), "auth-" + sha256_hex("http://127.0.0.1:8080") + ".dpapi");
  EXPECT_NE(token_file_name(make_url("http://127.0.0.1:8081")), token_file_name(make_url("http://127.0.0.1:8080")));
  // The host is put in lower case and the default port dropped before hashing, so different
  // spellings of one origin share a file.
  EXPECT_EQ(token_file_name(make_url("https://Other.Test:443")), "auth-" + sha256_hex("https://other.test") + ".dpapi");
}

class TokenFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment.set("APPDATA", folder.path().string());
    environment.set("XDG_DATA_HOME", (folder.path() / "keys").string());
  }
  fs::path path() { return value_of(token_file_path(environment, base)); }
  // Puts a non-empty folder where the token file belongs: every file
  // operation on it fails, also for root, who ignores file modes.
  void block_the_file() {
    fs::create_directories(path() / "inside");
  }
  std::string read_error() {
    auto read = read_token_file(environment, secrets, base);
    return read ? "read" : error_of(read).user_text;
  }

  kelvra::testing::TemporaryFolder folder;
  // Must stay above secrets, whose initializer takes it: members are built in the order of
  // declaration.
  FakeEnvironment environment;
  platform::UserKeySecretStore secrets{environment};
  boost::urls::url base = make_url("https://127.0.0.1:9/");
};

TEST_F(TokenFileTest, StoresOnlyTheProtectedTokenPrivately) {
  // A missing file is no error: the read succeeds with an empty optional.
  EXPECT_FALSE(value_of(read_token_file(environment, secrets, base)).has_value());
  ASSERT_TRUE(store_token_file(environment, secrets, base, "refresh-1"));
  ASSERT_TRUE(store_token_file(environment, secrets, base, "refresh-2"));
  EXPECT_EQ(value_of(read_token_file(environment, secrets, base)), "refresh-2");

  const std::string on_disk = kelvra::testing::read_whole_file(path());
  EXPECT_EQ(on_disk.find("refresh-2"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(path().c_str(), &info), 0);
  // The mask removes the file type bits. What remains is read and write for the owner only, and
  // for the folder below also entry.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(path().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(std::distance(fs::directory_iterator(path().parent_path()), fs::directory_iterator()), 1)
      << "no temporary file stays";
}

TEST_F(TokenFileTest, TwoProgramsSavingAtOnceBothSucceed) {
  // Threads stand in for two programs: they share the data folder, and
  // even the process id.
  constexpr int saves = 100;
  std::vector<std::string> failures[2];
  std::thread savers[2];
  for (int which = 0; which < 2; ++which) {
    // which is copied because the loop changes it while the thread runs. Each thread then writes
    // only to its own list of failures, which needs no lock.
    savers[which] = std::thread([&, which] {
      for (int i = 0; i < saves; ++i) {
        const std::string token = "refresh-" + std::to_string(which) + "-" + std::to_string(i);
        if (Status saved = store_token_file(environment, secrets, base, token); !saved) {
          failures[which].push_back(error_of(saved).user_text);
        }
      }
    });
  }
  for (auto& saver : savers) saver.join();
  // The message, and with it front(), is evaluated only when the check fails, and then the list
  // has an entry.
  EXPECT_TRUE(failures[0].empty()) << failures[0].size() << " failed, first: " << failures[0].front();
  EXPECT_TRUE(failures[1].empty()) << failures[1].size() << " failed, first: " << failures[1].front();
  const auto last = value_of(read_token_file(environment, secrets, base));
  // Each thread saves in rising order, so whichever finished last, the file must hold one of the
  // two final tokens, number 99. Another value would mean that an older save replaced a newer one.
  EXPECT_TRUE(last == "refresh-0-99" || last == "refresh-1-99") << last.value_or("<none>");
  EXPECT_EQ(std::distance(fs::directory_iterator(path().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(TokenFileTest, DataFolderMustBeThisUsers) {
  ASSERT_TRUE(store_token_file(environment, secrets, base, "refresh"));
  const fs::path data = path().parent_path();
  // Opens the folder to everyone. The read alone has to bring it back to 0700, without a store in
  // between.
  fs::permissions(data, fs::perms::all);
  EXPECT_EQ(value_of(read_token_file(environment, secrets, base)), "refresh");
  struct stat info {};
  ASSERT_EQ(::stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "our own folder is narrowed";

  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  // Root can still open the file after this, so the refusal has to come from a check of the owner
  // and not from the file system.
  ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
  EXPECT_NE(read_error().find("belongs to another user"), std::string::npos) << read_error();
  const Status stored = store_token_file(environment, secrets, base, "refresh-2");
  ASSERT_FALSE(stored.ok());
  EXPECT_NE(stored.error().user_text.find("belongs to another user"), std::string::npos);
}

TEST_F(TokenFileTest, UnreadableContentIsReported) {
  // Not UTF-8 once opened.
  ASSERT_TRUE(create_private_folder(path().parent_path()));
  // Written without store_token_file, so the content is properly protected and opens without
  // error, but the bytes inside are not valid UTF-8.
  ASSERT_TRUE(replace_file(path(), path().string() + ".tmp", value_of(secrets.protect("\xFF\xFE")), TemporaryCreation::Reuse));
  EXPECT_EQ(read_error(), "账户令牌存储损坏");

  // A changed blob fails in the secret store, not as corrupt text.
  ASSERT_TRUE(store_token_file(environment, secrets, base, "refresh"));
  std::string blob = kelvra::testing::read_whole_file(path());
  // Flipping one bit guarantees that the byte differs from before, whatever its value was.
  blob.back() = static_cast<char>(blob.back() ^ 1);
  ASSERT_TRUE(replace_file(path(), path().string() + ".tmp", blob, TemporaryCreation::Reuse));
  const std::string tampered = read_error();
  EXPECT_NE(tampered, "read");
  EXPECT_NE(tampered, "账户令牌存储损坏");
}

TEST_F(TokenFileTest, DeletionAndFailures) {
  EXPECT_TRUE(delete_token_file(environment, base));  // nothing there
  ASSERT_TRUE(store_token_file(environment, secrets, base, "refresh"));
  EXPECT_TRUE(delete_token_file(environment, base));
  EXPECT_FALSE(fs::exists(path()));

  // The token file has just been deleted, so its path is free for the folder.
  block_the_file();
  EXPECT_NE(read_error(), "read");
  const Status stored = store_token_file(environment, secrets, base, "refresh");
  ASSERT_FALSE(stored.ok());
  EXPECT_FALSE(stored.error().user_text.empty());
  // A failed store must leave what it found in place.
  EXPECT_TRUE(fs::is_directory(path()));
  const Status deleted = delete_token_file(environment, base);
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().user_text, "无法清除安全存储中的登录状态，请重试退出登录");
  // The deletion must not clear a folder with its contents just to get rid of the name.
  EXPECT_TRUE(fs::exists(path() / "inside"));
}

}  // namespace
}  // namespace kelvra::app::account
