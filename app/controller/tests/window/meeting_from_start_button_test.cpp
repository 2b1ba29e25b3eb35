// A meeting from the start button: the main routine in this process with
// the real window offscreen, on a PulseAudio daemon of its own with the
// cables and the test microphone, signed in at a local account service over
// TLS, the interpretation service a local fake behind the provider factory.
#include <gtest/gtest.h>

#include <mutex>

#include "api/service_origins.h"
#include "app/controller/tests/window/scripted_window.h"
#include "audio/audio_controller.h"
#include "audio/tests/sine_fit.h"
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

constexpr double tone_hz = 440.0;

// What plays into the speak cable, heard on its monitor (the meeting app's
// microphone).
class CableListener {
 public:
  Status open() {
    auto controller = audio::spawn_audio_controller();
    if (!controller) return fail(std::move(controller.error()));
    auto stream = audio::open_input_stream(controller.value(), audio::DeviceSelector::by_id("kelvra_speak_cable_output"),
                                           [this](audio::CaptureChunk chunk) { keep(std::move(chunk)); });
    if (!stream) return fail(std::move(stream.error()));
    stream_.emplace(std::move(stream.value()));
    return {};
  }

  // Whether the last tenth of a second is the tone.
  bool hears_tone() {
    std::vector<float> tail;
    std::uint32_t rate = 0;
    {
      std::lock_guard lock(mutex_);
      rate = rate_;
      const std::size_t length = rate / 10;
      if (rate == 0 || heard_.size() < length) return false;
      tail.assign(heard_.end() - static_cast<std::ptrdiff_t>(length), heard_.end());
    }
    const auto fit = audio::testing::fit_sine(tail, tone_hz, rate);
    return fit.amplitude > 0.05 && fit.snr_db > 10.0;
  }

 private:
  void keep(audio::CaptureChunk chunk) {
    std::lock_guard lock(mutex_);
    rate_ = chunk.sample_rate;
    const std::size_t channels = std::max<std::size_t>(chunk.channels, 1);
    for (std::size_t at = 0; at < chunk.samples.size(); at += channels) heard_.push_back(chunk.samples[at]);
  }

  std::mutex mutex_;
  std::vector<float> heard_;
  std::uint32_t rate_ = 0;
  std::optional<audio::StreamHandle> stream_;  // closed first
};

bool shows_caption(ui::QtMainWindow& window, const api::CaptionRow& row) {
  const auto rows = window.read_member<api::CaptionRows>("caption_rows");
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

TEST(MeetingFromTheStartButton, CaptionsSpeechAndTheBillReachTheirPlaces) {
  ui::install_quit_signal_handlers();  // as the program does before its window
  kelvra::testing::trust_test_ca();
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());

  kelvra::testing::HttpTestServer account{{.tls = true}};
  FakeDoubaoServer doubao;
  CableListener cable;
  ASSERT_TRUE(cable.open().ok());

  StartupHarness harness(daemon.server());
  sign_in_to_speak_with_doubao(harness, account);
  if (HasFatalFailure()) return;

  const api::CaptionRow caption{"你好", "Hello", true};
  const auto meeting = [&](ui::QtMainWindow& window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_signed_in() && window.get_speak_enabled(); }, generous_ms))
        << "signed in " << window.get_signed_in() << ", speak " << window.get_speak_enabled();

    const auto label = [&] { return window.read_member<std::string>("meeting_start_label"); };
    // The account's label once the audio is ready, within a tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label() == "▶   开始双向翻译"; }, generous_ms)) << label();
    press(window, "toggle_translation");
    EXPECT_TRUE(window.read_member<bool>("translation_running")) << status_of(window);
    EXPECT_EQ(window.get_status_text(), "正在连接");
    EXPECT_EQ(window.read_member<int>("meeting_start_state"), static_cast<int>(api::MeetingStartState::Pending));
    EXPECT_EQ(label(), "取消");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_status_text() == "会话已开始"; }, generous_ms))
        << status_of(window);
    // Both Starts went out and the session said it started.
    EXPECT_EQ(window.read_member<int>("meeting_start_state"), static_cast<int>(api::MeetingStartState::Running));
    EXPECT_EQ(label(), "停止");

    doubao.send_binary(FakeDoubaoServer::subtitle(652, caption.original));
    doubao.send_binary(FakeDoubaoServer::subtitle(655, caption.translation));
    const auto speech = audio::testing::sine(tone_hz, 16'000, 3 * 16'000, 0.5);
    doubao.send_binary(FakeDoubaoServer::speech(audio::testing::pcm16_bytes(speech)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows_caption(window, caption); }, generous_ms));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cable.hears_tone(); }, generous_ms));

    // The second press stops through stop_translation.
    press(window, "toggle_translation");
    EXPECT_FALSE(window.read_member<bool>("translation_running"));
    EXPECT_EQ(window.get_status_text(), "已停止");
    EXPECT_EQ(window.read_member<int>("meeting_start_state"), static_cast<int>(api::MeetingStartState::Idle));
    EXPECT_EQ(label(), "▶   开始双向翻译");
  };

  StartupParts parts = harness.parts();
  parts.toolkit = offscreen_toolkit(harness.environment, meeting);
  parts.provider_factory = [&doubao](providers::ProviderKind kind, const providers::EnvProviderKeys& keys,
                                     const providers::ProviderOptions& options) {
    auto pointed = options;
    pointed.endpoint_override = doubao.url("/api/v4/ast/v2/translate");
    return providers::create_provider(kind, keys, pointed);
  };
  EXPECT_EQ(run_kelvra({"kelvra"}, parts), 0);

  EXPECT_TRUE(harness.lines(log::Stream::Err, "KELVRA_ARCHIVE ").empty());
  ASSERT_TRUE(doubao.wait_for_finished(1, 30s)) << "the service's connection was left open";
  EXPECT_EQ(doubao.requests().at(0).header("X-Api-Key"), "doubao-key");

  auto archive = history::SessionArchive::load(harness.data.path() / "Kelvra" / "sessions");
  ASSERT_TRUE(archive.ok());
  ASSERT_EQ(archive->sessions().size(), 1u);
  const history::Session& session = archive->sessions().front();
  EXPECT_TRUE(session.ended_at.has_value());
  ASSERT_EQ(session.captions.size(), 1u);
  EXPECT_EQ(session.captions[0].original, caption.original);
  EXPECT_EQ(session.captions[0].translation, caption.translation);
  ASSERT_EQ(session.bills.size(), 1u);
  const history::ArchivedBill& bill = session.bills[0];
  EXPECT_TRUE(bill.finalized);
  EXPECT_TRUE(bill.personal_api);
  EXPECT_EQ(bill.direction, "speak");
  ASSERT_TRUE(bill.tokens.has_value());
  EXPECT_EQ(bill.tokens->total_tokens, 42.0);  // the service's usage report at the finish
  EXPECT_TRUE(api::replace_service_origins(api::built_in_service_origins()));
}

}  // namespace
}  // namespace kelvra::app::controller
