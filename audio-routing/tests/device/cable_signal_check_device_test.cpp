/*
 * Plays the signal check through real cables on a private daemon and covers three outcomes: a pass
 * on quiet cables, busy when another program already plays into one, and failure when sound leaks
 * from the Speak cable to the Listen cable. The fixture detects the cables and hands their routes
 * to the check, while each test first arranges the streams that should disturb it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "audio-routing/cable_detection.h"
#include "audio-routing/cable_signal_check.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using namespace std::chrono_literals;

// A program left running until the object goes, then stopped by its id.
class BackgroundProgram {
 public:
  // Takes the arguments by value because argv needs writable pointers into them. They only have to
  // last until the spawn call returns. A failed spawn leaves the id at 0, which started() reports.
  explicit BackgroundProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  }
  ~BackgroundProgram() {
    // An id of 0 would make kill() signal this process's whole group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waiting after the signal reaps the child, so no zombie is left and the program is really
    // gone when the destructor returns.
    waitpid(pid_, nullptr, 0);
  }
  // A copy would signal and wait for the same process id a second time.
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = 0;
};

// A daemon of the test's own with both cables, quiet unless a test plays
// into them.
class CableSignalCheckOnOwnDaemon : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(daemon.running()) << daemon.log(); }

  // Passes the detected routes straight to the check, so the registry in the fixture stays empty
  // and plays no part in the outcome.
  Status run() {
    auto detection = detect_windows_cables(cables, controllers);
    EXPECT_TRUE(detection.ok());
    if (!detection) return fail(error_of(detection));
    return run_cable_signal_check(routing, detection->routes);
  }

  bool stream_count_reaches(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
      const std::string listed = daemon.pactl({"list", "short", "sink-inputs"}).out;
      // The short listing prints one line per playback stream, so counting newlines counts
      // streams. More than asked for is fine.
      if (static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n')) >= count) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
  }

  // The daemon comes first since the members below use its address, and routing comes last since
  // it is built from controllers, routes and cables.
  PrivatePulseDaemon daemon;
  ScopedPulseServer aim{daemon.server()};
  AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables{platform::PulseClient(daemon.server())};
  AudioRouting routing{controllers, routes, cables};
};

TEST_F(CableSignalCheckOnOwnDaemon, QuietCablesThatCarryTheToneApartPass) {
  auto tested = run();
  EXPECT_TRUE(tested.ok()) << tested.error().user_text << " " << tested.error().detail;
}

TEST_F(CableSignalCheckOnOwnDaemon, AMeetingProgramPlayingIntoTheSpeakCableIsBusy) {
  // The daemon's own microphone feed is one stream already.
  ASSERT_TRUE(stream_count_reaches(1));
  // Raw bytes from /dev/urandom, read as 16-bit stereo samples, give loud noise that does not end,
  // so the cable stays busy for the whole check.
  BackgroundProgram meeting({"pacat", "--server=" + daemon.server(), "--device=kelvra_speak_cable", "--raw",
                             "--format=s16le", "--rate=48000", "--channels=2", "/dev/urandom"});
  ASSERT_TRUE(meeting.started());
  // started() only says that the process exists; its stream appears later. Without this wait the
  // check could run while the cable is still quiet.
  ASSERT_TRUE(stream_count_reaches(2));
  auto tested = run();
  ASSERT_FALSE(tested.ok());
  EXPECT_EQ(tested.error().user_text, cable_busy_text);
}

TEST_F(CableSignalCheckOnOwnDaemon, ListeningToTheSpeakCableOnTheListenCableFailsIsolation) {
  // Copies what comes out of the Speak cable into the Listen cable, so a tone played into the
  // first is also heard on the second.
  const auto loopback = daemon.pactl({"load-module", "module-loopback", "source=kelvra_speak_cable_output",
                                      "sink=kelvra_listen_cable", "latency_msec=20"});
  ASSERT_EQ(loopback.exit_code, 0) << loopback.err;
  auto tested = run();
  ASSERT_FALSE(tested.ok());
  EXPECT_EQ(tested.error().user_text, cable_signal_failed_text);
}

}  // namespace
}  // namespace kelvra::audio_routing
