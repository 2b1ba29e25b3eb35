/*
 * Checks verify_driver_package, which compares a folder's files with a JSON manifest of file names
 * and SHA-256 digests and returns either the checked bytes or one error text. The fixture writes
 * its files in SetUp and builds the manifest from the same in-memory map, so a test can spoil the
 * folder and still hold the digests of the original contents. The later tests feed hand-written
 * manifests, then check the real package against the built-in one.
 */
#include "driver-setup/driver_package.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/digest.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::driver_setup {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, std::string_view bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // next check reads them. An existing file is truncated first.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Three files named in a manifest; "B.exe" sorts before both lower-case names.
class PackageFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : contents_) write(folder_.path() / name, bytes);
  }
  // Hashes contents_, not the files on disk, so a file changed after SetUp keeps its old digest
  // here. Names go in unescaped and must hold no quote or backslash. Only the opening brace makes
  // json.size() 1, so the comma starts with the second entry.
  std::string manifest() const {
    std::string json = "{";
    for (const auto& [name, bytes] : contents_) {
      // fmt: GCC 12 warns (-Wrestrict, falsely) about a literal put in
      // front of a temporary string.
      json += fmt::format("{}\"{}\":\"{}\"", json.size() > 1 ? "," : "", name, sha256_hex(bytes));
    }
    return json + "}";
  }
  // Folds success and failure into one string, so a single comparison covers both.
  std::string verify() const {
    auto verified = verify_driver_package(folder_.path(), manifest());
    return verified ? "ok" : error_of(verified).user_text;
  }

  testing::TemporaryFolder folder_;
  // The explicit length 3 keeps the leading NUL byte; built from the bare literal, the string
  // would be empty.
  std::map<std::string, std::string> contents_{{"readme.txt", "read me\n"}, {"kelvra-cable.conf", "rate=48000\n"},
                                               {"B.exe", std::string("\0\1\2", 3)}};
};

TEST_F(PackageFolder, ReturnsTheBytesItChecked) {
  auto verified = verify_driver_package(folder_.path(), manifest());
  ASSERT_TRUE(verified) << verified.error().user_text;
  EXPECT_EQ(verified->files.size(), 3u);
  EXPECT_EQ(verified->files.at("B.exe"), std::string("\0\1\2", 3));
  // Files the manifest does not name are never looked at.
  write(folder_.path() / "extra.bin", "x");
  fs::create_directory(folder_.path() / "sub");
  EXPECT_EQ(verify(), "ok");
}

TEST_F(PackageFolder, MissingFolderNamesTheFirstFileInByteOrder) {
  const std::string text = manifest();
  // All three files are missing here, and 'B' (0x42) comes before 'k' and 'r'.
  EXPECT_EQ(error_of(verify_driver_package(folder_.path() / "absent", text)).user_text,
            "missing bundled driver file B.exe");
}

TEST_F(PackageFolder, OneChangedByteFailsThatFile) {
  // The new text is 8 bytes long, as is the original, so the size cannot give the change away and
  // only the digest can.
  write(folder_.path() / "readme.txt", "read me!");
  EXPECT_EQ(verify(), "bundled driver integrity check failed: readme.txt");
}

// A sparse file costs no disk; reading it whole would take 8 GiB of memory.
TEST_F(PackageFolder, AnOversizedFileIsDamagedWithoutBeingRead) {
  // The operand is widened before the shift, because 8 << 30 is 2^33 and does not fit a 32-bit
  // int.
  fs::resize_file(folder_.path() / "readme.txt", std::uintmax_t{8} << 30);
  EXPECT_EQ(verify(), "bundled driver integrity check failed: readme.txt");
}

// The name decides which fault is reported, not its kind: the damaged kelvra-cable.conf comes
// before the missing readme.txt.
TEST_F(PackageFolder, TwoFaultsReportOnlyTheEarlierName) {
  const std::string text = manifest();
  fs::remove(folder_.path() / "readme.txt");
  write(folder_.path() / "kelvra-cable.conf", "rate=44100\n");
  EXPECT_EQ(error_of(verify_driver_package(folder_.path(), text)).user_text,
            "bundled driver integrity check failed: kelvra-cable.conf");
}

TEST_F(PackageFolder, FolderOrLinkInPlaceOfAFileIsMissing) {
  const std::string text = manifest();
  fs::remove(folder_.path() / "readme.txt");
  fs::create_directory(folder_.path() / "readme.txt");
  EXPECT_EQ(error_of(verify_driver_package(folder_.path(), text)).user_text, "missing bundled driver file readme.txt");
  // A link to a file with the right bytes is not the package's file.
  fs::remove(folder_.path() / "readme.txt");
  // These bytes match the digest of readme.txt, so following the link would pass the check.
  write(folder_.path() / "elsewhere", "read me\n");
  fs::create_symlink(folder_.path() / "elsewhere", folder_.path() / "readme.txt");
  EXPECT_EQ(error_of(verify_driver_package(folder_.path(), text)).user_text, "missing bundled driver file readme.txt");
}

TEST(DriverPackageManifest, RejectsBadNamesDigestsAndText) {
  testing::TemporaryFolder folder;
  write(folder.path() / "b", "b");
  fs::create_directory(folder.path() / "a");
  // a/b really exists with matching bytes, so the slash in the name is the only ground for
  // refusing it.
  write(folder.path() / "a" / "b", "b");
  const std::string digest = sha256_hex("b");
  std::string upper = digest;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string manifest;
    std::string error;
  } cases[] = {
      {R"({"a/b":")" + digest + "\"}", "invalid bundled file name"},
      {R"({"a\\b":")" + digest + "\"}", "invalid bundled file name"},
      {R"({"":")" + digest + "\"}", "invalid bundled file name"},
      {R"({"b":")" + upper + "\"}", "bundled driver integrity check failed: b"},
      {R"({"b":")" + digest + "\"}", "ok"},
  };
  for (const auto& c : cases) {
    auto verified = verify_driver_package(folder.path(), c.manifest);
    EXPECT_EQ(verified ? "ok" : error_of(verified).user_text, c.error) << c.manifest;
  }
  // In turn: a digest that is a number, text after the object, an array instead of an object, and
  // a missing closing brace. Only a non-empty error text is required, so the wording may change.
  for (const std::string_view bad : {R"({"b":1})", R"({"b":"x"} {})", "[]", R"({"b":"x")"}) {
    auto verified = verify_driver_package(folder.path(), bad);
    ASSERT_FALSE(verified) << bad;
    EXPECT_FALSE(verified.error().user_text.empty());
  }
}

TEST(DriverPackageManifest, BuiltInManifestMatchesTheShippedPackage) {
  auto verified = verify_driver_package(fs::path(KELVRA_SOURCE_DIR) / "drivers/vbcable");
  ASSERT_TRUE(verified) << verified.error().user_text;
  // The count and the two names together prove that the package holds exactly these files.
  EXPECT_EQ(verified->files.size(), 2u);
  EXPECT_TRUE(verified->files.contains("kelvra-cable.conf"));
  EXPECT_TRUE(verified->files.contains("readme.txt"));
}

}  // namespace
}  // namespace kelvra::driver_setup
