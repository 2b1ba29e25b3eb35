// A sound server that freezes (SIGSTOP) under the real window offscreen,
// signed in with a personal key, on a daemon of the test's own.
#include <gtest/gtest.h>

#include <signal.h>

#include <set>

#include "api/runtime_text.h"
#include "app/controller/tests/window/scripted_window.h"
#include "providers/provider_factory.h"
#include "testing/fake_doubao_server.h"
#include "testing/pulse/private_pulse_daemon.h"
// Qt's keyword macros after the project's headers, which use the words.
#include <QTest>

#include "ui/quit_signals.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::FakeDoubaoServer;

constexpr const char* ready_label = "▶   开始双向翻译";
constexpr const char* not_responding = "声音服务器无响应";

// The window over a daemon that a script freezes, on a local Doubao that
// must never be reached: the script runs once the window is signed in and
// its microphone route ready.
class FrozenServerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_quit_signal_handlers();
    kelvra::testing::trust_test_ca();
    ASSERT_TRUE(daemon.running()) << daemon.log();
    sign_in_to_speak_with_doubao(harness, account);
  }
  void TearDown() override {
    daemon.signal(SIGCONT);
    EXPECT_TRUE(doubao.requests().empty()) << "a start on the frozen server reached the service";
    EXPECT_TRUE(api::replace_service_origins(api::built_in_service_origins()));
  }

  int run(std::function<void(ui::QtMainWindow&)> script) {
    StartupParts parts = harness.parts();
    parts.toolkit = offscreen_toolkit(harness.environment, [script = std::move(script)](ui::QtMainWindow& window) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_signed_in() && window.get_speak_enabled(); }, generous_ms));
      ASSERT_TRUE(QTest::qWaitFor([&] { return label(window) == ready_label; }, generous_ms)) << label(window);
      script(window);
    });
    parts.provider_factory = pointed_at(doubao);
    return run_kelvra({"kelvra"}, parts);
  }
  static std::string label(ui::QtMainWindow& window) { return window.read_member<std::string>("meeting_start_label"); }
  static std::string notice(ui::QtMainWindow& window) { return window.read_member<std::string>("notice_text"); }
  static std::string hint(ui::QtMainWindow& window) { return window.read_member<std::string>("meeting_start_hint"); }
  // The notice as the window shows it, in its language.
  static std::string shown_notice(ui::QtMainWindow& window) {
    return window.read_member<std::string>("current_notice_text");
  }
  static void start_key(ui::QtMainWindow& window) {
    QTest::keyClick(&window.quick_window(), Qt::Key_Return, Qt::ControlModifier);
  }

  kelvra::testing::PrivatePulseDaemon daemon;
  kelvra::testing::ScopedPulseServer aim{daemon.server()};
  kelvra::testing::HttpTestServer account{{.tls = true}};
  FakeDoubaoServer doubao;
  StartupHarness harness{daemon.server()};
};

// Nothing asks an idle window's server anything, yet the freeze is shown,
// a start is refused in the server's words, and the thaw brings it back.
TEST_F(FrozenServerWindow, AnIdleWindowShowsTheFreezeRefusesAStartAndShowsTheThaw) {
  EXPECT_EQ(run([&](ui::QtMainWindow& window) {
              ASSERT_TRUE(daemon.signal(SIGSTOP));
              ASSERT_TRUE(QTest::qWaitFor([&] { return window.read_member<bool>("sound_server_not_responding"); },
                                          generous_ms));
              EXPECT_TRUE(window.read_member<bool>("sound_server_down"));
              EXPECT_FALSE(window.read_member<bool>("audio_ready"));
              EXPECT_EQ(notice(window), not_responding);
              // The button says why, in either language.
              EXPECT_TRUE(QTest::qWaitFor([&] { return label(window) == not_responding; }, generous_ms)) << label(window);
              EXPECT_EQ(api::translate_runtime_text(label(window), true), "Sound server not responding");

              window.set_notice_text("");
              press(window, "toggle_translation");
              EXPECT_FALSE(window.read_member<bool>("translation_running")) << status_of(window);
              EXPECT_EQ(window.read_member<int>("meeting_start_state"), static_cast<int>(api::MeetingStartState::Idle));
              EXPECT_EQ(notice(window), not_responding);

              ASSERT_TRUE(daemon.signal(SIGCONT));
              ASSERT_TRUE(QTest::qWaitFor([&] { return !window.read_member<bool>("sound_server_down"); }, generous_ms));
              EXPECT_FALSE(window.read_member<bool>("sound_server_not_responding"));
              EXPECT_TRUE(QTest::qWaitFor([&] { return label(window) == ready_label; }, generous_ms)) << label(window);
              EXPECT_TRUE(window.read_member<bool>("audio_ready"));
              // The notice goes with the listing the thaw asks for, which
              // may come a turn or more after the flags.
              EXPECT_TRUE(QTest::qWaitFor([&] { return notice(window).empty(); }, generous_ms)) << notice(window);
            }),
            0);
}

// A start pressed as the server froze, before anything noticed: it waits
// for a microphone the server never opens, saying it waits for the sound
// server once the freeze is known, then ends at its bound with the
// server's state on the card (refused at once should the freeze be known
// by then); the thaw takes the notice down.
TEST_F(FrozenServerWindow, AStartOnAFrozenServerIsRefusedOrEndsAtItsBoundInTheServersWords) {
  harness.timings->sound_server_quiet = 1s;
  harness.timings->start_audio_wait = 8s;
  EXPECT_EQ(run([&](ui::QtMainWindow& window) {
              ASSERT_TRUE(daemon.signal(SIGSTOP));
              press(window, "toggle_translation");
              std::set<std::string> hints;
              ASSERT_TRUE(QTest::qWaitFor(
                  [&] {
                    hints.insert(hint(window));
                    return !window.read_member<bool>("translation_running");
                  },
                  generous_ms))
                  << status_of(window);
              EXPECT_TRUE(hints.contains("正在等待声音服务器…")) << ::testing::PrintToString(hints);
              EXPECT_EQ(notice(window), not_responding) << status_of(window);
              EXPECT_NE(window.get_status_text(), "正在连接");
              EXPECT_EQ(window.read_member<int>("meeting_start_state"), static_cast<int>(api::MeetingStartState::Idle));
              EXPECT_TRUE(QTest::qWaitFor([&] { return label(window) == not_responding; }, generous_ms)) << label(window);
              EXPECT_EQ(hint(window), "");

              ASSERT_TRUE(daemon.signal(SIGCONT));
              EXPECT_TRUE(QTest::qWaitFor([&] { return label(window) == ready_label; }, generous_ms)) << label(window);
              EXPECT_TRUE(QTest::qWaitFor([&] { return notice(window).empty(); }, generous_ms)) << notice(window);
            }),
            0);
  EXPECT_LE(harness.lines(log::Stream::Err, "KELVRA_START phase=audio_wait_over").size(), 1u);
}

// The other side heard through the meeting bus, a start pressed as the
// server froze waits for the audio preflight, which fails on the frozen
// server: the card said it waits for the server once the freeze was known,
// the notice is the server's words, not the preflight's, and the thaw
// takes it down.
class FrozenServerPreflight : public FrozenServerWindow {};
TEST_F(FrozenServerPreflight, APreflightThatFailsOnAFrozenServerSaysSoAndItsNoticeLeavesAtTheThaw) {
  harness.timings->sound_server_quiet = 1s;
  store::Settings settings = speak_with_doubao_settings();
  settings.listen_source = store::ListenSourceSetting::meeting_bus();
  save_signed_in_user(harness, settings);
  EXPECT_EQ(run([&](ui::QtMainWindow& window) {
              ASSERT_TRUE(daemon.signal(SIGSTOP));
              press(window, "toggle_translation");
              EXPECT_EQ(window.read_member<int>("meeting_start_state"),
                        static_cast<int>(api::MeetingStartState::Preflight))
                  << status_of(window);
              std::set<std::string> hints;
              ASSERT_TRUE(QTest::qWaitFor(
                  [&] {
                    hints.insert(hint(window));
                    return window.read_member<int>("meeting_start_state") ==
                           static_cast<int>(api::MeetingStartState::Idle);
                  },
                  generous_ms))
                  << status_of(window);
              EXPECT_TRUE(hints.contains("正在等待声音服务器…")) << ::testing::PrintToString(hints);
              EXPECT_EQ(notice(window), not_responding) << status_of(window);
              EXPECT_EQ(window.read_member<std::string>("audio_setup_message"), "");

              ASSERT_TRUE(daemon.signal(SIGCONT));
              EXPECT_TRUE(QTest::qWaitFor([&] { return !window.read_member<bool>("sound_server_down"); }, generous_ms));
              EXPECT_TRUE(QTest::qWaitFor([&] { return notice(window).empty(); }, generous_ms)) << notice(window);
            }),
            0);
  EXPECT_EQ(harness.lines(log::Stream::Err, "KELVRA_HIFI start_preflight_failed").size(), 1u)
      << ::testing::PrintToString(harness.lines(log::Stream::Err));
}

// As a user meets it, in English, by keyboard: Control+Return on a server
// known to be frozen is refused in the server's words, which leave at the
// thaw.
class FrozenServerKeys : public FrozenServerWindow {};
TEST_F(FrozenServerKeys, TheStartKeysNoticeOnAFrozenServerLeavesAtTheThaw) {
  store::Settings settings = speak_with_doubao_settings();
  settings.ui_language = "en";
  save_signed_in_user(harness, settings);
  EXPECT_EQ(run([&](ui::QtMainWindow& window) {
              ASSERT_TRUE(daemon.signal(SIGSTOP));
              ASSERT_TRUE(QTest::qWaitFor([&] { return window.read_member<bool>("sound_server_not_responding"); },
                                          generous_ms));
              window.set_notice_text("");
              start_key(window);
              EXPECT_FALSE(window.read_member<bool>("translation_running")) << status_of(window);
              EXPECT_EQ(shown_notice(window), "Sound server not responding");

              ASSERT_TRUE(daemon.signal(SIGCONT));
              EXPECT_TRUE(QTest::qWaitFor([&] { return !window.read_member<bool>("sound_server_down"); }, generous_ms));
              EXPECT_TRUE(QTest::qWaitFor([&] { return shown_notice(window).empty(); }, generous_ms))
                  << shown_notice(window);
            }),
            0);
}

}  // namespace
}  // namespace kelvra::app::controller
