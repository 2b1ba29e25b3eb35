/*
 * Gives voice handler tests a settings store on disk, changeable keys, a meeting they can start
 * and end, and a fake window. Settings, keys, meeting and window are held by shared pointers, so a
 * test and the handlers it installs see the same objects. A save goes through the hook on the
 * shared settings into a temporary folder, and saved() reads the result back from there. The
 * picker seam notes its calls and the receipt seam can also be made to fail, while the Qwen choice
 * runs the program's own function.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/qwen_voices.h"
#include "app/controller/tests/received_commands.h"
#include "app/meeting/meeting_start.h"
#include "app/session/guarded.h"
#include "app/session/session_commands.h"
#include "app/store/settings_store.h"
#include "app/voices/voice_choice.h"
#include "app/voices/voice_handler_seams.h"
#include "app/voices/voice_settings_handlers.h"
#include "audio/playback_queue.h"
#include "base/environment.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::voices {

// Settings in a fresh data folder, the shared personal keys, a real command
// channel whose receiver the test reads, a window, the real Qwen choice and
// the other seams faked.
struct VoiceFixture : ::testing::Test {
  VoiceFixture() {
    environment.set("APPDATA", folder.path().string());
    // The hook captures the fixture itself, so nothing may save through these settings once the
    // test object is gone.
    settings->save = [this](const store::Settings& record) { return store.save_settings(record); };
  }

  std::filesystem::path settings_file() const { return folder.path() / "Kelvra" / "settings.toml"; }
  // Looks only at whether the path exists, so it also answers true after block_saves() has put a
  // folder there. Ask before blocking.
  bool anything_saved() const { return std::filesystem::exists(settings_file()); }
  store::Settings saved() { return store.load_settings(); }
  // A non-empty folder where settings.toml goes: every save fails, even as root.
  void block_saves() const { std::filesystem::create_directories(settings_file() / "blocked"); }

  std::vector<session::SessionCommand> received() { return controller::received_commands(session.receiver); }

  // The pickers show the Doubao row of the stored voice; each push is noted
  // with what it was given.
  void push_pickers(api::MainWindow& w, const store::Settings& record) {
    const std::array<std::string, 3> ids = {"", "zh_female_vv_uranus_bigtts", "zh_male_jingqiangkanye_emo_mars_bigtts"};
    // A voice that is not in the list leaves the row at 0; the third id gives row 2.
    int row = 0;
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == record.doubao_voice) row = static_cast<int>(i);
    w.set_doubao_voice_index(row);
    w.set_qwen_realtime_clone_selected(record.qwen_realtime_clone);
    // Joined with bars in the order Doubao voice, Doubao clone, Qwen voice, so a test can compare
    // one string per push.
    picker_pushes.push_back(record.doubao_voice + "|" + record.selected_doubao_clone + "|" + record.qwen_voice);
  }

  VoiceHandlerSeams seams() {
    VoiceHandlerSeams made{
        [this](api::MainWindow& w, const store::Settings& record) { push_pickers(w, record); },
        save_voice_choice,
        [this](store::CreationReceipt& receipt, const api::DoubaoVoiceStatus& report) -> Status {
          // Counted before the failure is considered, so refused reports are included.
          ++receipt_checks;
          // Returns before the outcome is written, so a refused report leaves the receipt as it
          // was.
          if (!receipt_failure.empty()) return fail(ErrorKind::InvalidInput, receipt_failure);
          receipt.outcome.value = store::CreationOutcome::Doubao{{report.speaker_id, report.state, report.model_type,
                                                           report.available_training_times, report.create_time}};
          return {};
        },
    };
    // Taken from the same meeting that set_running() drives, so the handlers notice its changes.
    made.meeting_running = meeting::meeting_actions(start).running;
    return made;
  }

  VoiceSettingsContext context() { return {settings, keys, session.commands, meeting::meeting_actions(start), seams()}; }

  // Pressed, or ended: the meeting runs or not, as `running` says.
  void set_running(bool running) {
    if (running) {
      start->press(*window);
    } else if (start->running()) {
      // Reached only while a meeting runs, so set_running(false) on a stopped one does nothing and
      // can be called freely.
      start->session_ended(*window, session::MeetingEnd::Stopped);
    }
  }

  void set_keys(std::optional<std::string> doubao, std::optional<std::string> qwen,
                std::optional<std::string> workspace = std::nullopt) {
    // Starts from an empty record and replaces the stored one whole: a key or workspace passed as
    // nullopt, or a workspace left out, is cleared rather than kept.
    providers::EnvProviderKeys set;
    set.doubao = std::move(doubao);
    set.qwen = std::move(qwen);
    set.qwen_workspace_id = std::move(workspace);
    keys->set(std::move(set));
  }

  static api::DoubaoVoiceStatus doubao_report(const api::DoubaoVoiceSlot& slot, std::string speaker,
                                              api::DoubaoVoiceState state, std::optional<std::uint32_t> model = 5) {
    api::DoubaoVoiceStatus status;
    status.slot = slot;
    status.speaker_id = std::move(speaker);
    status.state = state;
    status.model_type = model;
    return status;
  }

  // A trained clone, ready for translation.
  static store::SavedDoubaoVoice saved_clone(std::string name, const api::DoubaoVoiceSlot& slot, std::string speaker,
                                      bool approved) {
    return {std::move(name), {slot, std::move(speaker), api::DoubaoVoiceState::Ready, 5, std::nullopt}, approved};
  }

  // An attempt for `slot` still under way, whose key had changed.
  static store::CreationReceipt pending_receipt(const api::DoubaoVoiceSlot& slot) {
    store::CreationReceipt receipt;
    receipt.attempt_id = "a1";
    receipt.target = {store::CreationTarget::Doubao{slot}};
    receipt.outcome = {store::CreationOutcome::Pending{}};
    receipt.account_changed = true;
    return receipt;
  }

  // The model defaults to the live translation one, so a test that names only region and workspace
  // varies just those two.
  static api::QwenClonedVoice qwen_voice(std::string id, api::QwenRegion region, std::string workspace,
                                    std::string model = std::string(api::qwen_live_translate_model)) {
    return {std::move(id), std::move(model), {region, std::move(workspace)}, {}};
  }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  // Must stay below the environment, which it is built from: members are initialised in order of
  // declaration.
  store::SettingsStore store{environment};
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys =
      std::make_shared<session::Guarded<providers::EnvProviderKeys>>();
  session::NewSessionCommands session =
      session::new_session_commands(session::session_command_capacity, audio::new_playback_queue(1000), audio::new_playback_queue(1000));
  std::shared_ptr<meeting::MeetingStart> start = std::make_shared<meeting::MeetingStart>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();

  std::vector<std::string> picker_pushes;
  int receipt_checks = 0;
  std::string receipt_failure;  // non-empty: the receipt check fails with it
};

}  // namespace kelvra::app::voices
