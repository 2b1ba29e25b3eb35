/*
 * Checks which voice a venue start settles on, from the stored settings, the provider keys and
 * whether access is managed. The result is either the voice to use, with a saved clone where one
 * applies, or an error with a text for the user. One table covers starts with the user's own keys;
 * the second test compares them with managed starts on the same settings.
 */
#include "app/venue/venue_voice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "api/qwen_voices.h"
#include "engine/engine_failure_texts.h"

namespace kelvra::app::venue {
namespace {

// A clone is tied to the model, region and workspace it was made with, so the region given here
// decides where it can be used.
store::SavedQwenVoice saved_clone(std::string id, api::QwenRegion region, std::string workspace) {
  return {"Mine", {std::move(id), std::string(api::qwen_live_translate_model), {region, std::move(workspace)}, {}}};
}

TEST(VenueVoice, ChecksTheVenuesOwnVoice) {
  store::Settings settings;
  settings.qwen_voice = "Cindy";  // the meeting's voice is not the venue's
  settings.qwen_clones = {saved_clone("c-bj", api::QwenRegion::Beijing, ""),
                          saved_clone("c-intl", api::QwenRegion::Intl, "")};
  providers::EnvProviderKeys keys;

  struct Case {
    const char* name;
    const char* provider;
    const char* region;
    bool realtime;
    const char* clone;
    const char* doubao_voice;
    std::string error;  // empty: checked; "?": refused, whatever the text
    std::optional<std::string> clone_used;
  };
  // The clone in the conflict row exists, so its refusal comes from having both modes on. Region
  // text is matched exactly: "INTL" is not "intl", counts as Beijing and so does not fit the intl
  // clone.
  const Case cases[] = {
      {"Doubao with a clone's name", "doubao", "beijing", true, "", "S_mine", "", std::nullopt},
      {"both Qwen modes", "qwen", "beijing", true, "c-bj", "", std::string(engine::voice_modes_conflict_text),
       std::nullopt},
      {"missing clone", "qwen", "beijing", false, "gone", "", std::string(engine::saved_qwen_clone_missing_text),
       std::nullopt},
      {"Beijing clone", "qwen", "beijing", false, "c-bj", "", "", "c-bj"},
      {"intl clone in intl", "qwen", "intl", false, "c-intl", "", "", "c-intl"},
      {"other region text is Beijing", "qwen", "INTL", false, "c-intl", "", "?", std::nullopt},
  };
  // The settings object is reused, so each pass overwrites every field that the cases vary and
  // nothing carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.qwen_region = c.region;
    store::VenueSettings& venue = settings.venue;
    venue.provider = c.provider;
    venue.qwen_voice = "Ethan";
    venue.qwen_realtime_clone = c.realtime;
    venue.selected_qwen_clone = c.clone;
    venue.doubao_voice = c.doubao_voice;
    auto checked = check_venue_voice(false, settings, keys);
    if (c.error.empty()) {
      ASSERT_TRUE(checked) << checked.error().user_text;
      // Only the field of the provider in use is compared. For Doubao the stored "S_mine" is not
      // taken over and the result is empty.
      if (venue.provider == std::string("qwen")) {
        EXPECT_EQ(checked->qwen_voice, "Ethan");
      } else {
        EXPECT_EQ(checked->doubao_voice, "");
      }
      EXPECT_EQ(checked->qwen_clone ? std::optional(checked->qwen_clone->voice_id) : std::nullopt, c.clone_used);
    } else {
      ASSERT_FALSE(checked);
      if (c.error != "?") {
        EXPECT_EQ(checked.error().user_text, c.error);
      }
    }
  }
}

TEST(VenueVoice, StartIgnoresSavedClonesWhenManaged) {
  store::Settings settings;
  settings.venue.provider = "qwen";
  settings.venue.qwen_voice = "Harvey";
  settings.venue.qwen_realtime_clone = false;
  settings.venue.selected_qwen_clone = "c-bj";
  settings.qwen_clones = {saved_clone("c-bj", api::QwenRegion::Beijing, "")};

  // The same settings are checked twice: managed access drops the selected clone and keeps the
  // plain voice, personal keys take the clone.
  auto managed = check_venue_voice(true, settings, {});
  ASSERT_TRUE(managed);
  EXPECT_EQ(managed->qwen_voice, "Harvey");
  EXPECT_FALSE(managed->qwen_clone);

  auto personal = check_venue_voice(false, settings, {});
  ASSERT_TRUE(personal);
  ASSERT_TRUE(personal->qwen_clone);
  EXPECT_EQ(personal->qwen_clone->voice_id, "c-bj");

  // A clone id that is gone fails only with the user's own keys.
  settings.venue.selected_qwen_clone = "gone";
  EXPECT_TRUE(check_venue_voice(true, settings, {}));
  EXPECT_FALSE(check_venue_voice(false, settings, {}));

  // A stored "gemini" is checked as Doubao.
  settings.venue.provider = "gemini";
  // The selected clone is still "gone" at this point, yet the check passes, because Doubao does
  // not look at Qwen clones.
  auto doubao = check_venue_voice(false, settings, {});
  ASSERT_TRUE(doubao);
  EXPECT_EQ(doubao->doubao_voice, "");
}

}  // namespace
}  // namespace kelvra::app::venue
