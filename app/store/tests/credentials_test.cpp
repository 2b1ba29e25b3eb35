/*
 * Checks credentials from their TOML text up to the protected file on disk. The document tests
 * convert text alone and make sure that errors do not repeat key values. The fixture tests save
 * and load through a secret store below a temporary folder, which they reach by way of APPDATA.
 * Most use a fake store; the canary test uses the real user-key store to search the written files
 * for the key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "app/store/credentials_document.h"
#include "app/store/credentials_store.h"
#include "platform/fake/fake_secret_store.h"
#include "platform/linux/user_key_secret_store.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::store {
namespace {

namespace fs = std::filesystem;

using testing::read_whole_file;

// Each row is read, compared, written and read again, so the written form is checked both for its
// exact text and for losing nothing.
TEST(CredentialsDocument, ReadsAndWritesTheFourKeys) {
  struct Row {
    const char* name;
    const char* text;
    Credentials expected;
    const char* written;
  };
  // An absent key and an empty one are different: an empty record writes no line, while an empty
  // `doubao` writes `doubao = ""` and reads back as set. The "all four" row gives its input in
  // reverse to show that the output follows declared order.
  const Row rows[] = {
      {"empty", "", {}, ""},
      {"only qwen", "qwen = \"sk-q\"\n", {.qwen = "sk-q"}, "qwen = \"sk-q\"\n"},
      {"empty string kept", "doubao = ''\n", {.doubao = ""}, "doubao = \"\"\n"},
      {"declared order, unknown keys dropped",
       "qwen = \"q\"\nother = 5\n[table]\nx = 1\n",
       {.qwen = "q"},
       "qwen = \"q\"\n"},
      {"all four", "openai = 'o'\ngemini = \"g\"\ndoubao = \"d\"\nqwen = \"q\"",
       {"d", "g", "o", "q"}, "doubao = \"d\"\ngemini = \"g\"\nopenai = \"o\"\nqwen = \"q\"\n"},
      {"quote and backslash", "gemini = 'a\"b\\c'", {.gemini = "a\"b\\c"}, "gemini = \"a\\\"b\\\\c\"\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto read_back = read_credentials_document(row.text);
    ASSERT_TRUE(read_back.ok()) << read_back.error().user_text;
    EXPECT_EQ(*read_back, row.expected);
    EXPECT_EQ(write_credentials_document(*read_back), row.written);
    EXPECT_EQ(value_of(read_credentials_document(row.written)), row.expected);
  }
}

TEST(CredentialsDocument, ErrorsNameTheKeyAndPositionButNeverQuoteTheText) {
  struct Row {
    const char* name;
    const char* text;
    const char* names;
  };
  // In the first row the 5 is the tenth character of `gemini = 5`, hence column 10. The valid
  // secret on the line before it would reveal an error text that quotes more than the failing
  // line.
  const Row rows[] = {
      {"number", "doubao = \"sk-secret-1\"\ngemini = 5\n", "`gemini` must be a string (line 2, column 10)"},
      {"unterminated", "doubao = \"sk-secret-1\n", "line 1"},
      {"repeated key", "qwen = \"sk-secret-1\"\nqwen = \"sk-secret-2\"\n", "line 2"},
      {"not a key line", "sk-secret-1\n", "line 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto credentials = read_credentials_document(row.text);
    ASSERT_FALSE(credentials.ok());
    const Error& error = credentials.error();
    EXPECT_EQ(error.kind, ErrorKind::InvalidInput);
    EXPECT_NE(error.user_text.find(row.names), std::string::npos) << error.user_text;
    // Each secret in the rows starts with "sk-", so one search over both error texts finds a leak
    // of even the beginning of a key.
    EXPECT_EQ((error.user_text + error.detail).find("sk-"), std::string::npos) << error.user_text;
  }
}

// Each test gets a fresh fixture, and with it its own folder, environment and secret store. Save
// and load within a test must share `secrets_`, because a blob made by another store does not
// open.
class CredentialsStore : public ::testing::Test {
 protected:
  void SetUp() override { environment_.set("APPDATA", folder_.path().string()); }
  fs::path data() const { return folder_.path() / "Kelvra"; }
  fs::path file() const { return data() / "credentials.dpapi"; }

  testing::TemporaryFolder folder_{"kelvra-credentials"};
  FakeEnvironment environment_;
  platform::FakeSecretStore secrets_;
};

TEST_F(CredentialsStore, MissingFileGivesNoKeysAndCreatesNothing) {
  EXPECT_EQ(value_of(load_credentials(environment_, secrets_)), Credentials{});
  // Loading must not create the data folder as a side effect.
  EXPECT_FALSE(fs::exists(data()));
}

TEST_F(CredentialsStore, SaveCreatesPrivateFilesAndLoadsBack) {
  const Credentials saved{.doubao = "d-key", .qwen = ""};
  ASSERT_TRUE(save_credentials(saved, environment_, secrets_).ok());
  struct stat info {};
  ASSERT_EQ(::stat(data().c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A single entry means that the temporary file was renamed or removed and did not stay beside
  // the credentials.
  EXPECT_EQ(std::distance(fs::directory_iterator(data()), fs::directory_iterator()), 1) << "no temporary file";
  EXPECT_EQ(value_of(load_credentials(environment_, secrets_)), saved);

  // Saving an empty record replaces the stored keys; nothing is merged from the earlier file.
  ASSERT_TRUE(save_credentials(Credentials{}, environment_, secrets_).ok());
  EXPECT_EQ(value_of(load_credentials(environment_, secrets_)), Credentials{});
}

TEST_F(CredentialsStore, CanaryKeyIsNeverOnDiskInTheClear) {
  // The real store, with its key folder outside the data folder.
  environment_.set("XDG_DATA_HOME", (folder_.path() / "share").string());
  // Built only after XDG_DATA_HOME is set. Its key folder lies in the temporary folder too, so the
  // scan below also covers the files it writes.
  platform::UserKeySecretStore secrets(environment_);
  const std::string canary = "sk-CANARY-7d1f0c";
  ASSERT_TRUE(save_credentials({.openai = canary}, environment_, secrets).ok());
  // The second save goes over an existing file, so the scan would also find plain text left behind
  // by a replacement.
  ASSERT_TRUE(save_credentials({.openai = canary, .qwen = canary}, environment_, secrets).ok());
  EXPECT_EQ(value_of(load_credentials(environment_, secrets)).qwen, canary);
  for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(read_whole_file(entry.path()).find(canary), std::string::npos) << entry.path();
  }
}

TEST_F(CredentialsStore, FilesThatDoNotOpenAreErrorsNeverPlainText) {
  // This save also creates the data folder, which the direct writes below need.
  ASSERT_TRUE(save_credentials({.gemini = "sk-secret"}, environment_, secrets_).ok());
  const std::string blob = read_whole_file(file());
  platform::FakeSecretStore other_user;
  struct Row {
    const char* name;
    std::string bytes;
  };
  // The first four rows are bytes that this store cannot open, among them readable TOML, which
  // must not be accepted as a fallback. The tampered row flips the lowest bit of the last byte and
  // keeps the length. The last two rows open properly and fail only when the document inside is
  // read.
  const Row rows[] = {
      {"zero bytes", ""},
      {"plain TOML", "gemini = \"sk-secret\"\n"},
      {"tampered", blob.substr(0, blob.size() - 1) + static_cast<char>(blob.back() ^ 1)},
      {"another user's", value_of(other_user.protect("gemini = \"x\""))},
      {"not UTF-8 inside", value_of(secrets_.protect("gemini = \"\xff\""))},
      {"wrong type inside", value_of(secrets_.protect("gemini = 5"))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << row.bytes;
    auto credentials = load_credentials(environment_, secrets_);
    ASSERT_FALSE(credentials.ok());
    EXPECT_EQ(credentials.error().user_text.find("sk-secret"), std::string::npos);
  }
  // With a folder under the file's name, the load has to report an error; an empty record would
  // look as if no keys had been saved.
  fs::remove(file());
  fs::create_directory(file());
  EXPECT_FALSE(load_credentials(environment_, secrets_).ok()) << "a folder is not a missing file";
}

TEST_F(CredentialsStore, TemporaryNamesAreExclusiveAndAFailedWriteKeepsTheOldFile) {
  // A fixed time makes the temporary name predictable: it is formed from the process id and this
  // nanosecond count.
  const ManualClock clock(std::chrono::system_clock::time_point(std::chrono::nanoseconds(1'781'234'567'890'123'456)));
  ASSERT_TRUE(save_credentials({.doubao = "old"}, environment_, secrets_, clock).ok());
  const fs::path temporary = data() / ("credentials." + std::to_string(::getpid()) + ".1781234567890123456.tmp");
  // The first save has already moved its temporary file away, so the name is free to be taken
  // here. The next save with the same clock must then fail and leave both this file and the old
  // credentials as they were.
  std::ofstream(temporary) << "someone else's";
  auto status = save_credentials({.doubao = "new"}, environment_, secrets_, clock);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, ErrorKind::Io);
  EXPECT_EQ(read_whole_file(temporary), "someone else's");
  EXPECT_EQ(value_of(load_credentials(environment_, secrets_)).doubao, "old");

  // Without its key the store cannot protect the text, and the save must fail instead of writing
  // it unprotected. The fixed clock is not passed this time, so the occupied name is not what
  // makes it fail.
  secrets_.lose_key();
  EXPECT_FALSE(save_credentials({.doubao = "new"}, environment_, secrets_).ok());
}

}  // namespace
}  // namespace kelvra::app::store
