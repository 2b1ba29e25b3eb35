#pragma once

// The display tests run once in each locale users start the program in:
// fonts and their fallbacks follow the locale, and with them the widths
// the window's layout measures (a binding loop showed only in Chinese).
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/temporary_folder.h"

extern char** environ;

namespace kelvra::ui::display_testing {

struct TestLocale {
  const char* name;     // as LANG takes it
  const char* source;   // localedef's input
  const char* charmap;  // localedef's character map
};

inline constexpr TestLocale test_locales[] = {{"zh_CN.UTF-8", "zh_CN", "UTF-8"}, {"en_US.UTF-8", "en_US", "UTF-8"}};

// The variable that tells a run which locale it is in.
inline constexpr const char* test_locale_variable = "KELVRA_DISPLAY_TEST_LOCALE";

inline bool locale_exists(const char* name) {
  locale_t probe = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (probe == static_cast<locale_t>(nullptr)) return false;
  freelocale(probe);
  return true;
}

inline int run_and_wait(std::vector<std::string> arguments, const std::vector<std::string>& extra_environment) {
  std::vector<std::string> environment(extra_environment);
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return 127;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Where the test locales are missing from the system (a fresh machine
// generates none), they are compiled into `folder` from the locales
// package's sources; the folder to give as LOCPATH then, nothing when the
// system has them all. Exits when one cannot be made.
inline std::optional<std::string> compile_missing_locales(const std::filesystem::path& folder) {
  bool all_there = true;
  for (const TestLocale& wanted : test_locales) all_there = all_there && locale_exists(wanted.name);
  if (all_there) return std::nullopt;
  // LOCPATH hides the system's archive: every locale goes in the folder.
  for (const TestLocale& wanted : test_locales) {
    (void)run_and_wait({"localedef", "-i", wanted.source, "-f", wanted.charmap, (folder / wanted.name).string()}, {});
  }
  setenv("LOCPATH", folder.c_str(), 1);
  for (const TestLocale& wanted : test_locales) {
    if (!locale_exists(wanted.name)) {
      std::fprintf(stderr, "cannot make the locale %s (localedef from the locales package)\n", wanted.name);
      std::exit(1);
    }
  }
  return folder.string();
}

// Runs this test program again once in each test locale (LANG and LC_ALL
// set, the locales compiled where missing), with the same arguments; fails
// when a run fails.
inline int run_in_each_locale(int argc, char** argv) {
  kelvra::testing::TemporaryFolder folder("kelvra-locales");
  const std::optional<std::string> compiled = compile_missing_locales(folder.path());
  std::vector<std::string> arguments{"/proc/self/exe"};
  for (int at = 1; at < argc; ++at) arguments.emplace_back(argv[at]);
  int failed = 0;
  for (const TestLocale& locale : test_locales) {
    std::printf("[ locale   ] %s\n", locale.name);
    std::fflush(stdout);
    std::vector<std::string> environment{std::string(test_locale_variable) + "=" + locale.name,
                                         std::string("LANG=") + locale.name, std::string("LC_ALL=") + locale.name};
    if (compiled) environment.push_back("LOCPATH=" + *compiled);
    const int status = run_and_wait(arguments, environment);
    if (status != 0) {
      std::printf("[ locale   ] %s failed with %d\n", locale.name, status);
      failed = 1;
    }
  }
  return failed;
}

}  // namespace kelvra::ui::display_testing
