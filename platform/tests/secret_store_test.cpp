/*
 * Checks that secrets survive a round trip through a store and that damaged blobs, foreign blobs
 * and unfit keys are refused. One parameterized contract runs against both the Linux store and the
 * fake, so that tests built on the fake rely on behaviour the real one shares. The rest covers
 * what only the Linux store has: a key file on disk, with its place, modes, owner and leftover
 * temporary files. In these tests the first protect creates the key, so they call it before
 * tampering with the file.
 */
#include "platform/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/fake/fake_secret_store.h"
#include "platform/linux/user_key_secret_store.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;

// One contract, run against the Linux store (in a temporary XDG_DATA_HOME)
// and the fake.
struct Subject {
  // Owns the store, while lose_key reaches around its interface, which has no call for losing a
  // key.
  std::unique_ptr<SecretStore> store;
  // Makes the key go missing.
  std::function<void()> lose_key;
};

class SecretStoreContract : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string_view(GetParam()) == "linux") {
      environment_.set("XDG_DATA_HOME", (folder_.path() / "data").string());
      auto store = std::make_unique<UserKeySecretStore>(environment_);
      // The path is read before the store is moved away below, and the lambda keeps its own copy.
      const fs::path key = value_of(store->key_path());
      subject_ = {std::move(store), [key] { fs::remove(key); }};
    } else {
      auto store = std::make_unique<FakeSecretStore>();
      // The raw pointer stays valid after the move, because moving a unique_ptr hands over the
      // object without relocating it. It may be used only while subject_ owns the store.
      FakeSecretStore* fake = store.get();
      subject_ = {std::move(store), [fake] { fake->lose_key(); }};
    }
  }

  SecretStore& store() { return *subject_.store; }

  // Members are destroyed in reverse order, so the store goes first, then the environment it was
  // built with, and the folder holding its key last.
  testing::TemporaryFolder folder_;
  FakeEnvironment environment_;
  Subject subject_;
};

TEST_P(SecretStoreContract, RoundTripsAnyBytesAndNeverShowsThemInTheBlob) {
  const std::string canary = "sk-canary-0123456789";
  // The explicit length 10 is needed because the text starts with a NUL byte; without it the
  // string would be empty.
  for (const std::string& plain : {std::string(), canary, std::string("\0\xff\x01 binary", 10)}) {
    auto blob = store().protect(plain);
    ASSERT_TRUE(blob.ok()) << blob.error().user_text;
    EXPECT_EQ(blob->substr(0, 4), "KVP1");
    // A blob is 32 bytes longer than its plain text: the empty string gives 32, the 20 byte canary
    // 52.
    EXPECT_EQ(blob->size(), 4 + 12 + plain.size() + 16);
    // Searching for an empty string succeeds at position 0, so the check would fail for the empty
    // plain text.
    if (!plain.empty()) {
      EXPECT_EQ(blob->find(plain), std::string::npos);
    }
    auto back = store().unprotect(*blob);
    ASSERT_TRUE(back.ok()) << back.error().user_text;
    EXPECT_EQ(*back, plain);
  }
  // A fresh nonce every time.
  EXPECT_NE(value_of(store().protect(canary)), value_of(store().protect(canary)));
}

TEST_P(SecretStoreContract, ChangedTruncatedOrForeignBlobsAreRefused) {
  // Nine bytes of plain text make a blob of 41 bytes.
  const std::string blob = value_of(store().protect("sk-canary"));
  std::vector<std::pair<std::string, std::string>> bad = {
      {"empty", ""},
      {"plain text", "doubao = \"sk-canary\"\n"},
      {"truncated", blob.substr(0, blob.size() - 1)},
      {"header only", blob.substr(0, 16)},
      {"other magic", "KVP2" + blob.substr(4)},
  };
  // Starts behind the four magic bytes and samples offsets 4, 11, 18, 25, 32 and 39, so changes
  // near the front, in the middle and near the end must all be noticed.
  for (std::size_t i = 4; i < blob.size(); i += 7) {
    std::string flipped = blob;
    flipped[i] = static_cast<char>(flipped[i] ^ 0x01);
    bad.emplace_back("bit flipped at " + std::to_string(i), flipped);
  }
  // Its blob is well formed but was made by a separate store, so only the key can tell it apart.
  FakeSecretStore other_user;
  bad.emplace_back("another user's", value_of(other_user.protect("sk-canary")));
  for (const auto& [name, input] : bad) {
    SCOPED_TRACE(name);
    auto plain = store().unprotect(input);
    ASSERT_FALSE(plain.ok());
    EXPECT_EQ(plain.error().kind, ErrorKind::Io);
    // The refusal may reach a user or a log, so it must not quote the secret.
    EXPECT_EQ(plain.error().user_text.find("sk-canary"), std::string::npos);
  }
}

TEST_P(SecretStoreContract, MissingKeyIsAnErrorNotPlainText) {
  // The blob is made while the key still exists, so the failure below can come only from the loss.
  const std::string blob = value_of(store().protect("sk-canary"));
  subject_.lose_key();
  auto plain = store().unprotect(blob);
  ASSERT_FALSE(plain.ok());
  EXPECT_EQ(plain.error().kind, ErrorKind::Io);
}

// The lambda names the runs after their parameter; by default gtest would number them.
INSTANTIATE_TEST_SUITE_P(Stores, SecretStoreContract, ::testing::Values("linux", "fake"),
                         [](const auto& info) { return std::string(info.param); });

class UserKeySecretStoreTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_;
};

TEST_F(UserKeySecretStoreTest, KeyIsCreatedOnFirstProtectWithPrivateModesAndReused) {
  FakeEnvironment environment{{"HOME", folder_.path().string()}};
  UserKeySecretStore store(environment);
  const fs::path key = folder_.path() / ".local" / "share" / "kelvra-keys" / "user.key";
  EXPECT_EQ(value_of(store.key_path()), key);
  // The blob has the right magic and 32 bytes, the length of an empty secret's blob, so its size
  // alone is no reason to refuse it.
  EXPECT_FALSE(store.unprotect(std::string("KVP1") + std::string(28, 'x')).ok());
  EXPECT_FALSE(fs::exists(key)) << "unprotect must not create a key";

  const std::string blob = value_of(store.protect("secret"));
  struct stat info {};
  ASSERT_EQ(::stat(key.c_str(), &info), 0);
  // st_mode also holds the file type, hence the mask before comparing permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  ASSERT_EQ(::stat(key.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The folder must hold one entry, the key itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(key.parent_path()), fs::directory_iterator()), 1)
      << "no temporary key file stays";

  // A second store of the same user opens it: the key is on disk, not in memory.
  EXPECT_EQ(value_of(UserKeySecretStore(environment).unprotect(blob)), "secret");
  // XDG_DATA_HOME wins over HOME.
  FakeEnvironment other{{"HOME", folder_.path().string()}, {"XDG_DATA_HOME", (folder_.path() / "x").string()}};
  // That folder has no key yet, and falling back to the one under HOME would wrongly open the
  // blob.
  EXPECT_FALSE(UserKeySecretStore(other).unprotect(blob).ok());
  // A relative XDG_DATA_HOME is ignored, and a relative XDG_RUNTIME_DIR
  // names no session bus: the key under HOME still opens it.
  FakeEnvironment relative{{"HOME", folder_.path().string()}, {"XDG_DATA_HOME", "x"}, {"XDG_RUNTIME_DIR", "."}};
  EXPECT_EQ(value_of(UserKeySecretStore(relative).key_path()), key);
  EXPECT_EQ(value_of(UserKeySecretStore(relative).unprotect(blob)), "secret");
}

TEST_F(UserKeySecretStoreTest, DamagedKeyFileOrNoHomeIsAnError) {
  FakeEnvironment environment{{"XDG_DATA_HOME", folder_.path().string()}};
  UserKeySecretStore store(environment);
  const std::string blob = value_of(store.protect("secret"));
  // The temporary stream is flushed and closed at the end of this statement, so the store reads 5
  // bytes where it expects a 32 byte key.
  std::ofstream(value_of(store.key_path()), std::ios::binary | std::ios::trunc) << "short";
  EXPECT_FALSE(store.unprotect(blob).ok());
  EXPECT_FALSE(store.protect("x").ok()) << "a damaged key is not silently replaced";

  // With neither HOME nor XDG_DATA_HOME there is no place for a key, and protect has to fail
  // instead of inventing one.
  const FakeEnvironment empty;
  EXPECT_FALSE(UserKeySecretStore(empty).protect("x").ok());
}

TEST_F(UserKeySecretStoreTest, KeyOthersCouldPlantOrReadIsRefused) {
  struct Row {
    const char* name;
    bool needs_root;  // to hand a file to another user
    // Spoils a key that already exists, together with its folder, at the given path.
    std::function<void(const fs::path& key)> plant;
    const char* refusal;
  };
  constexpr uid_t nobody = 65534;
  // The expected modes follow from the 0600 the key is created with: adding group read (040) gives
  // 640. The file behind the link has 32 bytes and mode 0600, so the link itself is the one thing
  // left to refuse.
  const Row rows[] = {
      {"link at the key path", false,
       [](const fs::path& key) {
         const fs::path planted = key.parent_path().parent_path() / "planted.key";
         std::ofstream(planted, std::ios::binary) << std::string(32, 'k');
         fs::permissions(planted, fs::perms::owner_read | fs::perms::owner_write);
         fs::remove(key);
         fs::create_symlink(planted, key);
       },
       "is a symbolic link"},
      {"key open to others", false, [](const fs::path& key) { ::chmod(key.c_str(), 0666); },
       "is open to other users (mode 666)"},
      {"key readable by the group", false,
       [](const fs::path& key) { fs::permissions(key, fs::perms::group_read, fs::perm_options::add); },
       "is open to other users (mode 640)"},
      {"key of another user", true, [&](const fs::path& key) { ASSERT_EQ(::chown(key.c_str(), nobody, nobody), 0); },
       "belongs to another user"},
      {"folder of another user", true,
       [&](const fs::path& key) { ASSERT_EQ(::chown(key.parent_path().c_str(), nobody, nobody), 0); },
       "belongs to another user"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only root may give a file to another user, so these rows are skipped, with a note in the
    // output, instead of failing.
    if (row.needs_root && ::geteuid() != 0) {
      std::cout << "skipped without root: " << row.name << "\n";
      continue;
    }
    // A fresh home per row keeps one row's damage out of the next.
    testing::TemporaryFolder home;
    FakeEnvironment environment{{"XDG_DATA_HOME", home.path().string()}};
    UserKeySecretStore store(environment);
    const std::string blob = value_of(store.protect("secret"));
    row.plant(value_of(store.key_path()));
    // Both directions must refuse: reading with a planted key, and writing new secrets under it.
    for (const auto& outcome : {store.unprotect(blob), store.protect("x")}) {
      // An outcome that succeeded has no error to look at, so the failure is recorded and the text
      // check skipped.
      if (outcome.ok()) {
        ADD_FAILURE() << "the key was used";
        continue;
      }
      EXPECT_NE(error_of(outcome).user_text.find(row.refusal), std::string::npos) << error_of(outcome).user_text;
    }
  }
}

TEST_F(UserKeySecretStoreTest, OwnWideFolderIsNarrowedAndAbandonedTemporaryKeysGo) {
  FakeEnvironment environment{{"XDG_DATA_HOME", folder_.path().string()}};
  UserKeySecretStore store(environment);
  const std::string blob = value_of(store.protect("secret"));
  const fs::path keys = value_of(store.key_path()).parent_path();
  // Opens the folder to everybody (0777); being the user's own, it is to be repaired and not
  // refused.
  fs::permissions(keys, fs::perms::all);

  // One key file of a first save whose process died before linking it, one
  // of a save still running (ours).
  const pid_t ended = ::fork();
  // _exit ends the child without running exit handlers or flushing the output buffers it shares by
  // copy with the test.
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  // Once reaped, the id belongs to no process, which is what marks the first temporary file as
  // abandoned.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const fs::path abandoned = keys / ("user." + std::to_string(ended) + ".0123abcd.tmp");
  // This name carries the id of the living test process, so cleaning up must leave the file alone.
  const fs::path running = keys / ("user." + std::to_string(::getpid()) + ".4567ef.tmp");
  std::ofstream(abandoned) << std::string(32, 'k');
  std::ofstream(running) << std::string(32, 'k');

  // The mode is checked right after this call, so unprotect on its own has to narrow the folder.
  EXPECT_EQ(value_of(store.unprotect(blob)), "secret");
  struct stat info {};
  ASSERT_EQ(::stat(keys.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(store.protect("again").ok());
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(running));
}

}  // namespace
}  // namespace kelvra::platform
