/*
 * Drives change_interface_language against a real settings store and session history in a
 * temporary folder, with a fake window to receive the texts. The fixture replaces the catalogue
 * selector and the device rebuild with recorders, so a test can see which calls a switch made and
 * in what order. One test switches to English and back, checking that captions, records and lists
 * are worded anew. The other makes the catalogue and the save fail and expects the switch to carry
 * on.
 */
#include "app/controller/interface_language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/store/settings_store.h"
#include "base/environment.h"
#include "base/log.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::controller {
namespace {

// Settings in a fresh data folder, a closed record and a running meeting
// record in the history, and every catalogue and device rebuild recorded.
class InterfaceLanguageTest : public ::testing::Test {
 protected:
  // Order matters here: the history is filled while `archive` is still local, because the last
  // step moves it into the shared history that the inputs use.
  void SetUp() override {
    environment.set("APPDATA", folder.path().string());
    settings->save = [this](const store::Settings& record) { return store.save_settings(record); };
    inputs.settings = settings;
    inputs.select_translation_language = [this](std::string_view name) -> Status {
      // Noted before the failure check, so a refused catalogue still counts as asked for.
      catalogues.emplace_back(name);
      if (catalogue_fails) return fail(ErrorKind::Io, "no catalogue");
      return {};
    };
    inputs.rebuild_device_texts = [this](api::MainWindow&, bool english) { device_rebuilds.push_back(english); };

    auto archive = value_of(history::SessionArchive::load(folder.path() / "history"));
    ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
    ASSERT_TRUE(archive.record_caption(std::vector<history::CaptionRow>{{"旧的", "old", true}}).ok());
    ASSERT_TRUE(archive.close_active_session().ok());
    // Taken while the archive holds a single record, so front() can only be the closed one.
    closed_id = archive.sessions().front().id;
    // Left open on purpose: this is the running meeting whose captions the switch must show again.
    ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
    ASSERT_TRUE(archive.record_caption(captions).ok());
    inputs.history = std::make_shared<history::SharedSessionHistory>(std::move(archive));
  }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  store::SettingsStore store{environment};
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  InterfaceLanguageInputs inputs;
  std::vector<std::string> catalogues;
  std::vector<bool> device_rebuilds;
  bool catalogue_fails = false;
  std::string closed_id;
  // Two rows here against one in the closed record, so the sizes tell which record a text came
  // from.
  const std::vector<history::CaptionRow> captions = {{"你好。", "Hello.", true}, {"Fine.", "很好。", false}};
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  log::Capture log;
};

TEST_F(InterfaceLanguageTest, SwitchesTheCatalogueSavesAndRebuildsTheTexts) {
  settings->settings.ui_language = "zh";
  window->state().ui_english = true;
  // Shared with the inputs, so clearing the id further down also changes what the second switch
  // sees.
  auto selection = std::make_shared<history::RecordSelection>(history::RecordSelection{.id = closed_id, .search = {}});
  inputs.selection = selection;
  change_interface_language(*window, inputs, true);
  EXPECT_EQ(catalogues, std::vector<std::string>{"en"});
  EXPECT_EQ(store.load_settings().ui_language, "en");
  EXPECT_EQ(device_rebuilds, std::vector<bool>{true});
  EXPECT_EQ(window->state().caption_rows, captions);
  EXPECT_EQ(window->state().caption_times.size(), captions.size());
  // One row is the closed record's transcript, chosen by the selection; the running record would
  // give two.
  EXPECT_EQ(window->state().record_transcript.size(), 1u);
  EXPECT_FALSE(window->state().record_title.empty());
  // The lists are worded anew, the access label included.
  ASSERT_EQ(window->state().records_list.size(), 2u);
  ASSERT_EQ(window->state().recent_records.size(), 2u);
  for (const api::RecordRow& row : window->state().records_list) {
    EXPECT_EQ(row.day_label, "Today");
    EXPECT_TRUE(row.summary.ends_with(" min · p · Kelvra service")) << row.summary;
  }
  EXPECT_EQ(window->state().recent_records, window->state().records_list);

  window->state().ui_english = false;
  selection->id.clear();
  // Drops the writes of the first switch, which included a record title. The loop below can then
  // prove that a switch with no record selected writes none.
  window->clear_record();
  change_interface_language(*window, inputs, false);
  // The recorders are not reset between the switches, so the second call appears as an added
  // entry.
  EXPECT_EQ(catalogues, (std::vector<std::string>{"en", ""}));
  EXPECT_EQ(store.load_settings().ui_language, "zh");
  EXPECT_EQ(device_rebuilds, (std::vector<bool>{true, false}));
  for (const std::string& entry : window->record()) EXPECT_FALSE(entry.starts_with("record_title=")) << entry;
  for (const api::RecordRow& row : window->state().recent_records) {
    EXPECT_EQ(row.day_label, "今天");
    EXPECT_TRUE(row.summary.ends_with(" 分钟 · p · Kelvra 服务")) << row.summary;
  }
  EXPECT_TRUE(log.lines().empty());
}

// Neither failure stops the switch: each is logged once, the new language stays in the shared
// settings, and the device texts and captions are still rebuilt.
TEST_F(InterfaceLanguageTest, FailuresAreLoggedAndTheChoiceKept) {
  catalogue_fails = true;
  // Puts a directory with something in it where the settings file belongs, so the save cannot
  // write or replace that path.
  std::filesystem::create_directories(folder.path() / "Kelvra" / "settings.toml" / "blocked");
  change_interface_language(*window, inputs, false);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_UI translation switch failed: no catalogue").size(), 1u);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_SETTINGS language save failed: ").size(), 1u);
  EXPECT_EQ(settings->settings.ui_language, "zh");
  EXPECT_EQ(device_rebuilds, std::vector<bool>{false});
  EXPECT_EQ(window->state().caption_rows, captions);
}

}  // namespace
}  // namespace kelvra::app::controller
