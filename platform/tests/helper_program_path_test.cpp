#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/running_program.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;

TEST(HelperProgramPath, BesideTheProgramFirstThenTheInstalledFolder) {
  std::string pattern = (fs::temp_directory_path() / "kelvra-helper-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const fs::path program = root / "bin" / "kelvra";
  const fs::path beside = root / "bin" / "kelvra-driver-setup";
  const fs::path installed = (root / "bin" / KELVRA_INSTALLED_HELPER_FOLDER / "kelvra-driver-setup").lexically_normal();
  fs::create_directories(program.parent_path());
  fs::create_directories(installed.parent_path());

  // Neither: the one beside, so the failure to start names it.
  EXPECT_EQ(helper_program_path(program, "kelvra-driver-setup"), beside);
  // A folder of that name is no program.
  fs::create_directory(installed);
  EXPECT_EQ(helper_program_path(program, "kelvra-driver-setup"), beside);
  fs::remove(installed);
  std::ofstream(installed) << "#";
  EXPECT_EQ(helper_program_path(program, "kelvra-driver-setup"), installed);
  EXPECT_EQ(installed.parent_path().filename(), "kelvra");
  // A build folder: beside wins.
  std::ofstream(beside) << "#";
  EXPECT_EQ(helper_program_path(program, "kelvra-driver-setup"), beside);
  fs::remove_all(root);
}

}  // namespace
}  // namespace kelvra::platform
