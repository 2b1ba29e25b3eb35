// The sound-server fixture itself (pulse_fixture.sh and PrivatePulseDaemon):
// it signals no process it did not start, and a server that ends by itself
// is named as such.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"

namespace kelvra::testing {
namespace {

// A process of this test's own (the same user as any server), leading a
// process group of its own as the fixture's feeder does; killed when the
// object goes.
class Stranger {
 public:
  Stranger() {
    char sleep[] = "sleep";
    char seconds[] = "600";
    char* argv[] = {sleep, seconds, nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&pid_, "sleep", nullptr, &attributes, argv, environ) != 0) pid_ = 0;
    posix_spawnattr_destroy(&attributes);
  }
  ~Stranger() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Stranger(const Stranger&) = delete;
  Stranger& operator=(const Stranger&) = delete;

  pid_t pid() const { return pid_; }
  // Not ended, by a signal or otherwise.
  bool alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = 0;
};

// Every process the fixture records holds, by now, another process's id: a
// server or helper that ended long ago, whose id the system gave to this
// test's own process (its start time differs from the one recorded). Neither
// a start in that folder (which first stops what runs there) nor a stop may
// signal it, nor its process group.
TEST(PulseFixture, LeavesAloneAProcessThatNowHoldsARecordedId) {
  Stranger stranger;
  ASSERT_TRUE(stranger.alive());
  const auto started = process_start_time(stranger.pid());
  ASSERT_TRUE(started.has_value());
  TemporaryFolder folder("kelvra-fixture");
  const std::string dir = folder.path().string();
  for (const char* name : {"daemon", "pipewire", "wireplumber", "dbus", "feeder", "owner-watch"}) {
    std::ofstream(dir + "/" + name + ".pid") << stranger.pid() << "\n";
    std::ofstream(dir + "/" + name + ".start") << std::stoll(*started) - 1 << "\n";
  }

  const ProgramResult started_server = run_program({"bash", KELVRA_PULSE_FIXTURE, "start", dir, "--no-cables"});
  EXPECT_EQ(started_server.exit_code, 0) << started_server.err;
  EXPECT_TRUE(stranger.alive()) << "signalled by start";
  const ProgramResult stopped = run_program({"bash", KELVRA_PULSE_FIXTURE, "stop", dir});
  EXPECT_EQ(stopped.exit_code, 0) << stopped.err;
  EXPECT_TRUE(stranger.alive()) << "signalled by stop";
  EXPECT_FALSE(std::filesystem::exists(dir + "/daemon.pid"));
}

// A server that ends without the test asking is named with how it ended;
// one the test killed itself is not. The shared server's lane and its own
// servers are the same processes.
TEST(PulseFixture, AServerThatEndsByItselfIsNamed) {
  PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  const std::string server = on_pipewire() ? "pipewire-pulse" : "pulseaudio";
  EXPECT_EQ(daemon.end_note(), "");

  ASSERT_TRUE(daemon.kill());
  EXPECT_FALSE(daemon.signal(SIGCONT)) << "the ended daemon's id is not signalled";
  EXPECT_TRUE(wait_until([&] { return daemon.log().find(server + " (pid ") != std::string::npos; })) << daemon.log();
  EXPECT_EQ(daemon.end_note(), "");

  ASSERT_TRUE(daemon.start()) << daemon.log();
  const pid_t pid = daemon.pid();
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  EXPECT_TRUE(wait_until([&] { return !daemon.end_note().empty(); }));
  EXPECT_EQ(daemon.end_note(), "the private " + server + " ended: signal 9");
  EXPECT_NE(daemon.log().find(server + " (pid " + std::to_string(pid) + ") ended: signal 9"), std::string::npos)
      << daemon.log();
  EXPECT_FALSE(daemon.running());
}

}  // namespace
}  // namespace kelvra::testing
