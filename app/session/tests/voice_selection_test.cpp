/*
 * Checks validate_voice_selection for the four provider kinds, mainly the order and the texts of
 * the Qwen refusals. The Qwen cases start from with_clone(), a settings value that is accepted as
 * it stands for "intl", and change one thing each, so a failure points at one check.
 */
#include "app/session/voice_selection.h"

#include <gtest/gtest.h>

namespace kelvra::app::session {
namespace {

using providers::ProviderKind;

// The arguments are the region of the settings and the workspace of the voice. The voice itself is
// always scoped to Intl, so any region text that does not select Intl produces a mismatch.
store::Settings with_clone(std::string region, std::string workspace) {
  store::Settings settings;
  settings.qwen_region = std::move(region);
  settings.qwen_realtime_clone = false;
  settings.selected_qwen_clone = "clone-1";
  api::QwenClonedVoice voice;
  voice.voice_id = "clone-1";
  voice.target_model = "qwen3.8-livetranslate-flash-realtime";
  voice.scope = api::QwenVoiceScope{api::QwenRegion::Intl, std::move(workspace)};
  settings.qwen_clones.push_back(store::SavedQwenVoice{"mine", voice});
  return settings;
}

TEST(VoiceSelection, DoubaoKeepsOnlyItsFixedVoices) {
  store::Settings settings;
  settings.doubao_voice = "zh_male_jingqiangkanye_emo_mars_bigtts";
  EXPECT_EQ(validate_voice_selection(ProviderKind::DoubaoAst, settings, {})->doubao_voice,
            "zh_male_jingqiangkanye_emo_mars_bigtts");
  // A text that is no built-in voice is not refused: it comes back as an empty voice.
  settings.doubao_voice = "my saved clone";
  EXPECT_EQ(validate_voice_selection(ProviderKind::DoubaoAst, settings, {})->doubao_voice, "");
}

TEST(VoiceSelection, GeminiAndOpenAiHaveNoChoice) {
  // A saved clone is selected on purpose, to show that these kinds ignore it and do not report an
  // error.
  const store::Settings settings = with_clone("intl", "");
  for (auto kind : {ProviderKind::GeminiLiveTranslate, ProviderKind::OpenAiTranslate}) {
    auto options = validate_voice_selection(kind, settings, {});
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->qwen_clone || options->qwen_voice || options->doubao_voice);
  }
}

TEST(VoiceSelection, QwenChecks) {
  struct Row {
    const char* name;
    store::Settings settings;
    std::optional<std::string> workspace;
    std::string error;  // empty: accepted with the clone
  };
  // The selected clone would be valid here, so the switch alone causes the refusal.
  store::Settings combined = with_clone("intl", "");
  combined.qwen_realtime_clone = true;
  store::Settings missing = with_clone("intl", "");
  // Only "clone-1" is saved, so the lookup finds nothing.
  missing.selected_qwen_clone = "clone-2";
  // "INTL" fails because the region text is compared exactly: it selects Beijing, which differs
  // from the voice's Intl scope. The first row passes without a workspace in the keys, since an
  // absent one counts as empty and the voice's is empty too.
  const Row rows[] = {
      {"clone of the region", with_clone("intl", ""), std::nullopt, ""},
      {"modes combined", combined, std::nullopt, "qwen voice modes cannot be combined"},
      {"clone missing", missing, std::nullopt, "saved qwen clone is missing; choose a voice in audio settings"},
      {"other region", with_clone("beijing", ""), std::nullopt, "qwen cloned voice workspace or region does not match"},
      {"only intl is international", with_clone("INTL", ""), std::nullopt,
       "qwen cloned voice workspace or region does not match"},
      {"workspace of the key set", with_clone("intl", "ws-1"), std::string("ws-1"), ""},
  };
  for (const Row& row : rows) {
    // Puts the row's name into each failure message, as all rows share the same assertions.
    SCOPED_TRACE(row.name);
    providers::EnvProviderKeys keys;
    keys.qwen_workspace_id = row.workspace;
    auto options = validate_voice_selection(ProviderKind::QwenLiveTranslate, row.settings, keys);
    if (row.error.empty()) {
      // Asserted before the values are read, because the lines below dereference both the result
      // and the clone.
      ASSERT_TRUE(options);
      ASSERT_TRUE(options->qwen_clone);
      EXPECT_EQ(options->qwen_clone->voice_id, "clone-1");
      EXPECT_EQ(options->qwen_region, api::QwenRegion::Intl);
    } else {
      ASSERT_FALSE(options);
      EXPECT_EQ(options.error().user_text, row.error);
    }
  }
}

// With no saved clone selected, the real-time switch is allowed next to a chosen voice. The
// untouched region setting selects Beijing.
TEST(VoiceSelection, QwenWithoutAClone) {
  store::Settings settings;
  settings.qwen_voice = "Ethan";
  settings.qwen_realtime_clone = true;
  auto options = validate_voice_selection(ProviderKind::QwenLiveTranslate, settings, {});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->qwen_voice, "Ethan");
  EXPECT_TRUE(options->qwen_realtime_clone);
  EXPECT_EQ(options->qwen_region, api::QwenRegion::Beijing);
  EXPECT_FALSE(options->qwen_clone);
}

}  // namespace
}  // namespace kelvra::app::session
