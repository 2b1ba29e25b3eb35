/*
 * Runs start_listen_source against a scripted capture program and watches what comes out: audio
 * blocks, notices in a fake window, Stop commands and log lines. The program's stdout carries
 * samples and its stderr carries events, read independently of each other, so the scripts pause on
 * files that a test creates once it has seen the effect of the earlier lines. Window changes wait
 * in a manual dispatcher until the test runs it, which fixture.notices() does on each call. A
 * generation number decides whether a start request, or a window change already posted, still
 * counts.
 */
#include "app/listen/listen_source_start.h"

#include <gtest/gtest.h>

#include "app/listen/tests/listen_fixture.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"

namespace kelvra::app::listen {
namespace {

using testing::ListenFixture;
using testing::process_running;
using testing::wait_until;

// Whole entries as the fake window records them, property name first, so they compare directly
// with what fixture.notices() returns.
constexpr const char* ended_notice = "notice_text=对方音频采集已中断；请重新选择来源";
constexpr const char* failed_notice = "notice_text=对方音频采集失败；请重新选择来源";
constexpr const char* no_permission_notice =
    "notice_text=Zoom 进程音频无权限，已停止我听；请改选 KelvraMeetingBus 会议扬声器";

class ListenSourceCapture : public ::testing::Test {
 protected:
  std::vector<std::string> reaped() { return log.matching(log::Stream::Err, "KELVRA_TAP_CHILD reaped"); }
  // A timeout fails the expectation and gives a default block, so the test goes on to its own
  // checks without reading an empty optional.
  engine::CapturedAudio next_block() {
    auto received = fixture.listen().receive_for(std::chrono::seconds(30));
    EXPECT_EQ(received.status, ReceiveStatus::Received);
    return received.value.value_or(engine::CapturedAudio{});
  }
  std::size_t count(const std::vector<std::string>& entries, const std::string& entry) {
    return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), entry));
  }

  // Declared first, so it already captures while the fixture is built and is destroyed after it.
  // The routes and cables also precede the fixture, whose routing is built from them.
  log::Capture log;
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  ListenFixture fixture{{audio_routing::process_audio_controllers(), routes, cables}};
  ListenSourceState& state = fixture.state();
};

TEST_F(ListenSourceCapture, SystemAndAppStartTheProgramWithTheirArgumentsAndNothingElseInherited) {
  fixture.script({"hold"});
  // True means that a capture was started. The 0 is the generation the request belongs to, and it
  // has to match state.generation.
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  // Another process writes the record, so the test waits for all of it: four arguments and the fds
  // line. That last line shows that only the three standard descriptors were passed on.
  ASSERT_TRUE(wait_until([&] { return fixture.record().size() == 5; }));
  EXPECT_EQ(fixture.record(),
            (std::vector<std::string>{"--target", "system", "--exclude-pids", "4242", "fds: 0 1 2"}));
  const int system_pid = value_of(state.helper.child);

  const ListenApp zoom{.start_time = 123456, .exe = "/opt/zoom/zoom", .label = "Zoom", .pid = 1234};
  // No stop is needed in between: starting a source ends the program of the one before, which is
  // why system_pid was saved first.
  ASSERT_EQ(value_of(start_listen_source(state, 0, zoom)), true);
  EXPECT_FALSE(process_running(system_pid));
  EXPECT_EQ(reaped(), std::vector<std::string>{fmt::format("KELVRA_TAP_CHILD reaped pid={} status=signal: 9", system_pid)});
  // Eight arguments and the fds line. The new program replaces the record; appended to the old one
  // it would have 14 lines.
  ASSERT_TRUE(wait_until([&] { return fixture.record().size() == 9; }));
  EXPECT_EQ(fixture.record(),
            (std::vector<std::string>{"--target", "pid:1234", "--exclude-pids", "4242", "--expected-exe",
                                      "/opt/zoom/zoom", "--expected-start", "123456", "fds: 0 1 2"}));
  EXPECT_EQ(state.helper.starts, 2u);

  // Off ends it and starts nothing; the capture ended on purpose: no notice, no Stop.
  const int app_pid = value_of(state.helper.child);
  EXPECT_EQ(value_of(start_listen_source(state, 0, ListenOff{})), false);
  EXPECT_FALSE(process_running(app_pid));
  EXPECT_FALSE(state.helper.child);
  EXPECT_TRUE(fixture.notices().empty());
  EXPECT_EQ(fixture.listen_stops(), 0u);
}

TEST_F(ListenSourceCapture, AStaleGenerationLeavesTheRunningProgramAlone) {
  fixture.script({"hold"});
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  const int pid = value_of(state.helper.child);
  // The current generation is now 1, so the request below, still carrying 0, is out of date. It
  // returns false without an error and neither ends the running program nor starts one.
  state.generation->store(1);
  EXPECT_EQ(value_of(start_listen_source(state, 0, ListenOff{})), false);
  EXPECT_EQ(state.helper.child, pid);
  EXPECT_TRUE(process_running(pid));
  EXPECT_EQ(state.helper.starts, 1u);

  // Without an identity nothing new starts, but the old program is ended.
  const auto missing = start_listen_source(state, 1, ListenMissingApp{.exe = "zoom"});
  // The old program goes although the call fails, so an error from here does not mean that the
  // earlier capture is still running.
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().user_text, "Windows process identity is missing; refresh the list");
  EXPECT_FALSE(process_running(pid));
  EXPECT_FALSE(state.helper.child);
}

TEST_F(ListenSourceCapture, TheAnnouncedRateStampsTheBlocksThatFollow) {
  // The samples after each await are held back until the test has seen the notice of the error
  // line before it. Stdout and stderr are separate pipes, so without the pause a block could be
  // read before the rate meant for it.
  fixture.script({R"(stderr {"type":"format","sampleRate":44100,"channels":1})",
                  R"(stderr {"event":"error","message":"first"})", "await " + fixture.path("go1").string(),
                  "stdout 0020", R"(stderr {"sampleRate":x})", R"(stderr {"sampleRate":5})",
                  R"(stderr {"event":"error","message":"second"})", "await " + fixture.path("go2").string(),
                  "stdout 00e0", "hold"});
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenApp{.start_time = 1, .exe = "a", .label = "A", .pid = 77})),
            true);
  // Each error line posts its notice after the lines before it were read.
  ASSERT_TRUE(wait_until([&] { return fixture.notices().size() == 1; }));
  fixture.create("go1");
  const engine::CapturedAudio first = next_block();
  EXPECT_EQ(first.sample_rate, 44100u);
  // The bytes 00 20 are one little-endian 16-bit sample, 0x2000 or 8192, and 8192 / 32768 is 0.25.
  // The later 00 e0 is -8192 and gives -0.25.
  EXPECT_EQ(first.samples, std::vector<float>{0.25f});
  EXPECT_EQ(first.channels, 1);
  EXPECT_EQ(first.source, engine::CaptureSource::Application);

  ASSERT_TRUE(wait_until([&] { return fixture.notices().size() == 2; }));
  fixture.create("go2");
  const engine::CapturedAudio second = next_block();
  // Neither the rate that is not a number nor the rate of 5 was taken over, so the 44100 announced
  // first still holds.
  EXPECT_EQ(second.sample_rate, 44100u);
  EXPECT_EQ(second.samples, std::vector<float>{-0.25f});

  // An error line: the failure notice, Listen left shown as it was, one Stop
  // for the whole capture.
  EXPECT_EQ(fixture.notices(), (std::vector<std::string>{failed_notice, failed_notice}));
  EXPECT_EQ(count(fixture.window().record(), "listen_enabled=false"), 0u);
  EXPECT_EQ(fixture.listen_stops(), 1u);
  EXPECT_TRUE(state.tap_failed->load());
}

// The capture program writes zeros of its own while nothing it follows
// delivers, a frozen server too: they go on to the engine, but only audio
// with sound in it counts as the server answering.
TEST_F(ListenSourceCapture, OnlyAudioWithSoundInItIsHeardFromTheServer) {
  fixture.script({R"(stderr {"type":"format","sampleRate":48000,"channels":1})", "stdout 00000000",
                  "await " + fixture.path("go").string(), "stdout 0020", "hold"});
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  // Four zero bytes make two silent samples. This block is taken before the go file exists, so the
  // sound that follows cannot end up in the same block and make the zeros count as heard.
  const engine::CapturedAudio made = next_block();
  EXPECT_EQ(made.samples, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_FALSE(made.from_server);
  EXPECT_EQ(fixture.heard_blocks(), 0u);
  fixture.create("go");
  const engine::CapturedAudio delivered = next_block();
  EXPECT_TRUE(delivered.from_server);
  EXPECT_EQ(fixture.heard_blocks(), 1u);
}

TEST_F(ListenSourceCapture, TheEndOfTheOutputStopsListenOnceAndTellsTheUser) {
  fixture.script({"tone 3 4096", "await " + fixture.path("go").string(), "exit 0"});
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  fixture.create("go");
  const engine::CapturedAudio block = next_block();
  // The script announces no format, so this is the rate used until a format line arrives.
  EXPECT_EQ(block.sample_rate, 48000u);
  EXPECT_EQ(block.source, engine::CaptureSource::System);
  EXPECT_FALSE(block.samples.empty());
  EXPECT_TRUE(std::all_of(block.samples.begin(), block.samples.end(), [](float sample) { return sample == 0.25f; }));

  // Polling notices() also runs the dispatcher, so listen_enabled has been changed by the time it
  // is read below.
  ASSERT_TRUE(wait_until([&] { return !fixture.notices().empty(); }));
  EXPECT_EQ(fixture.notices(), std::vector<std::string>{ended_notice});
  EXPECT_FALSE(fixture.window().state().listen_enabled);
  EXPECT_EQ(count(fixture.window().record(), "listen_enabled=false"), 1u);
  EXPECT_EQ(fixture.listen_stops(), 1u);
  EXPECT_TRUE(state.tap_failed->load());
}

TEST_F(ListenSourceCapture, BothReadersFailingSendOneStop) {
  fixture.script({R"(stderr {"event":"error","message":"device lost"})", "await " + fixture.path("go").string(),
                  "exit 0"});
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  fixture.create("go");
  ASSERT_TRUE(wait_until([&] { return fixture.notices().size() == 2; }));
  // One notice comes from the error line and the other from the end of the output. The two readers
  // may post them in either order, so they are counted and not compared as a sequence.
  const auto notices = fixture.notices();
  EXPECT_EQ(count(notices, failed_notice), 1u);
  EXPECT_EQ(count(notices, ended_notice), 1u);
  EXPECT_EQ(fixture.listen_stops(), 1u);
  // Listen moved from 0 to 1, once.
  EXPECT_EQ(fixture.state().commands.current_generation(api::MeetingDirection::Listen), 1u);
}

TEST_F(ListenSourceCapture, NoPermissionStopsListenAndSaysSoForEveryLine) {
  fixture.script({R"(stderr {"event":"silent_no_permission"})", R"(stderr {"event":"silent_no_permission"})",
                  "hold"});
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  ASSERT_TRUE(wait_until([&] { return fixture.notices().size() == 2; }));
  EXPECT_EQ(fixture.notices(), (std::vector<std::string>{no_permission_notice, no_permission_notice}));
  // Unlike an error line, this event also switches Listen off in the window. The program is still
  // held, so the Stop comes from the event and not from the end of the output.
  EXPECT_FALSE(fixture.window().state().listen_enabled);
  EXPECT_EQ(fixture.listen_stops(), 1u);
}

// The capture's word that it hears nothing however often it reopens its
// streams puts a notice up without stopping Listen; its word that it hears
// again takes that notice down, but not one that replaced it.
TEST_F(ListenSourceCapture, ACaptureThatStaysSilentSaysSoUntilItIsHeardAgain) {
  const std::string silent = "stderr KELVRA_CAPTURE_STILL_SILENT sink_input=7 reopens=2";
  const std::string heard = "stderr KELVRA_CAPTURE_HEARD_AGAIN sink_input=7";
  fixture.script({silent, "await " + fixture.path("1").string(), heard, "await " + fixture.path("2").string(), silent,
                  "await " + fixture.path("3").string(), heard, "hold"});
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  const std::string shown = "notice_text=对方音频来源不可用：重新打开后仍然没有声音";
  ASSERT_TRUE(wait_until([&] { return fixture.notices().size() == 1; }));
  EXPECT_EQ(fixture.notices().back(), shown);
  fixture.create("1");
  // Taking the notice down is recorded as an entry with empty text, so the count rises to 2
  // although nothing is shown any more.
  ASSERT_TRUE(wait_until([&] { return fixture.notices().size() == 2; }));
  EXPECT_EQ(fixture.notices().back(), "notice_text=");
  fixture.create("2");
  ASSERT_TRUE(wait_until([&] { return fixture.notices().size() == 3; }));
  fixture.window().set_notice_text("something else");
  // This time the heard line must change nothing, so there is no new notice to wait for. The test
  // waits for the second log line and a pending window task instead, then runs that task.
  fixture.create("3");
  // The reader logs the line, then posts what it does to the window.
  ASSERT_TRUE(wait_until([&] {
    return log.matching(log::Stream::Err, "KELVRA_CAPTURE_HEARD_AGAIN").size() == 2 &&
           fixture.dispatcher().pending() > 0;
  }));
  fixture.dispatcher().run_pending();
  EXPECT_EQ(fixture.window().get_notice_text(), "something else");
  EXPECT_EQ(fixture.listen_stops(), 0u);
  EXPECT_FALSE(state.tap_failed->load());
}

TEST_F(ListenSourceCapture, ANoticeForAnOlderGenerationDoesNothing) {
  fixture.script({"await " + fixture.path("go").string(), "exit 0"});
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  fixture.create("go");
  // Waits on pending() because notices() would run the posted task while its generation was still
  // current.
  ASSERT_TRUE(wait_until([&] { return fixture.dispatcher().pending() > 0; }));
  state.generation->store(1);
  // This call runs the task. The generation is compared when the task runs, not only when it is
  // posted, so a task left from generation 0 leaves the window alone.
  EXPECT_TRUE(fixture.notices().empty());
  EXPECT_EQ(count(fixture.window().record(), "listen_enabled=false"), 0u);
}

TEST_F(ListenSourceCapture, AProgramThatCannotStartGivesTheSystemsText) {
  // Removes the link to the fake, so the spawn itself fails. The error text is the path, the
  // system's message and the error number, 2 for a missing file.
  std::filesystem::remove(state.audio_host);
  const auto started = start_listen_source(state, 0, ListenSystem{});
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error().user_text, state.audio_host.string() + ": No such file or directory (2)");
  EXPECT_FALSE(state.helper.child);
}

}  // namespace
}  // namespace kelvra::app::listen
