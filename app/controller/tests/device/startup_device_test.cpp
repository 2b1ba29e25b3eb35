// The main routine's start-up and shut-down against real audio servers,
// a local account service and a real history folder, with the fake window.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "api/runtime_text.h"
#include "api/service_origins.h"
#include "app/account/token_store.h"
#include "app/controller/initial_window_state.h"
#include "app/controller/tests/device/startup_harness.h"
#include "app/store/credentials_store.h"
#include "app/store/settings_store.h"
#include "app/workers/tests/held_capture.h"
#include "testing/http_test_server.h"
#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/test_certificates.h"
#include "testing/wait_until.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;

constexpr std::string_view timeout_line = "KELVRA_ARCHIVE shutdown usage confirmation timed out";

// Whether lines starting with the prefixes come in this order (others,
// such as the session loop's own, may stand between them).
bool come_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes) {
  auto from = lines.begin();
  for (const std::string& prefix : prefixes) {
    from = std::find_if(from, lines.end(), [&](const std::string& line) { return line.starts_with(prefix); });
    if (from == lines.end()) return false;
    ++from;
  }
  return true;
}

bool history_closed_on_disk(const std::filesystem::path& data) {
  auto reloaded = history::SessionArchive::load(data / "Kelvra" / "sessions");
  return reloaded && reloaded->sessions().size() == 1 && reloaded->sessions().front().ended_at.has_value();
}

// A PulseAudio address where no server listens.
struct NoSoundServer {
  kelvra::testing::TemporaryFolder nowhere;
  std::string server = "unix:" + (nowhere.path() / "native").string();
  ScopedPulseServer aim{server};
};

TEST(Startup, OnTheCableDaemonTheWindowOpensReadyAndTheLinesComeInOrder) {
  StartupHarness harness;
  auto program = harness.start({"kelvra", "--hifi-setup"});

  const auto out = harness.lines(log::Stream::Out);
  EXPECT_TRUE(come_in_order(out, {"KELVRA_UI speak=我说 listen=我听 providers=豆包同声传译 2.0,",
                                  "KELVRA_DEVICES speak_inputs=", "KELVRA_HELPER " + harness.capture.path().string(),
                                  "KELVRA_OUTPUT opened=KelvraVirtualMic rate=48000",
                                  "KELVRA_CREDENTIALS doubao=false qwen=false qwen_workspace=false gemini=false openai=false",
                                  "KELVRA_WINDOW title=Kelvra", "KELVRA_ENGINE loop=running"}))
      << ::testing::PrintToString(out);
  EXPECT_TRUE(harness.lines(log::Stream::Err, "KELVRA_CREDENTIALS").empty());

  const auto& shown = harness.shown();
  EXPECT_FALSE(shown.virtual_devices_missing);
  EXPECT_TRUE(shown.audio_routes_ready);
  EXPECT_NE(shown.notice_text, credentials_unreadable_notice);
  EXPECT_EQ(shown.status_text, "空闲");
  EXPECT_TRUE(shown.startup_complete);
  // The sign-in preparation start-up asks for is the account's own.
  EXPECT_TRUE(harness.window->callbacks().prepare_sign_in.installed());
  EXPECT_TRUE(harness.recorded("open_audio_setup(0)"));
  EXPECT_TRUE(shown.account_check_pending) << "the built-in service is being asked";
  // "default" follows the system's default input: the fixture's microphone.
  const devices::AudioRouteState& devices = *program->device_selection;
  EXPECT_TRUE(std::holds_alternative<workers::InputDevice>(devices.microphone_rows.at(devices.selected_microphone)));
  EXPECT_TRUE(shown.speak_enabled);
  EXPECT_EQ(devices.source_rows, (std::vector<listen::ListenSource>{listen::ListenOff{}, listen::ListenMeetingBus{}, listen::ListenSystem{}}));
  // The routes in force may move the saved source to the meeting bus (the
  // fixture's Hi-Fi Cable is ready); only the system or an application
  // enables Listen at start.
  const listen::ListenSource& source = devices.source_rows.at(devices.selected_source);
  EXPECT_EQ(shown.listen_via_meeting_bus, std::holds_alternative<listen::ListenMeetingBus>(source));
  EXPECT_EQ(shown.listen_enabled, std::holds_alternative<listen::ListenSystem>(source));

  // The session loop works on the records the handlers change.
  EXPECT_EQ(harness.session_settings, program->shared_settings);
  EXPECT_EQ(program->stop_context->settings, program->shared_settings);
  EXPECT_EQ(harness.session_keys, program->provider_keys);
  EXPECT_EQ(harness.session_history, program->history);

  // An idle close: the real session loop confirms in time, and the open
  // history session is closed.
  ASSERT_TRUE(program->history->lock_session_history()->begin_history_record("doubao", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
  shut_down_main_program(*program);
  program.reset();
  EXPECT_TRUE(harness.lines(log::Stream::Err, timeout_line).empty());
  EXPECT_TRUE(history_closed_on_disk(harness.data.path()));
}

TEST(Startup, WithoutCablesTheVirtualDevicesAreMissingAndTheLoopIsReached) {
  PrivatePulseDaemon daemon{{.cables = false}};
  ASSERT_TRUE(daemon.running()) << daemon.log();
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  ASSERT_TRUE(daemon.pin_defaults(anchor));
  ScopedPulseServer aim{daemon.server()};
  StartupHarness harness(daemon.server());
  // No capture program either: the application list fails.
  harness.environment.set("KELVRA_AUDIO_HOST", (harness.data.path() / "missing").string());
  auto program = harness.start();

  EXPECT_FALSE(harness.lines(log::Stream::Err, "KELVRA_VIRTUAL_MIC ").empty() &&
               harness.lines(log::Stream::Err, "KELVRA_OUTPUT ").empty());
  EXPECT_TRUE(harness.shown().virtual_devices_missing);
  EXPECT_EQ(harness.lines(log::Stream::Err, "KELVRA_SOURCES ").size(), 1u);
  EXPECT_EQ(program->device_selection->source_rows, (std::vector<listen::ListenSource>{listen::ListenOff{}, listen::ListenSystem{}}));
  EXPECT_EQ(harness.lines(log::Stream::Out, "KELVRA_WINDOW title=Kelvra").size(), 1u);
  shut_down_main_program(*program);
}

// A server that accepts but does not answer: the start-up's reads share one
// short wait, the window says the server does not answer, and the first
// listing once it answers again brings what those reads missed.
TEST(Startup, OnAFrozenServerTheWindowSaysSoAndTheNextListingFillsIn) {
  PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  ScopedPulseServer aim{daemon.server()};
  StartupHarness harness(daemon.server());
  ASSERT_TRUE(daemon.signal(SIGSTOP));
  auto program = harness.start();
  const auto& shown = harness.shown();
  EXPECT_TRUE(shown.sound_server_not_responding);
  EXPECT_TRUE(shown.sound_server_down);
  EXPECT_EQ(shown.notice_text, "声音服务器无响应");
  EXPECT_EQ(harness.lines(log::Stream::Out, "KELVRA_WINDOW title=Kelvra").size(), 1u);
  EXPECT_EQ(program->device_selection->microphone_rows.size(), 1u);

  ASSERT_TRUE(daemon.signal(SIGCONT));
  EXPECT_TRUE(harness.run_until([&] {
    return !shown.sound_server_not_responding && shown.notice_text.empty() &&
           program->device_selection->microphone_rows.size() > 1;
  })) << shown.notice_text << " " << shown.sound_server_not_responding << " "
      << program->device_selection->microphone_rows.size() << " "
      << ::testing::PrintToString(harness.lines(log::Stream::Err, "KELVRA_CATALOG"));
  shut_down_main_program(*program);
}

// A server without the cable the user installed (every login): the keeper
// loads it again after the window read the devices, and every view that
// read them then, the settings page's card and the meeting microphone
// among them, reads it as there once it is back.
TEST(Startup, ACableRestoredAtStartReadsReadyInEveryView) {
  PrivatePulseDaemon daemon{{.cables = false}};
  ASSERT_TRUE(daemon.running()) << daemon.log();
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  ASSERT_TRUE(daemon.pin_defaults(anchor));
  ScopedPulseServer aim{daemon.server()};
  StartupHarness harness(daemon.server());
  store::Settings installed;
  installed.virtual_cable_installed = true;
  ASSERT_TRUE(store::SettingsStore(harness.environment).save_settings(installed).ok());
  harness.program_path = [] {
    return std::optional(std::filesystem::path(KELVRA_DRIVER_SETUP_PROGRAM).parent_path() / "kelvra");
  };
  auto program = harness.start();

  // The cable back and the virtual microphone open on it before any timer
  // runs: no listing the window asks for by itself comes after the return.
  ASSERT_TRUE(program->installed_cables && program->audio.virtual_mic);
  ASSERT_TRUE(kelvra::testing::wait_until([&] {
    harness.dispatcher->run_pending();
    return program->installed_cables->restores() >= 1 &&
           audio_routing::virtual_mic_follow_status(*program->audio.virtual_mic).ready;
  }, std::chrono::seconds(60)));
  const auto& shown = harness.shown();
  EXPECT_TRUE(harness.run_until([&] {
    return shown.cable_status_text == "已就绪" &&
           shown.meeting_mic_label == "CABLE Output (VB-Audio Virtual Cable)" && !shown.virtual_devices_missing;
  })) << shown.cable_status_text << " / " << shown.meeting_mic_label;
  EXPECT_FALSE(harness.lines(log::Stream::Out, "KELVRA_CABLES loading the installed virtual cable again").empty());
  shut_down_main_program(*program);
}

// Without a sound server the start-up still reaches the loop; an unreadable
// credentials file is reported and its notice wins over the others.
TEST(Startup, CredentialsMissingOrUnreadableWithoutASoundServer) {
  for (const bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "unreadable" : "missing");
    NoSoundServer none;
    StartupHarness harness(none.server);
    if (unreadable) {
      std::filesystem::create_directories(harness.data.path() / "Kelvra");
      std::ofstream(harness.data.path() / "Kelvra" / "credentials.dpapi") << "not a protected blob";
    }
    auto program = harness.start();
    EXPECT_EQ(harness.lines(log::Stream::Out, "KELVRA_ENGINE loop=running").empty(), false);
    EXPECT_FALSE(harness.shown().audio_routes_ready);
    EXPECT_EQ(harness.lines(log::Stream::Err, "KELVRA_CREDENTIALS file unreadable: ").size(), unreadable ? 1u : 0u);
    EXPECT_EQ(program->stored_credentials->access,
              unreadable ? StoredKeysAccess::Unreadable : StoredKeysAccess::Readable);
    if (unreadable) {
      EXPECT_EQ(harness.shown().notice_text, credentials_unreadable_notice);
    } else {
      EXPECT_TRUE(harness.shown().notice_text.starts_with(cable_notice_prefix)) << harness.shown().notice_text;
    }
    shut_down_main_program(*program);
  }
}

// A user key gate the test answers, on its own thread as the real one
// answers on the gate's.
class ScriptedUserKeyGate final : public platform::UserKeyGate {
 public:
  void start(std::function<void(platform::UserKeyState)> changed) override {
    changed_ = std::move(changed);
    changed_(platform::UserKeyState::Waiting);
  }
  void ask_again() override { ++asked_again; }
  void stop() override { ++stopped; }
  std::string key_file_text() const override { return "/home/user/.local/share/kelvra-keys/user.key"; }
  void answer(platform::UserKeyState state) { changed_(state); }

  int asked_again = 0;
  int stopped = 0;

 private:
  std::function<void(platform::UserKeyState)> changed_;
};

TEST(Startup, TheStoredKeysAndTheSignInWaitForTheKeyringAndComeBackOnceItIsUnlocked) {
  using platform::UserKeyState;
  NoSoundServer none;
  StartupHarness harness(none.server);
  ASSERT_TRUE(store::save_credentials(store::Credentials{"stored-doubao", std::nullopt, std::nullopt, std::nullopt},
                                      harness.environment, harness.secrets));
  ScriptedUserKeyGate gate;
  harness.user_key_gate = &gate;
  auto program = harness.start();
  const auto shows = [&](int state) { return harness.drain_until([&] { return harness.shown().keyring_state == state; }); };

  // The window is up before the keyring answers; nothing stored is read yet.
  ASSERT_TRUE(shows(1));
  EXPECT_EQ(harness.shown().keyring_message, "正在等待系统钥匙串…");
  EXPECT_TRUE(harness.shown().account_check_pending);
  EXPECT_EQ(harness.session_keys->get().doubao, std::nullopt);
  EXPECT_TRUE(harness.lines(log::Stream::Err, "KELVRA_CREDENTIALS").empty());

  // Declined: said with the way to ask again, and a save says why it is refused.
  gate.answer(UserKeyState::Locked);
  ASSERT_TRUE(shows(2));
  EXPECT_EQ(harness.shown().keyring_message, "钥匙串已锁定，已保存的登录和密钥暂时无法读取");
  EXPECT_FALSE(harness.shown().account_check_pending);
  harness.window->callbacks().save_personal_key.invoke(0, "typed-key");
  EXPECT_EQ(harness.shown().key_save_state, 3);
  EXPECT_EQ(harness.shown().notice_text, "钥匙串已锁定，未写入新密钥");
  harness.window->callbacks().ask_keyring_again.invoke();
  EXPECT_EQ(gate.asked_again, 1);
  // Asked again, it came back at once: no prompt was shown.
  gate.answer(UserKeyState::LockedNoPrompt);
  ASSERT_TRUE(harness.drain_until([&] { return harness.shown().keyring_message.find("桌面") != std::string::npos; }));
  EXPECT_EQ(harness.shown().keyring_state, 2);
  EXPECT_EQ(harness.shown().keyring_message, "钥匙串已锁定，且没有显示解锁提示；请在钥匙串管理器中解锁，或用 secret-tool 或桌面的密码工具解锁。解锁后 Kelvra 会自动读取密钥");
  EXPECT_EQ(program->stored_credentials->access, StoredKeysAccess::KeyringLocked);

  // Asked again, its prompt not answered in time: said with the way to ask
  // again and the way on without the saved sign-in, whose check is off; a
  // save is refused as while locked, and the answer that comes later counts.
  harness.window->callbacks().ask_keyring_again.invoke();
  gate.answer(UserKeyState::Waiting);
  ASSERT_TRUE(shows(1));
  gate.answer(UserKeyState::Unanswered);
  ASSERT_TRUE(shows(5));
  EXPECT_EQ(harness.shown().keyring_message,
            "系统钥匙串没有应答，已保存的登录和密钥暂时无法读取。可以再次请求解锁，或先不使用已保存的登录");
  EXPECT_FALSE(harness.shown().account_check_pending);
  EXPECT_EQ(program->stored_credentials->access, StoredKeysAccess::KeyringLocked);
  harness.window->set_notice_text("");
  harness.window->callbacks().save_personal_key.invoke(0, "typed-key-2");
  EXPECT_EQ(harness.shown().notice_text, "钥匙串已锁定，未写入新密钥");

  // Unlocked later in the same run: the stored keys come back and the saved
  // sign-in is asked for again. The account check may answer within the
  // same drain, so what is looked for is that it was started, not that it
  // still runs.
  const std::size_t writes_before_unlock = harness.window->record().size();
  gate.answer(UserKeyState::Ready);
  ASSERT_TRUE(harness.drain_until([&] { return harness.session_keys->get().doubao == "stored-doubao"; }));
  EXPECT_EQ(harness.shown().keyring_state, 0);
  EXPECT_EQ(harness.shown().keyring_message, "");
  EXPECT_EQ(program->stored_credentials->access, StoredKeysAccess::Readable);
  const auto& writes = harness.window->record();
  EXPECT_NE(std::find(writes.begin() + static_cast<std::ptrdiff_t>(writes_before_unlock), writes.end(),
                      "account_check_pending=true"),
            writes.end());
  EXPECT_TRUE(harness.shown().api_key_rows.at(0));

  // Where no keyring holds the key, the account page says where it is, and
  // offers a new keyring where a service could make one.
  gate.answer(UserKeyState::InKeyFile);
  ASSERT_TRUE(shows(4));
  EXPECT_EQ(harness.shown().keyring_message,
            "系统钥匙串没有默认钥匙串，用户密钥保存在本机文件 /home/user/.local/share/kelvra-keys/user.key");
  gate.answer(UserKeyState::NoService);
  ASSERT_TRUE(shows(3));
  EXPECT_EQ(harness.shown().keyring_message,
            "没有运行中的系统钥匙串服务，用户密钥保存在本机文件 /home/user/.local/share/kelvra-keys/user.key");
  shut_down_main_program(*program);
  program.reset();
  EXPECT_GE(gate.stopped, 1);
}

TEST(Startup, EnvironmentKeysWinAndTheWorkspaceIsShownFromSettingsOrVariable) {
  struct Row {
    std::string saved_workspace, variable_workspace, shown;
  };
  const Row rows[] = {{"ws-saved", "", "ws-saved"}, {"", "ws-variable", "ws-variable"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    NoSoundServer none;
    StartupHarness harness(none.server);
    ASSERT_TRUE(store::save_credentials(store::Credentials{"stored-doubao", std::nullopt, std::nullopt, "stored-qwen"},
                                 harness.environment, harness.secrets));
    harness.environment.set("KELVRA_DOUBAO_API_KEY", "env-doubao");
    if (!row.variable_workspace.empty()) harness.environment.set("KELVRA_QWEN_WORKSPACE_ID", row.variable_workspace);
    store::Settings settings;
    settings.qwen_workspace_id = row.saved_workspace;
    ASSERT_TRUE(store::SettingsStore(harness.environment).save_settings(settings));
    auto program = harness.start();

    const providers::EnvProviderKeys keys = harness.session_keys->get();
    EXPECT_EQ(keys.doubao, "env-doubao");
    EXPECT_EQ(keys.qwen, "stored-qwen");
    EXPECT_EQ(harness.lines(log::Stream::Out, "KELVRA_CREDENTIALS "),
              std::vector<std::string>{"KELVRA_CREDENTIALS doubao=true qwen=true qwen_workspace=true gemini=false openai=false"});
    EXPECT_EQ(harness.shown().qwen_workspace_id_text, row.shown);
    EXPECT_EQ(harness.shown().personal_key_status, "已配置密钥");
    shut_down_main_program(*program);
  }
}

TEST(Startup, ASourceControlNotReadyInTimeLeavesListenDisabled) {
  NoSoundServer none;
  StartupHarness harness(none.server);
  auto held = std::make_shared<workers::HeldSwitch>();
  harness.listen_capture = [held](std::unique_ptr<listen::ListenSourceState>) {
    return std::unique_ptr<workers::ListenCapture>(std::make_unique<workers::HangingCapture>(held));
  };
  harness.timings->source_control_ready = 50ms;
  auto program = harness.start();

  EXPECT_EQ(harness.lines(log::Stream::Err, "KELVRA_TAP "),
            std::vector<std::string>{"KELVRA_TAP source control did not become ready"});
  EXPECT_EQ(program->source_control, nullptr);
  EXPECT_FALSE(harness.shown().listen_enabled);
  EXPECT_EQ(harness.lines(log::Stream::Out, "KELVRA_ENGINE loop=running").empty(), false);
  shut_down_main_program(*program);
  program.reset();
  held->release();
  EXPECT_TRUE(kelvra::testing::wait_until([&] { return held->capture_destroyed(); }));
}

TEST(Startup, ARefusedAccountAddressLeavesNoServiceAndNoPendingCheck) {
  NoSoundServer none;
  StartupHarness harness(none.server);
  harness.environment.set("KELVRA_SERVER_URL", "https://elsewhere.test");
  auto program = harness.start();
  EXPECT_FALSE(program->account->service.has_value());
  EXPECT_EQ(harness.shown().account_message, no_account_service_message);
  EXPECT_FALSE(harness.shown().account_check_pending);
  shut_down_main_program(*program);
}

TEST(Startup, TheStartupRefreshAsksTheServiceAndClearsThePendingCheck) {
  kelvra::testing::trust_test_ca();
  kelvra::testing::HttpTestServer server{{.tls = true}};
  ASSERT_TRUE(api::replace_service_origins({server.url("localhost"), server.url("localhost"), "rci_"}));
  server.reply("POST", "/v1/auth/refresh", {200, kelvra::testing::token_response_body("access-1", "refresh-2", 3600)});
  server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1")});
  {
    NoSoundServer none;
    StartupHarness harness(none.server);
    auto service = account::create_account_service({harness.environment, harness.secrets, Clock::system(), Timings::defaults()});
    ASSERT_TRUE(service.ok());
    ASSERT_TRUE(account::store_token_file(harness.environment, harness.secrets, service->base_url(), "refresh-1"));
    auto program = harness.start();
    EXPECT_TRUE(harness.shown().account_check_pending);
    EXPECT_TRUE(harness.drain_until([&] { return !harness.shown().account_check_pending; }));
    EXPECT_EQ(server.requests_for("/v1/me").size(), 1u);
    EXPECT_TRUE(harness.shown().signed_in);
    shut_down_main_program(*program);
  }
  ASSERT_TRUE(api::replace_service_origins(api::built_in_service_origins()));
}

// The whole routine in this process: the loop is the test's, the session
// thread never confirms.
TEST(Startup, ASessionThreadThatNeverConfirmsCostsOneLineAndTheHistoryIsClosed) {
  NoSoundServer none;
  StartupHarness harness(none.server);
  std::optional<Sender<std::monostate>> kept;
  std::optional<session::MeetingSessionInputs> inputs;
  harness.start_session_thread = [&](session::MeetingSessionInputs given, Sender<std::monostate> confirmation) {
    inputs.emplace(std::move(given));
    kept.emplace(std::move(confirmation));
  };
  harness.timings->shutdown_confirm_wait = 50ms;
  harness.loop = [&] {
    return harness.session_history->lock_session_history()->begin_history_record("doubao", store::AccessMode::Managed, "zh-en", "zh", "en");
  };
  StartupParts parts = harness.parts();
  EXPECT_EQ(run_kelvra({"kelvra"}, parts), 0);
  EXPECT_EQ(harness.lines(log::Stream::Err, "KELVRA_ARCHIVE "), std::vector<std::string>{std::string(timeout_line)});
  EXPECT_TRUE(history_closed_on_disk(harness.data.path()));
  EXPECT_TRUE(inputs->shutdown.current()) << "the loop was told to end";

  // The listing mode builds nothing.
  harness.window->clear_record();
  EXPECT_EQ(run_kelvra({"kelvra", "--list-audio-devices"}, parts), 7);
  EXPECT_TRUE(harness.window->record().empty());
}

TEST(StartupDeathTest, AWindowThatCannotBeMadeEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  NoSoundServer none;
  StartupHarness harness(none.server);
  harness.window_refusal = Error{ErrorKind::InvalidInput, "no display", "toolkit says no"};
  StartupParts parts = harness.parts();
  EXPECT_EXIT(run_kelvra({"kelvra"}, parts), ::testing::ExitedWithCode(1),
              "KELVRA_FATAL window: no display: toolkit says no");
}

}  // namespace
}  // namespace kelvra::app::controller
