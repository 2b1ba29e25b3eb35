// The device-change watch against a PulseAudio daemon of each test's own.

#include "audio/device_changes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/tests/device/chunk_log.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/refusing_pulse_proxy.h"

namespace kelvra::audio {
namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using testing::eventually;

std::optional<std::uint64_t> settled_count(const DeviceChanges& changes) {
  std::optional<std::uint64_t> seen = changes.count();
  for (int pass = 0; pass < 50; ++pass) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::optional<std::uint64_t> now = changes.count();
    if (now == seen) break;
    seen = now;
  }
  return seen;
}

TEST(DeviceChanges, CountsDevicesThatComeAndGoAndIsSilentOnceTheServerIsGone) {
  PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  ScopedPulseServer aim(daemon.server());
  auto changes = watch_pulse_device_changes();
  ASSERT_NE(changes, nullptr);
  const auto at_start = changes->count();
  ASSERT_TRUE(at_start.has_value());
  EXPECT_TRUE(device_list_current(changes.get(), at_start));

  std::optional<std::uint64_t> with_sink;
  {
    ScratchSink sink("Scratch", 48000, 2, daemon.server());
    ASSERT_TRUE(sink.loaded());
    // The sink and its monitor source, and the default that may move to
    // the new sink: read once the count has stood still for a while.
    EXPECT_TRUE(eventually([&] { return changes->count() >= *at_start + 2; }));
    with_sink = settled_count(*changes);
    // A volume step changes the sink, not the device list.
    ASSERT_EQ(daemon.pactl({"set-sink-volume", sink.name(), "50%"}).exit_code, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(changes->count(), with_sink);
  }
  EXPECT_TRUE(eventually([&] { return changes->count() != with_sink; }));
  EXPECT_FALSE(device_list_current(changes.get(), with_sink));

  const auto before_kill = changes->count();
  ASSERT_TRUE(daemon.kill());
  EXPECT_TRUE(eventually([&] { return !changes->count().has_value(); }));
  EXPECT_FALSE(device_list_current(changes.get(), before_kill));
}

// The program's own libpulse clients get the server's real answers: a
// refused subscription leaves the program without a watch (it then lists
// the devices afresh each time), where one made through the same proxy
// watches.
TEST(DeviceChanges, NoWatchWhenTheServerRefusesTheSubscription) {
  PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::RefusingPulseProxy proxy(daemon.folder() + "/native");
  ASSERT_TRUE(proxy.listening());
  ASSERT_EQ(kelvra::testing::pactl({"info"}, proxy.server()).exit_code, 0) << "the proxy does not relay";
  ScopedPulseServer aim(proxy.server());
  EXPECT_EQ(watch_pulse_device_changes(), nullptr);
}

TEST(DeviceChanges, NothingWithoutAServer) {
  PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  ScopedPulseServer aim(daemon.server());
  ASSERT_TRUE(daemon.kill());
  EXPECT_EQ(watch_pulse_device_changes(), nullptr);
  EXPECT_FALSE(device_list_current(nullptr, 3));
}

}  // namespace
}  // namespace kelvra::audio
