/*
 * Checks where the audio host program is looked for, using a temporary folder tree shaped like a
 * build folder with a "deps" folder inside. The first test builds up files and variables step by
 * step, so each expectation depends on the state left by the ones before it; the second asks for
 * the path of the running test itself.
 */
#include "audio-routing/audio_host_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kelvra::audio_routing {
namespace {

namespace fs = std::filesystem;

class AudioHostPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so the pattern has to be a modifiable
    // string.
    std::string pattern = (fs::temp_directory_path() / "kelvra-host-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "app" / "deps");
  }
  void TearDown() override { fs::remove_all(root); }

  // Makes a plain file without setting any execute permission; for the lookup it is enough that
  // the file exists.
  static void touch(const fs::path& path) { std::ofstream(path) << "#"; }

  fs::path root;
  FakeEnvironment environment;
};

TEST_F(AudioHostPath, Rules) {
  const fs::path program = root / "app" / "kelvra";
  const fs::path in_deps = root / "app" / "deps" / "kelvra";
  const fs::path beside = root / "app" / "kelvra-audio-host";
  const fs::path beside_deps = root / "app" / "deps" / "kelvra-audio-host";

  // Nothing exists: the candidate beside the program all the same.
  EXPECT_EQ(audio_host_path(environment, program), beside);
  EXPECT_EQ(audio_host_path(environment, in_deps), beside_deps);
  // Without a known program path there is no folder to look in, and the result is an empty path.
  EXPECT_EQ(audio_host_path(environment, std::nullopt), fs::path());

  // From "deps", one folder up only when there is none beside.
  touch(beside);
  EXPECT_EQ(audio_host_path(environment, in_deps), beside);
  // Now both candidates exist, and the one in "deps" beside the program goes before the one a
  // folder up.
  touch(beside_deps);
  EXPECT_EQ(audio_host_path(environment, in_deps), beside_deps);
  // A folder by that name is not the program.
  fs::remove(beside_deps);
  fs::create_directory(beside_deps);
  EXPECT_EQ(audio_host_path(environment, in_deps), beside);

  // The variable wins, even when empty.
  environment.set("KELVRA_AUDIO_HOST", "/opt/host");
  EXPECT_EQ(audio_host_path(environment, program), fs::path("/opt/host"));
  // A variable set to nothing still counts as set: the result is an empty path, although the file
  // beside the program exists.
  environment.set("KELVRA_AUDIO_HOST", "");
  EXPECT_EQ(audio_host_path(environment, program), fs::path());
}

TEST(AudioHostPathOfThisProcess, LooksBesideTheRunningTest) {
  // The variable would override the lookup beside the program, which is what this test is about.
  if (std::getenv("KELVRA_AUDIO_HOST") != nullptr) GTEST_SKIP() << "KELVRA_AUDIO_HOST is set";
  const fs::path path = audio_host_path();
  EXPECT_EQ(path.filename(), "kelvra-audio-host");
  EXPECT_TRUE(fs::exists(path.parent_path() / "audio_routing_tests")) << path;
}

}  // namespace
}  // namespace kelvra::audio_routing
