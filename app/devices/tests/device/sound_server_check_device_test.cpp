#include "app/devices/sound_server_check.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/result_assertions.h"

namespace kelvra::app::devices {
namespace {

// A frozen server takes no connection off its queue: past a handful of
// attempts the queue is full and connects are refused at once, like those
// to a server that is gone. It still reads as running; a killed one reads
// as down.
TEST(SoundServerCheck, AFrozenServerPastAFullQueueIsRunningAKilledOneIsDown) {
  kelvra::testing::PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  const platform::PulseClient client(daemon.server(), std::chrono::milliseconds(200));
  EXPECT_FALSE(sound_server_down(client));

  ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
  int refused = 0;
  for (int attempt = 0; attempt < 12; ++attempt) {
    const Status reached = client.check_connection();
    refused += !reached.ok() && error_of(reached).kind != ErrorKind::Timeout;
    EXPECT_FALSE(sound_server_down(client)) << "attempt " << attempt;
  }
  ::kill(daemon.pid(), SIGCONT);
  // pipewire-pulse listens with a deeper queue than these attempts fill:
  // there the frozen server is only shown to read as running.
  if (!kelvra::testing::on_pipewire()) {
    EXPECT_GT(refused, 0) << "the queue never filled: the case is not shown";
  }
  EXPECT_FALSE(sound_server_down(client));

  ASSERT_TRUE(daemon.kill());
  EXPECT_TRUE(sound_server_down(client));
}

}  // namespace
}  // namespace kelvra::app::devices
