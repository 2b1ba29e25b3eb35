/*
 * Drives the handlers behind the service settings page: service, billing mode, personal keys,
 * workspace id and node. Each test calls a handler with a fake window and a shared state, then
 * compares four places: the window's fields, the state in memory, the files in a temporary data
 * folder and the commands queued for the session. Save failures are forced by putting a folder
 * where the file belongs. What survives such a failure differs by setting: a service or key stays
 * in use for the run, while billing mode, workspace id and node go back.
 */
#include "app/controller/service_choice_handlers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/controller/personal_key_handlers.h"
#include "app/controller/service_settings_callbacks.h"
#include "app/controller/tests/received_commands.h"
#include "app/meeting/meeting_start.h"
#include "app/store/credentials_store.h"
#include "app/store/settings_store.h"
#include "audio/playback_queue.h"
#include "base/environment.h"
#include "base/log.h"
#include "platform/fake/fake_secret_store.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::controller {
namespace {

// A text found nowhere else, so a search of the log and the window record can show whether the key
// leaked.
constexpr const char* canary_key = "sk-canary-7f3e9b";

// Settings and credentials in a fresh data folder, a real command channel
// whose receiver the test reads, and a window.
struct ServiceFixture : ::testing::Test {
  // Sends both save functions to real stores under the temporary folder. They capture this, so
  // neither may be called once the fixture is gone.
  ServiceFixture() {
    environment.set("APPDATA", folder.path().string());
    settings->save = [this](const store::Settings& record) { return settings_store.save_settings(record); };
    credentials->save = [this](const store::Credentials& record) { return save_credentials(record, environment, secrets); };
  }

  // The state shares its pointers with the fixture, so a change made by a handler is visible
  // through either. The profile is read through a function at each call, which lets a test sign in
  // or out after the state was built.
  ServiceChoiceState make_state() {
    return ServiceChoiceState{settings,
                              std::make_shared<session::Guarded<api::ProviderKind>>(api::ProviderKind::DoubaoAst),
                              std::make_shared<session::Guarded<bool>>(false),
                              std::make_shared<session::Guarded<providers::EnvProviderKeys>>(),
                              credentials,
                              meeting::meeting_actions(start),
                              session.commands,
                              [this] { return profile; }};
  }

  std::filesystem::path data_file(const char* name) const { return folder.path() / "Kelvra" / name; }
  // A non-empty folder in the file's place: every save fails.
  void block(const char* name) const {
    // Removing a missing file is no error, so this works before the first save as well. A second
    // call for the same name would throw, because the folder is no longer empty.
    std::filesystem::remove(data_file(name));
    std::filesystem::create_directories(data_file(name) / "blocked");
  }

  // Empties the channel, so a second call returns only what was queued after the first.
  std::vector<session::SessionCommand> received() { return received_commands(session.receiver); }

  // Reads the file again, so it shows what was really saved and not the record in memory.
  store::Settings saved_settings() { return settings_store.load_settings(); }

  // The order of these members matters. The stores need the environment, which the constructor
  // points at the folder, and the state is built from the settings, credentials, session and start
  // declared above it.
  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  platform::FakeSecretStore secrets;
  store::SettingsStore settings_store{environment};
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  std::shared_ptr<StoredCredentials> credentials = std::make_shared<StoredCredentials>();
  session::NewSessionCommands session =
      session::new_session_commands(session::session_command_capacity, audio::new_playback_queue(1000), audio::new_playback_queue(1000));
  std::optional<account::Profile> profile = account::Profile{};
  std::shared_ptr<meeting::MeetingStart> start = std::make_shared<meeting::MeetingStart>();
  // Pressed and taken back: the meeting runs or not, as `running` says.
  void set_running(bool running) {
    if (running) {
      start->press(*window);
    } else if (start->running()) {
      // Reached only when a meeting runs, so a test may ask for "not running" at any time.
      start->session_ended(*window, session::MeetingEnd::Stopped);
    }
  }
  ServiceChoiceState state = make_state();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  log::Capture log;
};

// Tests compare the whole list, so the order counts too: speak is stopped before listen.
const std::vector<session::SessionCommand> both_stops = {session::SessionCommand::stop(api::MeetingDirection::Speak),
                                                session::SessionCommand::stop(api::MeetingDirection::Listen)};

TEST_F(ServiceFixture, RefusedServiceChoicesPutTheIndexBack) {
  struct Case {
    int service;
    bool signed_in;
    bool running;
    const char* notice;
  };
  // The first two services are refused even when signed in and idle. The third is refused once for
  // lack of a profile and once because a meeting runs, so each condition is met alone.
  const Case cases[] = {{1, true, false, "服务暂未开放"},
                        {2, true, false, "服务暂未开放"},
                        {3, false, false, "需要登录"},
                        {3, true, true, "先停止翻译，再切换服务方式"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    profile = c.signed_in ? std::optional<account::Profile>(account::Profile{}) : std::nullopt;
    set_running(c.running);
    // Puts the picker where a user's click would leave it. The handler has to set it back to 0,
    // the row of the service still in use.
    window->state().service_index = c.service;
    change_service(*window, state, c.service);
    EXPECT_EQ(window->state().service_index, 0);
    EXPECT_EQ(window->state().notice_text, c.notice);
    EXPECT_EQ(state.selected_service->get(), api::ProviderKind::DoubaoAst);
    // Checked inside the loop, so a stray command is blamed on the case that queued it.
    EXPECT_TRUE(received().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(data_file("settings.toml")));
}

TEST_F(ServiceFixture, AcceptedServiceIsSavedAndStopsBothDirections) {
  set_running(true);
  start->restart_direction(api::MeetingDirection::Speak, true, 3);
  set_running(false);
  // Armed again after the meeting has ended, so a waiting start surely exists when the service
  // changes. Without it the check for no pending starts would prove nothing.
  start->restart_direction(api::MeetingDirection::Speak, true, 3);
  // Gives the new service a key in memory, which is why the status reads as configured. The next
  // test has none and gets the opposite text.
  state.active_keys->with([](providers::EnvProviderKeys& keys) { keys.qwen = "k"; });
  change_service(*window, state, 3);
  EXPECT_EQ(state.selected_service->get(), api::ProviderKind::QwenLiveTranslate);
  EXPECT_EQ(start->pending_starts(), session::PendingStarts{});
  EXPECT_EQ(saved_settings().provider, "qwen");
  EXPECT_EQ(received(), both_stops);
  EXPECT_EQ(session.commands.current_generation(api::MeetingDirection::Speak), 1u);
  EXPECT_EQ(window->state().personal_key_status, "已配置密钥");
  EXPECT_EQ(window->state().notice_text, "");
  EXPECT_EQ(window->state().status_text, "准备就绪");
}

// A failed save does not undo the choice: the new service stays selected in the state and in the
// settings record, and the failure shows as one error line.
TEST_F(ServiceFixture, ServiceKeptInMemoryWhenItCannotBeSaved) {
  block("settings.toml");
  change_service(*window, state, 3);
  EXPECT_EQ(state.selected_service->get(), api::ProviderKind::QwenLiveTranslate);
  EXPECT_EQ(settings->settings.provider, "qwen");
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_SETTINGS save failed: ").size(), 1u);
  EXPECT_EQ(window->state().personal_key_status, "未配置密钥");
}

TEST_F(ServiceFixture, BillingModeRefusedWhileRunningOrUnsaved) {
  // The meeting itself is idle here, so a running venue alone is enough to refuse the change.
  state.venue_running = [] { return true; };
  change_billing_mode(*window, state, false);
  EXPECT_EQ(window->state().notice_text, "先停止翻译，再切换服务方式");
  state.venue_running = [] { return false; };

  block("settings.toml");
  change_billing_mode(*window, state, false);
  // Compares only the beginning, because the rest of the notice carries the cause of the failure.
  EXPECT_EQ(window->state().notice_text.rfind("保存设置失败：", 0), 0u);
  // Unlike the service choice, an unsaved billing mode is rolled back. The mode, the mark that the
  // user chose it and the personal mode flag keep their old values, and no stop is queued.
  EXPECT_EQ(settings->settings.access_mode, store::AccessMode::Managed);
  EXPECT_FALSE(settings->settings.access_mode_user_selected);
  EXPECT_FALSE(state.personal_key_mode->get());
  EXPECT_TRUE(received().empty());
}

TEST_F(ServiceFixture, BillingModeAdoptedStopsAndFlipsPersonalMode) {
  start->restart_direction(api::MeetingDirection::Listen, true, 2);
  // Passing false selects the personal key. Both directions are stopped, but a waiting start
  // survives, whereas a service change drops it.
  change_billing_mode(*window, state, false);
  EXPECT_EQ(saved_settings().access_mode, store::AccessMode::PersonalKey);
  EXPECT_TRUE(saved_settings().access_mode_user_selected);
  EXPECT_TRUE(state.personal_key_mode->get());
  EXPECT_EQ(received(), both_stops);
  EXPECT_TRUE(start->pending(api::MeetingDirection::Listen));  // left alone
}

TEST_F(ServiceFixture, KeysAreTrimmedSavedAndRemoved) {
  state.personal_key_mode->set(true);
  // Spaces and the line break are cut from both ends, so "abc" is what reaches the memory, the
  // file and the later load.
  save_personal_key(*window, state, 0, "  abc \n");
  EXPECT_EQ(window->state().key_save_state, 1);
  EXPECT_EQ(state.active_keys->get().doubao, "abc");
  EXPECT_EQ(value_of(store::load_credentials(environment, secrets)).doubao, "abc");
  EXPECT_EQ(window->state().api_key_rows, (api::BoolList{true, false, false, false}));
  EXPECT_EQ(window->state().personal_key_status, "已保存到本机文件");
  EXPECT_TRUE(window->state().personal_key_configured);

  // Only blanks remain nothing after trimming, and that means removal. The key becomes absent, not
  // an empty string, both in memory and in the file.
  save_personal_key(*window, state, 0, "   ");
  EXPECT_EQ(state.active_keys->get().doubao, std::nullopt);
  EXPECT_EQ(value_of(store::load_credentials(environment, secrets)).doubao, std::nullopt);
  EXPECT_EQ(window->state().personal_key_status, "未配置密钥");
  EXPECT_FALSE(window->state().personal_key_configured);
}

TEST_F(ServiceFixture, KeyForAnotherServiceChangesRowsAndStateOnly) {
  // The status line belongs to the selected service, which is row 0. Saving a key for row 2 may
  // therefore change its own row and the save state, but not that text.
  window->state().personal_key_status = "before";
  save_personal_key(*window, state, 2, "xyz");
  EXPECT_EQ(window->state().api_key_rows, (api::BoolList{false, false, true, false}));
  EXPECT_EQ(window->state().key_save_state, 1);
  EXPECT_EQ(window->state().personal_key_status, "before");
}

TEST_F(ServiceFixture, UnsavedKeyIsKeptForTheRunAndNeverShownOrLogged) {
  block("credentials.dpapi");
  save_personal_key(*window, state, 0, canary_key);
  // State 2 stands for a key that is in use but not saved, against 1 for a saved one.
  EXPECT_EQ(window->state().key_save_state, 2);
  EXPECT_EQ(state.active_keys->get().doubao, canary_key);
  EXPECT_EQ(window->state().personal_key_status, "仅本次运行可用 · 保存失败");
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_CREDENTIALS save failed: ").size(), 1u);
  // Goes through all captured lines, not just the errors, since a key in ordinary output would be
  // as bad. The window record is searched the same way.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(canary_key), std::string::npos) << line.text;
  for (const std::string& entry : window->record()) EXPECT_EQ(entry.find(canary_key), std::string::npos) << entry;
}

TEST_F(ServiceFixture, KeyNotWrittenOverAnUnreadableStoreOrForNoService) {
  // Each refusal says its cause: a damaged file, or a keyring not answered.
  for (const auto& [access, notice] : {std::pair{StoredKeysAccess::Unreadable, "凭据文件读取失败，未写入新密钥"},
                                       std::pair{StoredKeysAccess::KeyringWaiting, "正在等待系统钥匙串，未写入新密钥"},
                                       std::pair{StoredKeysAccess::KeyringLocked, "钥匙串已锁定，未写入新密钥"}}) {
    credentials->access = access;
    // A value that none of the outcomes in these tests produces, so the later check proves the
    // handler wrote the field.
    window->state().key_save_state = 9;
    EXPECT_EQ(save_personal_key(*window, state, 0, "abc"), api::KeySaveState::StoreUnavailable);
    EXPECT_EQ(window->state().key_save_state, 3);
    EXPECT_EQ(window->state().notice_text, notice);
    // A refused key is not even used for this run, unlike one whose save failed.
    EXPECT_EQ(state.active_keys->get(), providers::EnvProviderKeys{});
  }
  credentials->access = StoredKeysAccess::Readable;
  window->state().key_save_state = 9;
  // The list has four rows, so 7 names no service. The call reports that and sets the save state
  // to 0, and again nothing is stored.
  EXPECT_EQ(save_personal_key(*window, state, 7, "abc"), api::KeySaveState::NoService);
  EXPECT_EQ(window->state().key_save_state, 0);
  EXPECT_EQ(state.active_keys->get(), providers::EnvProviderKeys{});
  EXPECT_FALSE(std::filesystem::exists(data_file("credentials.dpapi")));
}

TEST_F(ServiceFixture, WorkspaceIdClearedRefusedAndUnsaved) {
  settings->settings.qwen_workspace_id = "old";
  // Text that is no valid id is refused with status 1, and the old id stays in the settings.
  save_workspace_id(*window, state, "not a workspace");
  EXPECT_EQ(window->state().workspace_id_status, 1);
  EXPECT_EQ(state.workspace->save, session::WorkspaceSave::Invalid);
  EXPECT_EQ(settings->settings.qwen_workspace_id, "old");

  // Blank input is a valid way to clear the id. The settings then hold an empty string while the
  // active keys hold no value at all.
  save_workspace_id(*window, state, "  ");
  EXPECT_EQ(window->state().workspace_id_status, 0);
  EXPECT_EQ(state.workspace->save, session::WorkspaceSave::Saved);
  EXPECT_EQ(state.workspace->id, "");
  EXPECT_EQ(saved_settings().qwen_workspace_id, "");
  EXPECT_EQ(state.active_keys->get().qwen_workspace_id, std::nullopt);

  settings->settings.qwen_workspace_id = "old";
  block("settings.toml");
  save_workspace_id(*window, state, "");
  EXPECT_EQ(window->state().workspace_id_status, 2);
  EXPECT_EQ(state.workspace->save, session::WorkspaceSave::NotSaved);
  // The save failed, so the old id is put back in the settings and the status is 2.
  EXPECT_EQ(settings->settings.qwen_workspace_id, "old");
  EXPECT_EQ(normalize_workspace_id("not a workspace"), "");
}

TEST_F(ServiceFixture, NodePreferenceIgnoredOrRolledBack) {
  // The first call passes an index outside the known nodes, the next one a valid index during a
  // meeting. Neither changes the setting or creates a file.
  change_node_preference(*window, state, 3);
  set_running(true);
  // Starting the meeting may write to the window, so the record is cleared to show only what the
  // node change does.
  window->clear_record();
  change_node_preference(*window, state, 1);
  EXPECT_EQ(settings->settings.translation_node, store::NodePreference::Auto);
  EXPECT_TRUE(window->record().empty());
  EXPECT_FALSE(std::filesystem::exists(data_file("settings.toml")));
  set_running(false);

  change_node_preference(*window, state, 2);
  EXPECT_EQ(saved_settings().translation_node, store::NodePreference::Singapore);

  block("settings.toml");
  // Moves the picker to the new row first. After the failed save it must return to 2, the
  // Singapore row saved just before.
  window->state().node_preference = 1;
  change_node_preference(*window, state, 1);
  EXPECT_EQ(settings->settings.translation_node, store::NodePreference::Singapore);
  EXPECT_EQ(window->state().node_preference, 2);
  EXPECT_EQ(window->state().notice_text.rfind("节点设置保存失败：", 0), 0u);
}

TEST_F(ServiceFixture, InstalledCallbacksActOnlyOnTheWindowThread) {
  install_service_settings_callbacks(window, state, std::make_shared<managed::AccountWindow>(session.commands), {});
  // Joined before the check, so the call has surely ended and its lack of effect is not a matter
  // of timing. The same call from the test's own thread then takes effect.
  std::thread([&] { window->callbacks().change_service.invoke(3); }).join();
  EXPECT_EQ(state.selected_service->get(), api::ProviderKind::DoubaoAst);
  window->callbacks().change_service.invoke(3);
  EXPECT_EQ(state.selected_service->get(), api::ProviderKind::QwenLiveTranslate);
  EXPECT_EQ(window->callbacks().normalize_workspace_id.invoke("not a workspace"), "");
}

}  // namespace
}  // namespace kelvra::app::controller
