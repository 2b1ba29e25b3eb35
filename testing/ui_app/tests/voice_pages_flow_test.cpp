// The reference audio and voice creation pages over the running program:
// a WAV chosen in the (fake) file dialog becomes the clip, the creation
// form goes to the (fake) Qwen voice service, and the new voice is saved
// and listed. Driven by mouse clicks and typing.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/reference_clip.h"
#include "testing/temporary_folder.h"
#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

// A 4 s tone at 24 kHz, mono PCM16: a clip Qwen accepts.
void write_tone_wav(const std::filesystem::path& path) {
  constexpr std::uint32_t rate = 24'000;
  std::vector<std::int16_t> samples(4 * rate);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  }
  const auto clip = audio::clip_from_recording(rate, samples);
  ASSERT_TRUE(clip.ok());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(clip->bytes.data()), static_cast<std::streamsize>(clip->bytes.size()));
}

// The voice ids of the window's saved-voice rows.
std::vector<std::string> saved_voice_ids(const UiAppHarness& app) {
  std::vector<std::string> ids;
  QObject* rows = app.member("saved_voice_rows").value<QObject*>();
  if (rows == nullptr) return ids;
  const int count = rows->property("count").toInt();
  for (int row = 0; row < count; ++row) {
    QVariantMap values;
    QMetaObject::invokeMethod(rows, "get", Q_RETURN_ARG(QVariantMap, values), Q_ARG(int, row));
    ids.push_back(values.value("voice_id").toString().toStdString());
  }
  return ids;
}

// The names the voice manager's rows show.
void collect_row_titles(QQuickItem* item, std::vector<std::string>& titles) {
  if (item == nullptr || !item->isVisible()) return;
  if (item->objectName() == "title") titles.push_back(text_of(item));
  for (QQuickItem* child : item->childItems()) collect_row_titles(child, titles);
}

std::vector<std::string> shown_voice_names(const UiAppHarness& app) {
  std::vector<std::string> titles;
  collect_row_titles(app.item("VoiceManagerPage"), titles);
  return titles;
}

class VoicePagesFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Onboarded earlier, with a personal Qwen key.
    app.seed_onboarding_complete("access_mode = \"personal_key\"\n");
    app.environment.set("KELVRA_DASHSCOPE_API_KEY", "sk-qwen-voice-flow");
    ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
  }

  UiAppHarness app;
};

TEST_F(VoicePagesFlow, ImportContinueSubmit) {
  const auto wav = app.data_folder() / "my voice.wav";
  ASSERT_NO_FATAL_FAILURE(write_tone_wav(wav));
  app.file_chooser->answer = wav;

  // What the voice library's button does.
  app.set_member("reference_page_open", true);
  ASSERT_NE(app.wait_item("choose_file_button"), nullptr);
  EXPECT_EQ(text_of(app.item("bottom_button")), "Creation and training status");
  ASSERT_TRUE(app.click("choose_file_button"));
  ASSERT_TRUE(app.wait_member("reference_has_clip", true)) << app.member("reference_status").toInt();
  EXPECT_EQ(app.member("reference_status").toInt(), 0);
  ASSERT_EQ(app.file_chooser->filters_shown.size(), 1u);
  EXPECT_TRUE(app.wait_until([&] { return text_of(app.item("clip_name")) == "my voice.wav"; }))
      << text_of(app.item("clip_name"));
  EXPECT_EQ(text_of(app.item("bottom_button")), "Continue to create voice");

  ASSERT_TRUE(app.click("bottom_button"));
  ASSERT_TRUE(app.wait_member("creation_page_open", true));
  ASSERT_NE(app.wait_item("display_name_field"), nullptr);
  ASSERT_TRUE(app.click("display_name_field"));
  app.type("Flow voice");
  ASSERT_TRUE(app.wait_member("creation_display_name", "Flow voice"));

  // Back to the reference page and on again: the program heard the typing,
  // so the form it writes on opening keeps the name.
  QQuickItem* creation_page = app.item("VoiceCreationPage");
  ASSERT_NE(creation_page, nullptr);
  QQuickItem* back = creation_page->findChild<QQuickItem*>("back_button");
  ASSERT_NE(back, nullptr);
  app.click(back);
  ASSERT_TRUE(app.wait_member("creation_page_open", false));
  ASSERT_TRUE(app.click("bottom_button"));
  ASSERT_TRUE(app.wait_member("creation_page_open", true));
  ASSERT_NE(app.wait_item("display_name_field"), nullptr);
  EXPECT_EQ(app.member("creation_display_name").toString().toStdString(), "Flow voice");

  QQuickItem* submit = app.item("submit_button");
  ASSERT_NE(submit, nullptr);
  EXPECT_EQ(text_of(submit), "Upload and create voice");
  ASSERT_TRUE(app.wait_until([&] { return submit->isEnabled(); }));
  ASSERT_TRUE(app.click("submit_button"));
  ASSERT_TRUE(app.wait_member("creation_state", 2)) << "error " << app.member("creation_error").toInt() << ": "
                                                    << app.member("creation_error_detail").toString().toStdString();
  EXPECT_EQ(app.member("creation_error").toInt(), 0);
  EXPECT_EQ(app.voices.qwen_requests().size(), 1u);
  EXPECT_NE(app.wait_item("result_block"), nullptr);

  // On to the voice library: both pages close, the new voice is listed.
  ASSERT_TRUE(app.click("library_button"));
  ASSERT_TRUE(app.wait_member("reference_page_open", false));
  ASSERT_TRUE(app.wait_member("creation_page_open", false));
  ASSERT_TRUE(app.wait_until([&] {
    const auto ids = saved_voice_ids(app);
    return std::find(ids.begin(), ids.end(), "kelvra_voice-1") != ids.end();
  })) << "saved voices: " << saved_voice_ids(app).size();
  ASSERT_TRUE(app.wait_member("voice_manager_open", true));
  EXPECT_TRUE(app.wait_until([&] {
    const auto names = shown_voice_names(app);
    return std::find(names.begin(), names.end(), "Flow voice") != names.end();
  })) << "rows shown: " << shown_voice_names(app).size();
}

}  // namespace
}  // namespace kelvra::testing
