// A meeting from the start button: the main routine in this process with
// the real window offscreen, on a PulseAudio daemon of its own with the
// cables and the test microphone, signed in at a local account service over
// TLS, the interpretation service a local fake behind the provider factory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "api/service_origins.h"
#include "app/account/account_service.h"
#include "app/account/token_store.h"
#include "app/controller/tests/window/scripted_window.h"
#include "audio/audio_controller.h"
#include "audio/tests/sine_fit.h"
#include "providers/provider_factory.h"
#include "testing/fake_doubao_server.h"
#include "testing/http_test_server.h"
#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/test_certificates.h"
#include "testing/wait_until.h"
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
    if (!controller) return fail(std::move(error_of(controller)));
    auto stream = audio::open_input_stream(value_of(controller), audio::DeviceSelector::by_id("kelvra_speak_cable_output"),
                                           [this](audio::CaptureChunk chunk) { keep(std::move(chunk)); });
    if (!stream) return fail(std::move(error_of(stream)));
    stream_.emplace(std::move(value_of(stream)));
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

// A capture program of the test's own: "--list" prints what `list.json`
// holds now (the test rewrites it between calls) once the sound server
// answers, as the real one needs it to; a capture notes its arguments in
// `captures` and then runs until it is ended, or ends by itself when told.
class ScriptedCaptureProgram {
 public:
  ScriptedCaptureProgram() {
    std::ofstream script(path());
    script << "#!/bin/sh\n"
              "folder=$(dirname \"$0\")\n"
              "if [ \"$1\" = --list ]; then\n"
              "  echo list >> \"$folder/lists\"\n"
              "  timeout 2 pactl info > /dev/null 2>&1 || exit 1\n"
              "  cat \"$folder/list.json\"; exit 0\n"
              "fi\n"
              "echo \"$*\" >> \"$folder/captures\"\n"
              "while [ ! -e \"$folder/end\" ]; do sleep 0.05; done\n"
              "rm -f \"$folder/end\"\n"
              "exit 1\n";
    script.close();
    std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
    gone();
  }

  std::filesystem::path path() const { return folder_.path() / "kelvra-audio-host"; }
  // The program `rig` runs, with the player saved as the source.
  template <class Rig>
  void serve(Rig& rig) const {
    rig.harness.environment.set("KELVRA_AUDIO_HOST", path().string());
    rig.settings.listen_source = store::ListenSourceSetting::app(player_exe);
  }

  // The player plays as process `pid`, started at `start`.
  void runs(int pid, int start) const {
    write("[{\"id\":\"pid:" + std::to_string(pid) + "\",\"label\":\"Meeting player\",\"exe\":\"" + std::string(player_exe) +
          "\",\"start_time\":" + std::to_string(start) + ",\"active\":false}]");
  }
  void gone() const { write("[]"); }
  // The running capture ends by itself, as one does in a long freeze.
  void end_capture() const { std::ofstream(folder_.path() / "end") << ""; }

  std::vector<std::string> captures() const { return lines("captures"); }
  std::size_t lists() const { return lines("lists").size(); }
  static std::string capture_of(int pid, int start) {
    return "--target pid:" + std::to_string(pid) + " --exclude-pids 4242 --expected-exe " + player_exe +
           " --expected-start " + std::to_string(start);
  }

  static constexpr const char* player_exe = "/usr/bin/kelvra-test-player";

 private:
  void write(const std::string& json) const {
    const auto next = folder_.path() / "list.json.next";
    std::ofstream(next) << json;
    std::filesystem::rename(next, folder_.path() / "list.json");  // never read half written
  }
  std::vector<std::string> lines(const char* name) const {
    std::ifstream file(folder_.path() / name);
    std::vector<std::string> found;
    for (std::string line; std::getline(file, line);) found.push_back(line);
    return found;
  }

  kelvra::testing::TemporaryFolder folder_{"kelvra-scripted-capture"};
};

// What a meeting from the start button runs against: the account service
// with a saved sign-in, the interpretation service, and the settings a
// test changes before the program starts.
struct MeetingRig {
  explicit MeetingRig(const std::string& server) : harness(server) { serve_saved_sign_in(account); }
  ~MeetingRig() { EXPECT_TRUE(api::replace_service_origins(api::built_in_service_origins())); }

  // Saves the settings and the sign-in, then runs the program with
  // `script` on its window.
  int run(ScriptedWindow::Script script) {
    save_signed_in_user(harness, settings);
    if (::testing::Test::HasFatalFailure()) return -1;
    StartupParts parts = harness.parts();
    if (own_pid) parts.own_pid = *own_pid;
    parts.toolkit = offscreen_toolkit(harness.environment, std::move(script));
    parts.provider_factory = pointed_at(doubao);
    return run_kelvra({"kelvra"}, parts);
  }

  kelvra::testing::HttpTestServer account{{.tls = true}};
  FakeDoubaoServer doubao;
  StartupHarness harness;
  store::Settings settings = speak_with_doubao_settings();
  // The real capture program checks that it was given its parent's.
  std::optional<std::int32_t> own_pid;
};

std::string selected_source_row(ui::QtMainWindow& window) {
  const auto rows = window.read_member<api::TextList>("source_options");
  const int index = window.read_member<int>("source_index");
  return index >= 0 && static_cast<std::size_t>(index) < rows.size() ? rows[static_cast<std::size_t>(index)] : "";
}

// A player of the other side's speech, started in a session of its own:
// spoken words (espeak-ng), repeated (sox) for at least `lasting`, played
// by a copy of paplay of its own (the fixture's microphone runs pacat,
// paplay's program) under an application name of its own. A player that
// ends while the test still counts would measure its own end, not the
// meeting's.
class SpeechPlayer {
 public:
  static std::filesystem::path program(const std::filesystem::path& folder) { return folder / "meeting-player"; }

  static std::optional<std::filesystem::path> make_speech(const std::filesystem::path& folder,
                                                          std::chrono::seconds lasting = std::chrono::seconds(60)) {
    std::filesystem::copy_file(std::filesystem::canonical("/usr/bin/paplay"), program(folder));
    const auto words = folder / "words.wav";
    const auto speech = folder / "speech.wav";
    if (kelvra::testing::run_program({"/usr/bin/espeak-ng", "-w", words.string(),
                                      "Good morning. This is the other side of the meeting speaking."})
            .exit_code != 0) {
      return std::nullopt;
    }
    const kelvra::testing::ProgramResult length = kelvra::testing::run_program({"/usr/bin/soxi", "-D", words.string()});
    const double words_s = length.exit_code == 0 ? std::atof(length.out.c_str()) : 0.0;
    if (words_s <= 0.0) return std::nullopt;
    // "repeat N" plays the clip N + 1 times.
    const int repeats = static_cast<int>(std::ceil(static_cast<double>(lasting.count()) / words_s));
    if (kelvra::testing::run_program({"/usr/bin/sox", words.string(), speech.string(), "repeat",
                                      std::to_string(repeats)})
            .exit_code != 0) {
      return std::nullopt;
    }
    return speech;
  }

  // Outside this process's tree, as a meeting program is: the capture of
  // an application leaves out the tree of the program that asks for it.
  SpeechPlayer(const std::filesystem::path& program, const std::filesystem::path& file) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return;
    const pid_t middle = ::fork();
    if (middle == 0) {
      ::setsid();
      const pid_t player = ::fork();
      if (player == 0) {
        ::execl(program.c_str(), "paplay", "--client-name=Meeting player", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      (void)!::write(report[1], &player, sizeof player);
      ::_exit(0);
    }
    ::close(report[1]);
    if (::read(report[0], &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
    ::close(report[0]);
    ::waitpid(middle, nullptr, 0);
  }
  ~SpeechPlayer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    EXPECT_TRUE(kelvra::testing::wait_until([this] { return !std::filesystem::exists("/proc/" + std::to_string(pid_)); }));
  }
  SpeechPlayer(const SpeechPlayer&) = delete;
  SpeechPlayer& operator=(const SpeechPlayer&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The process that started `pid`; 0 when it cannot be read.
pid_t parent_of(const std::filesystem::path& process) {
  std::ifstream stat(process / "stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(line.substr(name_end + 1));
  char state = 0;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

// The --target of every capture program this process (the program under
// test) runs now.
std::vector<std::string> capture_targets() {
  std::vector<std::string> targets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    if (parent_of(entry.path()) != ::getpid()) continue;
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(file, argument, '\0');) arguments.push_back(argument);
    if (arguments.size() < 3 || !arguments[0].ends_with("kelvra-audio-host") || arguments[1] != "--target") continue;
    targets.push_back(arguments[2]);
  }
  return targets;
}

bool sink_input_of(const kelvra::testing::PrivatePulseDaemon& daemon, const std::string& application) {
  return daemon.pactl({"list", "sink-inputs"}).out.find("application.name = \"" + application + "\"") !=
         std::string::npos;
}

// Messages a client sent that carry sound: more than a block's worth of
// bytes, most of them not zero (silence is zeros).
std::size_t sound_messages(const std::vector<std::string>& messages) {
  return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
    if (message.size() < 1000) return false;
    const auto zeros = std::count(message.begin(), message.end(), '\0');
    return static_cast<std::size_t>(zeros) * 2 < message.size();
  }));
}

// The seconds of audio among `messages` (each of the client's audio
// messages carries one batch, 80 ms) from `from` on.
double audio_seconds(const std::vector<std::string>& messages, std::size_t from) {
  std::size_t batches = 0;
  for (std::size_t at = from; at < messages.size(); ++at) {
    if (FakeDoubaoServer::event_of(messages[at]) == 200u) ++batches;
  }
  return static_cast<double>(batches) * 0.08;
}

// Each case runs the program on a sound server of its own, signed in at a
// local account service over TLS.
class MeetingFromTheStartButton : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_quit_signal_handlers();  // as the program does before its window
    kelvra::testing::trust_test_ca();
    ASSERT_TRUE(daemon.running()) << daemon.log();
    aim.emplace(daemon.server());
  }

  kelvra::testing::PrivatePulseDaemon daemon;
  std::optional<kelvra::testing::ScopedPulseServer> aim;
};

// A suite each, so each runs in a process of its own: Qt's animation timer
// outlives one application object and fails the next one's in the same
// process.
class SavedAppAtStart : public MeetingFromTheStartButton {};
class ListenAfterAFreeze : public MeetingFromTheStartButton {};
class RealPlayerAtStart : public MeetingFromTheStartButton {
 protected:
  // The real capture program, the player in `folder` saved as the other
  // side, the microphone off, in English.
  static void capture_the_player(MeetingRig& rig, const std::filesystem::path& folder) {
    rig.harness.environment.set("KELVRA_AUDIO_HOST", KELVRA_AUDIO_HOST_PROGRAM);
    rig.own_pid = static_cast<std::int32_t>(::getpid());
    rig.settings.mic_source = audio_routing::DevicePreference::off();
    rig.settings.listen_source = store::ListenSourceSetting::app(SpeechPlayer::program(folder).string());
    rig.settings.ui_language = "en";
  }
};
class MeetingThroughAFreeze : public MeetingFromTheStartButton {};
class IdleSystemAudioThroughAFreeze : public MeetingFromTheStartButton {};

TEST_F(MeetingFromTheStartButton, CaptionsSpeechAndTheBillReachTheirPlaces) {
  MeetingRig rig(daemon.server());
  FakeDoubaoServer& doubao = rig.doubao;
  StartupHarness& harness = rig.harness;
  CableListener cable;
  ASSERT_TRUE(cable.open().ok());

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

  EXPECT_EQ(rig.run(meeting), 0);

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
}

// The player the other side speaks through, saved as the source, is
// started after Kelvra, restarted while it waits, then closed: each Start
// lists the applications again and captures the process running then, or
// waits for the player while it is not listed; coming back to the window
// lists them again too.
TEST_F(SavedAppAtStart, EachStartCapturesTheSavedAppAsItRunsNow) {
  ScriptedCaptureProgram capture;
  MeetingRig rig(daemon.server());
  capture.serve(rig);

  const auto meeting = [&](ui::QtMainWindow& window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_signed_in() && window.get_speak_enabled(); }, generous_ms));
    EXPECT_EQ(selected_source_row(window), "应用未运行 · kelvra-test-player");
    const auto running = [&] { return window.read_member<bool>("translation_running"); };
    const auto start_until_running = [&] {
      press(window, "toggle_translation");
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return window.read_member<int>("meeting_start_state") == static_cast<int>(api::MeetingStartState::Running); },
          generous_ms))
          << status_of(window);
    };
    const auto stop = [&] {
      press(window, "toggle_translation");
      EXPECT_FALSE(running());
    };

    capture.runs(4001, 11);
    start_until_running();
    EXPECT_EQ(capture.captures(), std::vector<std::string>{ScriptedCaptureProgram::capture_of(4001, 11)});
    EXPECT_EQ(selected_source_row(window), "Meeting player (4001)");
    EXPECT_TRUE(window.read_member<bool>("listen_enabled"));
    // Coming back to the window during a meeting lists nothing. The
    // meeting's own streams change the device list, whose refresh may list
    // once more: counted from when that has settled.
    std::size_t lists = capture.lists();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const std::size_t before = capture.lists();
          QTest::qWait(500);
          lists = capture.lists();
          return lists == before;
        },
        generous_ms));
    leave_and_come_back(window);
    QTest::qWait(100);
    EXPECT_EQ(capture.lists(), lists);
    stop();

    capture.runs(4002, 12);
    start_until_running();
    EXPECT_EQ(capture.captures().back(), ScriptedCaptureProgram::capture_of(4002, 12));
    EXPECT_EQ(selected_source_row(window), "Meeting player (4002)");
    stop();

    capture.gone();
    const std::size_t captures = capture.captures().size();
    start_until_running();
    // Not playing yet, as far as a listing can tell: the meeting waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected_source_row(window) == "正在等待应用 · Meeting player"; },
                                generous_ms))
        << selected_source_row(window);
    EXPECT_EQ(capture.captures().size(), captures);
    stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected_source_row(window) == "应用未运行 · Meeting player"; },
                                generous_ms))
        << selected_source_row(window);

    // Back in the window, the row is true again without a start.
    capture.runs(4003, 13);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          leave_and_come_back(window);
          return selected_source_row(window) == "Meeting player (4003)";
        },
        generous_ms))
        << selected_source_row(window);
    EXPECT_EQ(capture.captures().size(), captures);
  };
  EXPECT_EQ(rig.run(meeting), 0);
}

// The capture of the other side ends while the sound server is frozen, and
// the player restarted meanwhile: the listings fail until the server
// answers again, and then Listen captures the player as it runs now. Then
// the player closes for 15 s, as a meeting program restarting slowly
// does: the row says the meeting waits for it, the listings go on, and the
// player is captured once it runs again.
TEST_F(ListenAfterAFreeze, ACaptureThatEndedInAFreezeComesBackAfterTheThaw) {
  ScriptedCaptureProgram capture;
  MeetingRig rig(daemon.server());
  capture.serve(rig);
  capture.runs(4001, 11);

  const auto meeting = [&](ui::QtMainWindow& window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_signed_in() && window.get_speak_enabled(); }, generous_ms));
    const auto running_both = [&] {
      return window.read_member<int>("meeting_start_state") == static_cast<int>(api::MeetingStartState::Running) &&
             window.read_member<bool>("listen_enabled");
    };
    press(window, "toggle_translation");
    ASSERT_TRUE(QTest::qWaitFor(running_both, generous_ms)) << status_of(window);
    ASSERT_EQ(capture.captures(), std::vector<std::string>{ScriptedCaptureProgram::capture_of(4001, 11)});

    ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
    capture.runs(4002, 12);
    capture.end_capture();
    const auto failed_listings = [&] { return rig.harness.lines(log::Stream::Err, "KELVRA_SOURCES listing failed").size(); };
    const bool failed = QTest::qWaitFor([&] { return failed_listings() >= 1; }, generous_ms);
    const bool lost = !window.read_member<bool>("listen_enabled");
    ::kill(daemon.pid(), SIGCONT);
    ASSERT_TRUE(failed) << status_of(window);
    EXPECT_TRUE(lost);
    EXPECT_EQ(capture.captures().size(), 1u);

    EXPECT_TRUE(QTest::qWaitFor([&] { return capture.captures().size() == 2 && running_both(); }, generous_ms))
        << status_of(window) << " " << ::testing::PrintToString(capture.captures());
    EXPECT_EQ(capture.captures().back(), ScriptedCaptureProgram::capture_of(4002, 12));
    EXPECT_TRUE(window.read_member<bool>("translation_running"));

    capture.gone();
    capture.end_capture();
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected_source_row(window) == "正在等待应用 · Meeting player"; },
                                generous_ms))
        << selected_source_row(window);
    const std::size_t lists_when_gone = capture.lists();
    QTest::qWait(15'000);
    EXPECT_GE(capture.lists(), lists_when_gone + 2) << "the listings stopped";
    EXPECT_EQ(selected_source_row(window), "正在等待应用 · Meeting player");
    // The notice above the row agrees with it: nothing to choose again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.read_member<std::string>("notice_text") == "对方音频采集已中断；正在等待应用重新打开"; },
        generous_ms))
        << window.read_member<std::string>("notice_text");
    EXPECT_EQ(capture.captures().size(), 2u);
    EXPECT_TRUE(window.read_member<bool>("translation_running"));
    EXPECT_TRUE(rig.harness.lines(log::Stream::Err, "KELVRA_LISTEN capture not started again").empty());
    EXPECT_EQ(rig.harness.lines(log::Stream::Err, "KELVRA_SOURCES saved app not running").size(), 1u)
        << "logged at every listing";

    capture.runs(4003, 13);
    EXPECT_TRUE(QTest::qWaitFor([&] { return capture.captures().size() == 3 && running_both(); }, generous_ms))
        << status_of(window) << " " << ::testing::PrintToString(capture.captures());
    EXPECT_EQ(capture.captures().back(), ScriptedCaptureProgram::capture_of(4003, 13));
    EXPECT_EQ(selected_source_row(window), "Meeting player (4003)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.read_member<std::string>("notice_text").empty(); }, generous_ms))
        << window.read_member<std::string>("notice_text");

    // The player gone again and the meeting stopped: the row no longer
    // says anything waits for it.
    capture.gone();
    capture.end_capture();
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected_source_row(window) == "正在等待应用 · Meeting player"; },
                                generous_ms))
        << selected_source_row(window);
    press(window, "toggle_translation");
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected_source_row(window) == "应用未运行 · Meeting player"; },
                                generous_ms))
        << selected_source_row(window);
    EXPECT_NE(window.read_member<std::string>("notice_text"), "对方音频采集已中断；正在等待应用重新打开");
  };
  EXPECT_EQ(rig.run(meeting), 0);
}

// As a user meets it, with the real capture program and a real player as
// the other side, in English: the player starts after Kelvra, and the first
// Start (the button) captures it; the player is restarted while Kelvra
// waits, and the next Start (Control+Return) captures the new one. Each
// time its words reach the service and the service's words come back as
// captions.
TEST_F(RealPlayerAtStart, APlayerStartedOrRestartedWhileKelvraWaitsIsCapturedAtStart) {
  kelvra::testing::TemporaryFolder folder{"kelvra-speech"};
  const std::optional<std::filesystem::path> speech = SpeechPlayer::make_speech(folder.path());
  if (!speech) GTEST_SKIP() << "no espeak-ng or sox";
  MeetingRig rig(daemon.server());
  capture_the_player(rig, folder.path());

  using std::chrono::steady_clock;
  const auto ms_since = [](steady_clock::time_point from) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - from).count());
  };
  const auto meeting = [&](ui::QtMainWindow& window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_signed_in(); }, generous_ms));
    EXPECT_EQ(selected_source_row(window), "App not running · meeting-player");
    std::optional<SpeechPlayer> player;
    for (const bool by_keyboard : {false, true}) {
      SCOPED_TRACE(by_keyboard ? "restarted while Kelvra waits, Control+Return" : "started after Kelvra, the button");
      player.reset();
      player.emplace(SpeechPlayer::program(folder.path()), *speech);
      ASSERT_TRUE(QTest::qWaitFor([&] { return sink_input_of(daemon, "Meeting player"); }, generous_ms));
      const std::size_t heard_before = sound_messages(rig.doubao.messages());
      const auto pressed = steady_clock::now();
      if (by_keyboard) {
        QTest::keyClick(&window.quick_window(), Qt::Key_Return, Qt::ControlModifier);
      } else {
        press(window, "toggle_translation");
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return !capture_targets().empty(); }, generous_ms)) << status_of(window);
      const int captured_ms = ms_since(pressed);
      ASSERT_TRUE(QTest::qWaitFor(
          [&] {
            return window.read_member<int>("meeting_start_state") == static_cast<int>(api::MeetingStartState::Running);
          },
          generous_ms))
          << status_of(window);
      const int running_ms = ms_since(pressed);
      EXPECT_EQ(capture_targets(), std::vector<std::string>{"pid:" + std::to_string(player->pid())})
          << ::testing::PrintToString(rig.harness.lines(log::Stream::Err));
      EXPECT_EQ(selected_source_row(window), "Meeting player (" + std::to_string(player->pid()) + ")");
      EXPECT_TRUE(QTest::qWaitFor([&] { return sound_messages(rig.doubao.messages()) >= heard_before + 10; }, generous_ms))
          << "the player's words never reached the service";
      const int words_ms = ms_since(pressed);
      const api::CaptionRow caption{"Good morning", "早上好", false};
      rig.doubao.send_binary(FakeDoubaoServer::subtitle(652, caption.original));
      rig.doubao.send_binary(FakeDoubaoServer::subtitle(655, caption.translation));
      EXPECT_TRUE(QTest::qWaitFor([&] { return shows_caption(window, caption); }, generous_ms))
          << ::testing::PrintToString(window.read_member<api::CaptionRows>("caption_rows"));
      const std::string round = by_keyboard ? "second" : "first";
      RecordProperty(round + "_start_to_capture_ms", captured_ms);
      RecordProperty(round + "_start_to_running_ms", running_ms);
      RecordProperty(round + "_start_to_words_ms", words_ms);
      press(window, "toggle_translation");
      EXPECT_FALSE(window.read_member<bool>("translation_running"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return capture_targets().empty(); }, generous_ms));
    }
    player.reset();
    // The player gone, the next start says so and opens nothing.
    leave_and_come_back(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected_source_row(window) == "App not running · Meeting player"; },
                                generous_ms))
        << selected_source_row(window);
  };
  EXPECT_EQ(rig.run(meeting), 0);
}

// A meeting program that runs but has not played yet is not listed: a
// Start then waits for it (the row and the notice say so) until Stop ends
// the wait; the next Start's wait takes the player up once it plays, 2 s
// after the press, and its words reach the service.
TEST_F(RealPlayerAtStart, AStartBeforeThePlayerPlaysWaitsForItAndTakesItUp) {
  kelvra::testing::TemporaryFolder folder{"kelvra-speech"};
  const std::optional<std::filesystem::path> speech = SpeechPlayer::make_speech(folder.path());
  if (!speech) GTEST_SKIP() << "no espeak-ng or sox";
  MeetingRig rig(daemon.server());
  capture_the_player(rig, folder.path());

  using std::chrono::steady_clock;
  const auto meeting = [&](ui::QtMainWindow& window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_signed_in(); }, generous_ms));
    EXPECT_EQ(selected_source_row(window), "App not running · meeting-player");
    const auto waits = [&] {
      return selected_source_row(window) == "Waiting for the app · meeting-player" &&
             window.read_member<std::string>("notice_text") == "正在等待应用 · meeting-player";
    };

    press(window, "toggle_translation");
    ASSERT_TRUE(QTest::qWaitFor(waits, generous_ms))
        << selected_source_row(window) << " / " << window.read_member<std::string>("notice_text");
    EXPECT_TRUE(window.read_member<bool>("translation_running"));
    press(window, "toggle_translation");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return selected_source_row(window) == "App not running · meeting-player" &&
                 window.read_member<std::string>("notice_text").empty();
        },
        generous_ms))
        << selected_source_row(window) << " / " << window.read_member<std::string>("notice_text");
    EXPECT_FALSE(window.read_member<bool>("translation_running"));

    press(window, "toggle_translation");
    ASSERT_TRUE(QTest::qWaitFor(waits, generous_ms)) << selected_source_row(window);
    QTest::qWait(2'000);  // the meeting program plays a while after the press
    SpeechPlayer player(SpeechPlayer::program(folder.path()), *speech);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink_input_of(daemon, "Meeting player"); }, generous_ms));
    const auto playing = steady_clock::now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture_targets().empty(); }, generous_ms)) << status_of(window);
    EXPECT_EQ(capture_targets(), std::vector<std::string>{"pid:" + std::to_string(player.pid())});
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound_messages(rig.doubao.messages()) >= 10; }, generous_ms))
        << "the player's words never reached the service";
    RecordProperty("playing_to_words_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - playing)
                                        .count()));
    EXPECT_TRUE(window.read_member<bool>("listen_enabled"));
    EXPECT_EQ(selected_source_row(window), "Meeting player (" + std::to_string(player.pid()) + ")");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.read_member<std::string>("notice_text").empty(); }, generous_ms))
        << window.read_member<std::string>("notice_text");
    press(window, "toggle_translation");
    EXPECT_TRUE(QTest::qWaitFor([&] { return capture_targets().empty(); }, generous_ms));
  };
  EXPECT_EQ(rig.run(meeting), 0);
}

// A real player as the other side and the test microphone, both
// directions running, and the sound server frozen mid-meeting (30 s, or
// KELVRA_MEETING_FREEZE_S): at the thaw the microphone's held stretch
// comes at once, and is not sent; the meeting goes on, and the service
// got no more audio than the meeting's real time, per direction.
TEST_F(MeetingThroughAFreeze, AFreezeMidMeetingSendsNoStaleAudioAndTheMeetingGoesOn) {
  kelvra::testing::TemporaryFolder folder{"kelvra-speech"};
  const char* freeze_setting = std::getenv("KELVRA_MEETING_FREEZE_S");
  const int freeze_s = freeze_setting ? std::max(1, std::atoi(freeze_setting)) : 30;
  // The player outlasts the freeze and the whole meeting around it.
  const std::optional<std::filesystem::path> speech =
      SpeechPlayer::make_speech(folder.path(), std::chrono::seconds(2 * freeze_s + 120));
  if (!speech) GTEST_SKIP() << "no espeak-ng or sox";
  MeetingRig rig(daemon.server());
  rig.harness.environment.set("KELVRA_AUDIO_HOST", KELVRA_AUDIO_HOST_PROGRAM);
  rig.own_pid = static_cast<std::int32_t>(::getpid());
  rig.settings.listen_source = store::ListenSourceSetting::app(SpeechPlayer::program(folder.path()).string());

  using std::chrono::steady_clock;
  const auto meeting = [&](ui::QtMainWindow& window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_signed_in() && window.get_speak_enabled(); }, generous_ms));
    SpeechPlayer player(SpeechPlayer::program(folder.path()), *speech);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink_input_of(daemon, "Meeting player"); }, generous_ms));
    const auto running = [&] {
      return window.read_member<int>("meeting_start_state") == static_cast<int>(api::MeetingStartState::Running);
    };
    press(window, "toggle_translation");
    ASSERT_TRUE(QTest::qWaitFor([&] { return running() && window.read_member<bool>("listen_enabled"); }, generous_ms))
        << status_of(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound_messages(rig.doubao.messages()) >= 10; }, generous_ms))
        << "no sound reached the service";

    const std::size_t counted_from = rig.doubao.messages().size();
    const auto counting_since = steady_clock::now();
    QTest::qWait(3'000);
    ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
    QTest::qWait(freeze_s * 1'000);
    const bool trouble_shown = window.read_member<bool>("sound_server_down");
    ::kill(daemon.pid(), SIGCONT);
    const auto thawed = steady_clock::now();
    const std::size_t sound_at_thaw = sound_messages(rig.doubao.messages());
    // The captures' audio is the server answering: the trouble goes with it,
    // though the meeting asks for no listing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.read_member<bool>("sound_server_down"); }, generous_ms))
        << status_of(window);
    const double trouble_gone_s = std::chrono::duration<double>(steady_clock::now() - thawed).count();
    // The meeting goes on: sound reaches the service again, and it still
    // runs a while later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound_messages(rig.doubao.messages()) >= sound_at_thaw + 10; }, generous_ms))
        << status_of(window);
    const double back_after_s = std::chrono::duration<double>(steady_clock::now() - thawed).count();
    QTest::qWait(5'000);
    EXPECT_TRUE(running()) << status_of(window);
    EXPECT_TRUE(window.read_member<bool>("translation_running")) << status_of(window);
    const std::vector<std::string> messages = rig.doubao.messages();
    const double real_s = std::chrono::duration<double>(steady_clock::now() - counting_since).count();
    const double sent_s = audio_seconds(messages, counted_from);
    // Two directions at real time each, and for each at most the age bound
    // of the held audio (2 s) and a few batches of slack.
    EXPECT_LE(sent_s, 2 * real_s + 2 * 2.5) << "the held stretch was sent";
    EXPECT_GE(sent_s, 2 * real_s - 2 * 1.5) << "silence stands in for what the freeze held back";
    RecordProperty("freeze_s", freeze_s);
    RecordProperty("real_ms", static_cast<int>(real_s * 1000));
    RecordProperty("sent_audio_ms", static_cast<int>(sent_s * 1000));
    RecordProperty("sound_back_after_thaw_ms", static_cast<int>(back_after_s * 1000));
    RecordProperty("listen_enabled_after", window.read_member<bool>("listen_enabled") ? 1 : 0);
    RecordProperty("trouble_shown", trouble_shown ? 1 : 0);
    RecordProperty("trouble_gone_after_thaw_ms", static_cast<int>(trouble_gone_s * 1000));
    std::printf("freeze %d s: real %.2f s, audio sent %.2f s (2 directions), sound back %.2f s after the thaw, "
                "trouble shown %d and gone %.2f s after the thaw, listen enabled %d\n",
                freeze_s, real_s, sent_s, back_after_s, trouble_shown, trouble_gone_s,
                window.read_member<bool>("listen_enabled"));
    press(window, "toggle_translation");
    EXPECT_FALSE(window.read_member<bool>("translation_running"));
    // A start right after the stop is not refused as on a hung server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.read_member<int>("meeting_start_state") ==
                                             static_cast<int>(api::MeetingStartState::Idle); }, generous_ms))
        << status_of(window);
    press(window, "toggle_translation");
    EXPECT_TRUE(QTest::qWaitFor(running, generous_ms)) << status_of(window);
    press(window, "toggle_translation");
  };
  EXPECT_EQ(rig.run(meeting), 0);
  // What was dropped, told once the capture settled or the meeting ended.
  const auto stale = rig.harness.lines(log::Stream::Err, "KELVRA_STALE_AUDIO");
  RecordProperty("stale_lines", ::testing::PrintToString(stale));
  std::printf("stale: %s\n", ::testing::PrintToString(stale).c_str());
}

// System audio as the other side with nothing playing, both directions
// running: while the server is frozen the capture program goes on writing
// silence of its own, which is no answer from the server. The trouble shows
// and stays up through the freeze; the thaw takes it down.
TEST_F(IdleSystemAudioThroughAFreeze, TheTroubleStaysUpUntilTheThaw) {
  MeetingRig rig(daemon.server());
  rig.harness.environment.set("KELVRA_AUDIO_HOST", KELVRA_AUDIO_HOST_PROGRAM);
  rig.own_pid = static_cast<std::int32_t>(::getpid());
  rig.settings.listen_source = store::ListenSourceSetting::system();
  // The cables' first detection would otherwise move the choice to the bus.
  rig.settings.windows_hifi_default_applied = true;
  rig.settings.windows_meeting_speaker_default_applied = true;
  rig.settings.listen_source_user_selected = true;

  const auto meeting = [&](ui::QtMainWindow& window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.get_signed_in() && window.get_speak_enabled(); }, generous_ms));
    press(window, "toggle_translation");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return window.read_member<int>("meeting_start_state") == static_cast<int>(api::MeetingStartState::Running) &&
                 window.read_member<bool>("listen_enabled");
        },
        generous_ms))
        << status_of(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.doubao.messages().size() >= 20; }, generous_ms))
        << "no audio reached the service";

    const auto down = [&] { return window.read_member<bool>("sound_server_down"); };
    const char* freeze_setting = std::getenv("KELVRA_MEETING_FREEZE_S");
    const int watched_s = freeze_setting ? std::max(1, std::atoi(freeze_setting)) : 8;
    ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
    const bool shown = QTest::qWaitFor(down, generous_ms);
    // Looked at every 50 ms once shown: the device-health tick (250 ms)
    // that took it down would be seen.
    int taken_down = 0;
    for (int look = 0; shown && look < watched_s * 20; ++look) {
      QTest::qWait(50);
      if (!down()) ++taken_down;
    }
    ::kill(daemon.pid(), SIGCONT);
    EXPECT_TRUE(shown) << status_of(window);
    EXPECT_EQ(taken_down, 0) << "the trouble was taken down in a freeze";
    RecordProperty("watched_s", watched_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !down(); }, generous_ms)) << status_of(window);
    press(window, "toggle_translation");
  };
  EXPECT_EQ(rig.run(meeting), 0);
  // The meeting heard system audio, not the bus.
  EXPECT_FALSE(rig.harness.lines(log::Stream::Err, "KELVRA_SOURCE_STATE selection=1 source=system ready=true").empty());
}

}  // namespace
}  // namespace kelvra::app::controller
