/*
 * Runs the built setup program, and in some tests install_vb_cable directly, against a private
 * sound daemon. The tests compare exit codes and error text, then read the server's state to see
 * which devices exist. Module counts taken before and after a run show that nothing was loaded or
 * left behind. Cables are recognised by their hardware id property where their names may differ.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "driver-setup/driver_package.h"
#include "driver-setup/driver_setup.h"
#include "driver-setup/vb_cable_install.h"
#include "platform/linux/pulse_client.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::driver_setup {
namespace {

namespace fs = std::filesystem;
using platform::PulseClient;
using platform::PulseServerState;
using testing::ProgramResult;

// The pointer leads into `state`, which must outlive it. A temporary state serves only for a null
// check within the same expression.
const platform::PulseSink* sink_named(const PulseServerState& state, std::string_view name) {
  for (const auto& sink : state.sinks) {
    if (sink.name == name) return &sink;
  }
  return nullptr;
}

const platform::PulseSource* source_named(const PulseServerState& state, std::string_view name) {
  for (const auto& source : state.sources) {
    if (source.name == name) return &source;
  }
  return nullptr;
}

// A missing key reads as an empty string, so a comparison with the expected value fails instead of
// crashing.
std::string property(const platform::PulseProperties& properties, std::string_view key) {
  const auto found = properties.find(key);
  return found == properties.end() ? "" : found->second;
}

// A daemon of the test's own without cables, and this process's clients
// (and so the program's) pointed at it.
class DriverSetupProgram : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running against a daemon that is not there.
  void SetUp() override { ASSERT_TRUE(daemon_.running()) << daemon_.log(); }

  // A failed read is recorded as a test failure and gives an empty state, so the caller can go on
  // without a check of its own.
  PulseServerState state() const {
    auto state = server_.read_state();
    EXPECT_TRUE(state) << state.error().user_text;
    return state ? value_of(std::move(state)) : PulseServerState{};
  }
  // Static and without shared data, so several threads can call it at once.
  static ProgramResult run(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), KELVRA_DRIVER_SETUP_PROGRAM);
    return testing::run_program(arguments);
  }
  // The counter gives each cable its own sink name (speak_1, speak_2), while the shared hardware
  // id makes them count as the same kind. Without `remap_source` the cable has no capture end.
  testing::TestCable speak_cable(bool remap_source = true) {
    return testing::TestCable(daemon_.server(), {.sink_name = "speak_" + std::to_string(++cables_),
                                                 .hardware_id = "VBAudioVACWDM",
                                                 .speaker = true,
                                                 .remap_source = remap_source});
  }

  // Declared first because the next two members take its server address; being destroyed last, it
  // also outlives them.
  testing::PrivatePulseDaemon daemon_{{.cables = false}};
  testing::ScopedPulseServer scoped_{daemon_.server()};
  PulseClient server_{daemon_.server(), std::chrono::seconds(30)};
  int cables_ = 0;
};

// Even an empty string is an argument. The error text is compared whole, so the run may write
// nothing else, and the missing sink shows that it stopped before loading.
TEST_F(DriverSetupProgram, AnyArgumentFailsBeforeAnythingElse) {
  const ProgramResult result = run({""});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "KELVRA_DRIVER_SETUP driver setup takes no arguments but --at-login\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(sink_named(state(), "kelvra_speak_cable"), nullptr);
}

TEST_F(DriverSetupProgram, InstallsTheCableOnceFromAnyWorkingDirectory) {
  const fs::path home = fs::current_path();
  testing::TemporaryFolder elsewhere;
  fs::current_path(elsewhere.path());
  const ProgramResult first = run();
  // Put back before the first assertion, since a fatal one leaves the test and the working
  // directory belongs to the whole process.
  fs::current_path(home);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(first.out, "");
  // Only the program's own tagged line is ruled out; other text on standard error is let through.
  EXPECT_EQ(first.err.find("KELVRA_DRIVER_SETUP"), std::string::npos) << first.err;

  const PulseServerState installed = state();
  const auto* sink = sink_named(installed, "kelvra_speak_cable");
  const auto* source = source_named(installed, "kelvra_speak_cable_output");
  ASSERT_NE(sink, nullptr);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(sink->description, "CABLE Input (VB-Audio Virtual Cable)");
  EXPECT_EQ(property(sink->properties, "kelvra.cable.hwid"), "VBAudioVACWDM");
  EXPECT_EQ(property(sink->properties, "device.form_factor"), "speaker");
  EXPECT_EQ(sink->rate_hz, 48000u);
  EXPECT_EQ(sink->channels, 2u);
  EXPECT_EQ(source->description, "CABLE Output (VB-Audio Virtual Cable)");
  EXPECT_EQ(property(source->properties, "kelvra.cable.hwid"), "VBAudioVACWDM");
  // This ties the two ends together: what is played into the sink comes out of its monitor, which
  // the capture end takes as its master.
  EXPECT_EQ(property(source->properties, "device.master_device"), "kelvra_speak_cable.monitor");

  const ProgramResult again = run();
  EXPECT_EQ(again.exit_code, 0) << again.err;
  // The second run finds the cable ready and loads nothing, so the module count stays as it was.
  EXPECT_EQ(state().modules.size(), installed.modules.size());
}

// Setup runs at once (two clicks, the login entry beside the window's
// Install) agree: each waits for the one making the cable and then finds
// it made.
TEST_F(DriverSetupProgram, ThreeAtOnceEachEndWithZeroAndLeaveOneCable) {
  testing::TemporaryFolder runtime;
  // The XDG rules want the runtime folder open to its owner alone.
  fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
  const char* user_runtime = std::getenv("XDG_RUNTIME_DIR");
  // Copied into a string, because the pointer from getenv may no longer hold after the setenv
  // below.
  const std::optional<std::string> kept_runtime = user_runtime ? std::optional<std::string>(user_runtime) : std::nullopt;
  // Set before the threads start and put back after they are joined, as changing the environment
  // is not thread-safe. The started programs inherit it.
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // A race shows up only in some timings, hence the repeated rounds; the first failing round ends
  // the loop.
  for (int round = 0; round < 10 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ProgramResult results[3];
    std::vector<std::thread> runs;
    // Each thread writes its own element and the results are read after the joins, so no lock is
    // needed.
    for (ProgramResult& result : results) runs.emplace_back([&result] { result = run(); });
    for (std::thread& each : runs) each.join();
    for (const ProgramResult& result : results) EXPECT_EQ(result.exit_code, 0) << result.err;

    const PulseServerState after = state();
    std::vector<std::uint32_t> cable_modules;
    int sinks = 0;
    int sources = 0;
    for (const auto& sink : after.sinks) {
      // Counted by hardware id, not by name: a second cable that the server had renamed would
      // otherwise go unnoticed.
      if (property(sink.properties, "kelvra.cable.hwid") != "VBAudioVACWDM") continue;
      ++sinks;
      if (sink.owner_module) cable_modules.push_back(*sink.owner_module);
    }
    for (const auto& source : after.sources) {
      // A sink's monitor is listed as a source too and is no capture end, so it is left out of the
      // count.
      if (source.monitor_of_sink || property(source.properties, "kelvra.cable.hwid") != "VBAudioVACWDM") continue;
      ++sources;
      // Put at the front so that it is unloaded before the sink it reads from: sink module 7 and
      // source module 8 give the order 8, 7.
      if (source.owner_module) cable_modules.insert(cable_modules.begin(), *source.owner_module);
    }
    EXPECT_EQ(sinks, 1);
    EXPECT_EQ(sources, 1);
    // The next round starts without the cable again, capture end first.
    for (const std::uint32_t module : cable_modules) EXPECT_TRUE(server_.unload_module(module));
  }
  // An unset variable and an empty one are different states, so each is restored in its own way.
  if (kept_runtime) {
    setenv("XDG_RUNTIME_DIR", kept_runtime->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

// A sink alone is an existing but incomplete cable. The run must answer with exit code 3 and must
// not load a second cable or the missing end.
TEST_F(DriverSetupProgram, CableWithoutCaptureEndWantsARestart) {
  auto cable = speak_cable(false);
  ASSERT_TRUE(cable.loaded()) << cable.log();
  const std::size_t modules = state().modules.size();
  const ProgramResult result = run();
  EXPECT_EQ(result.exit_code, RestartRequired) << result.err;
  EXPECT_EQ(state().modules.size(), modules);
}

// With two cables of one hardware id the run does not choose between them: it fails with the
// detection's text and leaves the modules alone.
TEST_F(DriverSetupProgram, TwoCablesAreRefusedUntouched) {
  auto first = speak_cable();
  auto second = speak_cable();
  ASSERT_TRUE(first.loaded() && second.loaded()) << first.log() << second.log();
  const std::size_t modules = state().modules.size();
  const ProgramResult result = run();
  EXPECT_EQ(result.exit_code, 1);
  // Whatever stands before the tag is cut off; from the tag on, the text must match to its end.
  EXPECT_EQ(result.err.substr(result.err.find("KELVRA_DRIVER_SETUP")),
            "KELVRA_DRIVER_SETUP Duplicate driver devices; check Device Manager\n");
  EXPECT_EQ(state().modules.size(), modules);
}

TEST_F(DriverSetupProgram, DamagedPackageFailsEvenBesideAHealthyCable) {
  auto cable = speak_cable();
  ASSERT_TRUE(cable.loaded()) << cable.log();
  testing::TemporaryFolder copy;
  const fs::path program = fs::path(KELVRA_DRIVER_SETUP_PROGRAM);
  // The program looks for its package beside its own file, so a copy with its own drivers folder
  // can be damaged without touching the built one.
  fs::copy_file(program, copy.path() / program.filename());
  fs::copy(program.parent_path() / "drivers", copy.path() / "drivers", fs::copy_options::recursive);
  // One added byte changes the digest. The stream is a temporary, so the file is written and
  // closed before the program starts.
  std::ofstream(copy.path() / "drivers/vbcable/readme.txt", std::ios::app) << ".";
  const ProgramResult result = testing::run_program({(copy.path() / program.filename()).string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "KELVRA_DRIVER_SETUP bundled driver integrity check failed: readme.txt\n");
}

// Fails every load of one module, on a real server.
class RefusingClient final : public PulseClient {
 public:
  RefusingClient(std::string server, std::string refused) : PulseClient(std::move(server)), refused_(refused) {}
  // Refuses before the server is asked; other modules are really loaded, which leaves a real sink
  // to clean up.
  Result<std::uint32_t> load_module(const std::string& name, const std::string& argument) const override {
    // The last text is the one that comes back in the message the test below expects.
    if (name == refused_) return fail(ErrorKind::Io, "Invalid argument", "PulseAudio error 3");
    return PulseClient::load_module(name, argument);
  }

 private:
  std::string refused_;
};

// The sink is loaded before its capture end. When the second load fails, the first must be undone,
// or half a cable would stay on the server and later runs would ask for a restart.
TEST_F(DriverSetupProgram, FailedCaptureEndUnloadsTheNewSink) {
  auto package = verify_driver_package(fs::path(KELVRA_DRIVER_SETUP_PROGRAM).parent_path() / "drivers/vbcable");
  ASSERT_TRUE(package) << package.error().user_text;
  const std::size_t modules = state().modules.size();
  // Called in this process, since the started program cannot be given a client of the test's own.
  auto installed = install_vb_cable(*package, RefusingClient(daemon_.server(), "module-remap-source"));
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().user_text, "register cable device: PulseAudio error 3");
  EXPECT_EQ(state().modules.size(), modules);
  EXPECT_EQ(sink_named(state(), "kelvra_speak_cable"), nullptr);
}

TEST_F(DriverSetupProgram, NameClashFindsTheNewSinkByItsModule) {
  // Takes the cable's usual sink name but carries no hardware id, so it is not a cable and the
  // server has to give the new sink another name.
  testing::TestCable other(daemon_.server(), {.sink_name = "kelvra_speak_cable", .hardware_id = "", .remap_source = false});
  ASSERT_TRUE(other.loaded()) << other.log();
  auto package = verify_driver_package(fs::path(KELVRA_DRIVER_SETUP_PROGRAM).parent_path() / "drivers/vbcable");
  ASSERT_TRUE(package) << package.error().user_text;
  auto installed = install_vb_cable(*package, server_);
  ASSERT_TRUE(installed) << installed.error().user_text;
  const PulseServerState after = state();
  const auto* source = source_named(after, "kelvra_speak_cable_output");
  ASSERT_NE(source, nullptr);
  const std::string master = property(source->properties, "device.master_device");
  // Had the new sink been looked up by the name it asked for, the capture end would be attached to
  // the other sink's monitor.
  EXPECT_NE(master, "kelvra_speak_cable.monitor");
  const auto* monitor = source_named(after, master);
  ASSERT_NE(monitor, nullptr);
  ASSERT_TRUE(monitor->monitor_of_sink);
  // Followed from the capture end to its master monitor, and from there by index to the sink,
  // which must carry the cable's hardware id.
  const auto cable = std::find_if(after.sinks.begin(), after.sinks.end(),
                                  [&](const auto& sink) { return sink.index == *monitor->monitor_of_sink; });
  ASSERT_NE(cable, after.sinks.end());
  EXPECT_EQ(property(cable->properties, "kelvra.cable.hwid"), "VBAudioVACWDM");
}

TEST_F(DriverSetupProgram, DescriptionsReachTheServerVerbatim) {
  // Quotes and backslashes are refused by the definition: PipeWire would
  // keep their escapes.
  const std::string description = "Cable (in) - A, B & C = 1; ä";
  // Filled by hand: install_vb_cable works on the bytes in the package and reads no files, so the
  // test can choose its own definition.
  VerifiedPackage package;
  package.files["kelvra-cable.conf"] =
      "sink_name=quoted\nsink_description=" + description +
      "\nsource_name=quoted_output\nsource_description=" + description +
      " Output\nhardware_id=VBAudioVACWDM\nform_factor=speaker\nrate=48000\nchannels=2\n";
  auto installed = install_vb_cable(package, server_);
  ASSERT_TRUE(installed) << installed.error().user_text;
  const PulseServerState after = state();
  ASSERT_NE(sink_named(after, "quoted"), nullptr);
  ASSERT_NE(source_named(after, "quoted_output"), nullptr);
  // Spaces, commas, `=`, `;` and a non-ASCII letter could be split or altered on the way through
  // the module arguments, so the whole text is compared.
  EXPECT_EQ(sink_named(after, "quoted")->description, description);
  EXPECT_EQ(source_named(after, "quoted_output")->description, description + " Output");
}

}  // namespace
}  // namespace kelvra::driver_setup
