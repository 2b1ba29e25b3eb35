// The setup program as the login entry runs it, against a daemon of the
// test's own that restarts as a login's would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/linux/cable_autostart.h"
#include "app/store/settings_store.h"
#include "platform/linux/pulse_client.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"

namespace kelvra::driver_setup {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;

// Sets an environment variable for the test's children, then restores it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* previous = std::getenv(name)) previous_ = previous;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

struct CableCount {
  int speak = 0;   // sinks with the speak cable's hardware id
  int listen = 0;  // the Hi-Fi Cable's
  int capture_ends = 0;  // remap sources of either
};

// A login of the test's own: data folder, configuration and runtime folders,
// and a sound server without cables.
class LoginRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(daemon_.running()) << daemon_.log();
    fs::create_directories(folder_.path() / "runtime");
    ::chmod((folder_.path() / "runtime").c_str(), 0700);
  }

  void flag(bool virtual_installed, bool hifi_installed) {
    app::store::SettingsStore store(environment_);
    app::store::Settings settings = store.load_settings();
    settings.virtual_cable_installed = virtual_installed;
    settings.hifi_cable_installed = hifi_installed;
    ASSERT_TRUE(store.save_settings(settings));
  }

  CableCount cables() const {
    auto state = server_.read_state();
    EXPECT_TRUE(state) << state.error().user_text;
    CableCount count;
    if (!state) return count;
    for (const auto& sink : state->sinks) {
      const auto id = sink.properties.find("kelvra.cable.hwid");
      if (id == sink.properties.end()) continue;
      count.speak += id->second == "VBAudioVACWDM";
      count.listen += id->second == "VBAudioHFVAIO";
    }
    for (const auto& source : state->sources) {
      count.capture_ends += !source.monitor_of_sink && source.properties.contains("kelvra.cable.hwid");
    }
    return count;
  }

  std::size_t modules() const {
    auto state = server_.read_state();
    return state ? state->modules.size() : 0;
  }

  static ProgramResult at_login() {
    return testing::run_program({KELVRA_DRIVER_SETUP_PROGRAM, std::string(platform::cable_autostart_option)});
  }

  kelvra::testing::TemporaryFolder folder_;
  testing::PrivatePulseDaemon daemon_{{.cables = false}};
  testing::ScopedPulseServer scoped_{daemon_.server()};
  ScopedVariable data_{"APPDATA", folder_.path().string()};
  ScopedVariable config_{"XDG_CONFIG_HOME", (folder_.path() / "config").string()};
  ScopedVariable runtime_{"XDG_RUNTIME_DIR", (folder_.path() / "runtime").string()};
  FakeEnvironment environment_{{"APPDATA", folder_.path().string()}, {"XDG_CONFIG_HOME", (folder_.path() / "config").string()}};
  platform::PulseClient server_{daemon_.server(), std::chrono::seconds(30)};
};

// Without the lock across programs, both find the cables missing after
// each restart and both load them: PipeWire keeps two sinks of one name.
TEST_F(LoginRestore, TwoMakersLeaveOneOfEachCableThroughTenServerRestarts) {
  flag(true, true);
  for (int restart = 1; restart <= 10; ++restart) {
    ASSERT_TRUE(daemon_.start()) << daemon_.log();
    ProgramResult first;
    std::thread beside([&] { first = at_login(); });
    const ProgramResult second = at_login();
    beside.join();
    ASSERT_EQ(first.exit_code, 0) << first.err;
    ASSERT_EQ(second.exit_code, 0) << second.err;
    const CableCount count = cables();
    ASSERT_EQ(count.speak, 1) << "restart " << restart;
    ASSERT_EQ(count.listen, 1) << "restart " << restart;
    ASSERT_EQ(count.capture_ends, 2) << "restart " << restart;
  }
}

TEST_F(LoginRestore, TheEntrysCommandMakesTheFlaggedCablesOnlyAndGoesWithTheFlags) {
  flag(true, false);
  const platform::CableAutostart autostart{.entry = *platform::cable_autostart_entry_path(environment_),
                                             .setup_program = KELVRA_DRIVER_SETUP_PROGRAM};
  ASSERT_TRUE(platform::keep_cable_autostart(autostart, true, false));
  std::ifstream entry(autostart.entry);
  const std::string text((std::istreambuf_iterator<char>(entry)), {});
  EXPECT_NE(text.find("\nExec=\"" KELVRA_DRIVER_SETUP_PROGRAM "\" --at-login\n"), std::string::npos) << text;

  const std::size_t before = modules();
  const ProgramResult made = at_login();
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const CableCount count = cables();
  EXPECT_EQ(count.speak, 1);
  EXPECT_EQ(count.listen, 0);
  EXPECT_EQ(modules(), before + 2);  // the null sink and its remap source, nothing else
  // At the next login with the cable there, nothing changes.
  ASSERT_EQ(at_login().exit_code, 0);
  EXPECT_EQ(modules(), before + 2);

  flag(false, false);
  ASSERT_TRUE(daemon_.start()) << daemon_.log();
  const std::size_t fresh = modules();
  const ProgramResult unflagged = at_login();
  EXPECT_EQ(unflagged.exit_code, 0) << unflagged.err;
  EXPECT_FALSE(fs::exists(autostart.entry));
  EXPECT_EQ(modules(), fresh);
}

}  // namespace
}  // namespace kelvra::driver_setup
