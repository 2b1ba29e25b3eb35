#include "platform/linux/pulse_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <stop_token>

#include "testing/pulse/private_pulse_daemon.h"
#include "testing/wait_until.h"

namespace kelvra::platform {
namespace {

// A killed PulseAudio refuses the next connection; PipeWire's service, once
// killed, may have taken it first and ended it.
auto gone_server_text() { return ::testing::AnyOf("Connection refused", "Connection terminated"); }

TEST(PulseClient, LoadsReadsAndUnloadsAModule) {
  testing::PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  const PulseClient client(daemon.server());
  auto index = client.load_module("module-null-sink",
                                  "sink_name=kelvra_client_sink rate=44100 channels=2 "
                                  "sink_properties=\"device.description='Client Sink' kelvra.cable.hwid=X\"");
  ASSERT_TRUE(index.ok()) << index.error().user_text;

  auto state = client.read_state();
  ASSERT_TRUE(state.ok()) << state.error().user_text;
  const auto sink = std::find_if(state->sinks.begin(), state->sinks.end(),
                                 [](const PulseSink& s) { return s.name == "kelvra_client_sink"; });
  ASSERT_NE(sink, state->sinks.end());
  EXPECT_EQ(sink->owner_module, *index);
  EXPECT_EQ(sink->description, "Client Sink");
  EXPECT_EQ(sink->rate_hz, 44100u);
  EXPECT_EQ(sink->channels, 2);
  EXPECT_EQ(sink->properties.at("kelvra.cable.hwid"), "X");
  EXPECT_TRUE(std::any_of(state->sources.begin(), state->sources.end(), [&](const PulseSource& s) {
    return s.name == "kelvra_client_sink.monitor" && s.monitor_of_sink == sink->index;
  }));

  ASSERT_TRUE(client.unload_module(*index).ok());
  state = client.read_state();
  ASSERT_TRUE(state.ok());
  EXPECT_TRUE(std::none_of(state->modules.begin(), state->modules.end(),
                           [&](const PulseModule& m) { return m.index == *index; }));
}

TEST(PulseClient, FailuresCarryTheServersText) {
  testing::PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  const PulseClient client(daemon.server());

  // PipeWire's service takes an unknown argument; neither server takes an
  // unknown module.
  auto bad = client.load_module("module-no-such-module", "");
  ASSERT_FALSE(bad.ok());
  EXPECT_THAT(bad.error().user_text, ::testing::AnyOf("Module initialization failed", "No such entity"));
  EXPECT_EQ(bad.error().detail.rfind("PulseAudio error ", 0), 0u) << bad.error().detail;
  if (!testing::on_pipewire()) {
    EXPECT_FALSE(client.load_module("module-null-sink", "no_such_argument=1").ok());
  }
  EXPECT_FALSE(client.unload_module(4242).ok());

  ASSERT_TRUE(daemon.kill());
  auto gone = client.read_state();
  ASSERT_FALSE(gone.ok());
  EXPECT_THAT(gone.error().user_text, gone_server_text());
}

// A frozen server still takes the connection but never answers; a gone one
// refuses it.
TEST(PulseClient, TheConnectionCheckTellsAFrozenServerFromAGoneOne) {
  testing::PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  const PulseClient client(daemon.server(), std::chrono::milliseconds(500));
  EXPECT_TRUE(client.check_connection().ok());

  ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
  const Status frozen = client.check_connection();
  ASSERT_EQ(::kill(daemon.pid(), SIGCONT), 0);
  ASSERT_FALSE(frozen.ok());
  EXPECT_EQ(frozen.error().kind, ErrorKind::Timeout);

  ASSERT_TRUE(daemon.kill());
  const Status gone = client.check_connection();
  ASSERT_FALSE(gone.ok());
  EXPECT_NE(gone.error().kind, ErrorKind::Timeout);
  EXPECT_THAT(gone.error().user_text, gone_server_text());
}

// A stop ends a wait on a frozen server long before its deadline, and every
// later call at once; a client without the stop still waits it out.
TEST(PulseClient, AStopEndsTheWaitOnAFrozenServer) {
  testing::PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  std::stop_source stop;
  const PulseClient client(daemon.server(), std::chrono::minutes(5), stop.get_token());
  ASSERT_TRUE(client.read_state().ok());

  ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
  auto reading = std::async(std::launch::async, [&] { return client.read_state(); });
  // The reading is under way (or about to start): either way it ends.
  EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  stop.request_stop();
  const bool ended = reading.wait_for(testing::generous_deadline) == std::future_status::ready;
  ::kill(daemon.pid(), SIGCONT);
  ASSERT_TRUE(ended) << "the reading waited on";
  const auto stopped = reading.get();
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().kind, ErrorKind::Closed);

  const Status later = client.check_connection();
  ASSERT_FALSE(later.ok());
  EXPECT_EQ(later.error().kind, ErrorKind::Closed);
  EXPECT_TRUE(PulseClient(daemon.server()).check_connection().ok());
}

}  // namespace
}  // namespace kelvra::platform
