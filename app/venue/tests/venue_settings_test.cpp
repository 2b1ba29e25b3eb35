/*
 * Drives the venue settings functions with hand-built values and checks both what they return and
 * what they leave alone. The tests follow a setup from its stored form through
 * effective_venue_settings and normalize_venue_languages, then through the language, voice and
 * output checks, and on to single choices, labels and the written form. A default-constructed
 * VenueSettings is the shared baseline, Doubao from zh to en, so a test that sets one field leans
 * on those defaults. Most tests are tables whose failing row is named by SCOPED_TRACE or a
 * streamed label.
 */
#include "app/venue/venue_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/doubao_voices.h"
#include "api/runtime_text.h"
#include "app/venue/venue_labels.h"
#include "app/venue/venue_settings_checks.h"
#include "providers/personal_key.h"
#include "testing/result_assertions.h"

namespace kelvra::app::venue {
namespace {

using audio_routing::DevicePreference;

using store::VenueSettings;

using TargetCodes = std::vector<std::string>;

// The id fills two fields, so it is copied into both, and only the name is moved.
audio_routing::DeviceEntry device(std::string id, std::string name) { return {id, std::move(name), id, 48000}; }

// Speakers a..c, the default being b.
workers::VenueDeviceCatalog speakers() {
  workers::VenueDeviceCatalog catalog;
  catalog.outputs = {device("a", "Speaker A"), device("b", "Speaker B"), device("c", "Speaker C")};
  // The default is neither the first nor the last entry, so a lookup that fell back to either end
  // would give a visibly wrong id.
  catalog.default_output = "b";
  return catalog;
}

// Reads each stored setup the way the app does, in two steps, and checks the combined result. For
// example gemini zh to ja ends as doubao zh to en, because ja is not a Doubao target, while openai
// en to en ends as en to zh, because a Doubao target must differ from its source.
TEST(VenueSettingsRepair, StaleAndHandEditedSetups) {
  struct Case {
    const char* name;
    VenueSettings stored;
    const char* provider;
    const char* source;
    const char* target;
  };
  auto venue = [](const char* provider, const char* source, const char* target) {
    VenueSettings v;
    v.provider = provider;
    v.source_language = source;
    v.target_language = target;
    // The first extra output asks for fr, which Doubao cannot serve, so there is a stale target
    // beside the main one. The second copies the main target and goes stale together with it.
    v.additional_outputs = {{DevicePreference::id("a"), "fr"}, {DevicePreference::id("b"), target}};
    return v;
  };
  const Case cases[] = {
      {"gemini read as Doubao", venue("gemini", "zh", "ja"), "doubao", "zh", "en"},
      {"openai read as Doubao", venue("openai", "en", "en"), "doubao", "en", "zh"},
      {"Doubao source zh repairs target zh", venue("doubao", "zh", "zh"), "doubao", "zh", "en"},
      {"unknown source becomes zh", venue("doubao", "ja", "en"), "doubao", "zh", "en"},
      {"Qwen keeps auto and its target", venue("qwen", "auto", "ja"), "qwen", "auto", "ja"},
      {"unknown service kept as written", venue("azure", "zh", "zh"), "azure", "zh", "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::Settings settings;
    settings.venue = c.stored;
    const VenueSettings effective = effective_venue_settings(settings);
    // normalize_venue_languages edits its argument in place, so it works on a copy.
    VenueSettings repaired = effective;
    normalize_venue_languages(repaired);
    EXPECT_EQ(repaired.provider, c.provider);
    EXPECT_EQ(repaired.source_language, c.source);
    EXPECT_EQ(repaired.target_language, c.target);
    // Targets the service cannot serve follow the first output's.
    const std::vector<std::string> usable = venue_target_language_codes(repaired);
    // With an empty usable list every lookup would fail, so this also requires the unknown service
    // azure to have target codes for its extra outputs.
    for (const store::VenueOutputSettings& output : repaired.additional_outputs) {
      EXPECT_NE(std::find(usable.begin(), usable.end(), output.target_language), usable.end());
    }
    EXPECT_EQ(settings.venue, c.stored);  // the stored value is not touched
  }
}

// The check and the repair must agree on the spelling: both turn a plain zh target into zh-Hans
// for Gemini. The venue still holds its default source zh, yet the resulting parameters carry no
// source language.
TEST(VenueSettingsRepair, GeminiChineseIsStoredAsSimplified) {
  VenueSettings venue;
  venue.provider = "gemini";
  venue.target_language = "zh";
  auto params = validate_venue_language_voice(venue);
  ASSERT_TRUE(params);
  EXPECT_EQ(params->target_language, "zh-Hans");
  EXPECT_FALSE(params->source_language.has_value());
  EXPECT_EQ(params->provider_kind, providers::ProviderKind::GeminiLiveTranslate);
  // The repair runs after the check on purpose. In the other order the check would receive zh-Hans
  // and its own mapping from zh would go untested.
  normalize_venue_languages(venue);
  EXPECT_EQ(venue.target_language, "zh-Hans");
}

// For Doubao the target list depends on the source: it holds just the other language of the zh/en
// pair. The other services have longer tables and accept auto as their one source.
TEST(VenueSettingsRepair, TargetTablesPerService) {
  VenueSettings venue;
  EXPECT_EQ(venue_target_language_codes(venue), TargetCodes{"en"});
  EXPECT_EQ(venue_source_language_codes(venue), (TargetCodes{"zh", "en"}));
  venue.source_language = "en";
  EXPECT_EQ(venue_target_language_codes(venue), TargetCodes{"zh"});
  venue.doubao_voice = "my-clone";  // a clone does not widen Doubao's two languages
  EXPECT_EQ(venue_target_language_codes(venue), TargetCodes{"zh"});

  // These are exact table sizes, so adding or removing a language for one of these services means
  // changing the number here too.
  const std::pair<const char*, std::size_t> sizes[] = {{"qwen", 29}, {"openai", 13}, {"gemini", 79}};
  for (auto [service, size] : sizes) {
    // The venue still carries source en and the voice my-clone from the Doubao steps, and the
    // sizes hold with those leftovers in place.
    venue.provider = service;
    const TargetCodes codes = venue_target_language_codes(venue);
    EXPECT_EQ(codes.size(), size) << service;
    EXPECT_EQ(venue_source_language_codes(venue), TargetCodes{"auto"}) << service;
  }
  // The loop ended on gemini, so the service has to be set again. Checking the last code pins the
  // end of the Qwen order, which the size alone would not.
  venue.provider = "qwen";
  EXPECT_EQ(venue_target_language_codes(venue).back(), "fa");
}

// An unknown service and an impossible language pair are refused with different messages, and the
// service is what the first one reports.
TEST(VenueSettingsChecks, LanguageAndVoice) {
  VenueSettings venue;
  venue.provider = "azure";
  auto unknown = validate_venue_language_voice(venue);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "unknown venue translation service");

  venue.provider = "doubao";
  venue.target_language = "zh";  // the same as the source
  auto same = validate_venue_language_voice(venue);
  ASSERT_FALSE(same);
  EXPECT_EQ(same.error(), "the selected venue language/voice combination cannot produce speech");

  // The venue still holds the zh to zh pair that was just refused. The target passed here stands
  // in for the stored one, so asking about en succeeds without editing the venue.
  auto ok = venue_target_supported(venue, "en");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->target_language, "en");
  EXPECT_EQ(ok->source_language, "zh");
  EXPECT_EQ(ok->provider_kind, providers::ProviderKind::DoubaoAst);
}

// A choice is resolved against the listed devices, never just echoed. The text default goes
// through default_id, which must itself be listed, so the default id gone finds nothing. A uid:
// choice ignores the default.
TEST(VenueSettingsChecks, FindDeviceForChoice) {
  const workers::VenueDeviceCatalog catalog = speakers();
  struct Case {
    const char* choice;  // as stored
    std::optional<std::string> default_id;
    std::optional<std::string> found;
  };
  // The bare texts a and c match real speaker ids but lack the uid: prefix, so they find nothing,
  // and neither they nor the empty text fall back to the default b.
  const Case cases[] = {
      {"default", "b", "b"},   {"default", std::nullopt, std::nullopt}, {"default", "gone", std::nullopt},
      {"uid:c", "b", "c"},     {"uid:", "b", std::nullopt},             {"uid:zz", "b", std::nullopt},
      {"a", "b", std::nullopt}, {"c", "b", std::nullopt},               {"", "b", std::nullopt},
  };
  for (const Case& c : cases) {
    const DevicePreference choice = audio_routing::device_preference_from_text(c.choice);
    EXPECT_EQ(find_device_for_choice(catalog.outputs, c.default_id, choice), c.found) << c.choice;
  }
  // A default id is not enough by itself: with no devices listed there is nothing to find.
  EXPECT_EQ(find_device_for_choice({}, "b", DevicePreference::system_default()), std::nullopt);
}

// Covers the limits on the number of outputs, the ban on repeated speakers and the numbering in
// per-output messages. The main output counts as output 1, so the limit of 32 leaves room for 31
// additional ones.
TEST(VenueSettingsChecks, Outputs) {
  workers::VenueDeviceCatalog many;
  // Forty speakers, s0 to s39, are more than the limit. The case with 33 outputs uses s0 to s32,
  // all of them present, so it can fail on the count but not on a missing speaker.
  for (int i = 0; i < 40; ++i) many.outputs.push_back(device(std::string("s").append(std::to_string(i)), "S"));
  many.default_output = "s0";
  // The argument leaves out the main output: with_outputs(31) builds 32 outputs in total.
  auto with_outputs = [](std::size_t additional) {
    VenueSettings venue;
    venue.output = DevicePreference::id("s0");
    venue.multi_output = true;
    // Starts at 1 because s0 is already the main output, and a repeated speaker would be refused.
    for (std::size_t i = 1; i <= additional; ++i) {
      venue.additional_outputs.push_back({DevicePreference::id("s" + std::to_string(i)), "en"});
    }
    return venue;
  };
  struct Case {
    const char* name;
    VenueSettings venue;
    std::string error;    // empty: valid
    std::string english;  // how the window shows it
  };
  // Forty extras are over the limit, and the last one, s40, is not in the catalog. Both would be
  // faults if the list were looked at.
  VenueSettings single = with_outputs(40);
  single.multi_output = false;  // the long list is ignored
  VenueSettings twice_default = with_outputs(1);
  twice_default.output = DevicePreference::system_default();
  twice_default.additional_outputs[0].output = DevicePreference::system_default();
  // The system default resolves to s0 here, so the two choices differ as stored but mean one
  // speaker. Duplicates therefore have to be compared after resolving.
  VenueSettings default_and_uid = with_outputs(1);
  default_and_uid.output = DevicePreference::system_default();
  default_and_uid.additional_outputs[0].output = DevicePreference::id("s0");
  VenueSettings unplugged_third = with_outputs(3);
  // Index 1 of the additional outputs is output 3 for the user: the main output is 1 and index 0
  // is 2.
  unplugged_third.additional_outputs[1].output = DevicePreference::id("unplugged");
  VenueSettings bad_target = with_outputs(2);
  bad_target.additional_outputs[0].target_language = "zh";  // the source
  // The Chinese text is both the error itself and the input that translate_runtime_text turns into
  // English, so a change of wording has to be made in the translation as well.
  const std::string range = "多路输出模式需要 2–32 路输出";
  const std::string range_english = "Multi-output mode requires 2–32 outputs";
  const std::string twice = "每路输出请选择不同的播报扬声器";
  const std::string twice_english = "Each output needs a different speaker";
  const Case cases[] = {
      {"one", with_outputs(0), range, range_english},
      {"two", with_outputs(1), "", ""},
      {"32", with_outputs(31), "", ""},
      {"33", with_outputs(32), range, range_english},
      {"multi-output off", single, "", ""},
      {"default twice", twice_default, twice, twice_english},
      {"default and its uid", default_and_uid, twice, twice_english},
      {"output 3 unplugged", unplugged_third, "输出 3：请选择可用的播报扬声器", "Output 3: select an available speaker"},
      {"target of output 2", bad_target, "输出 2：请选择模型支持的目标语言",
       "Output 2: choose a supported target language"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VenueSettings venue = c.venue;
    // Puts the single output on a speaker other than the default s0, so the case does not rest on
    // the default.
    if (!venue.multi_output) venue.output = DevicePreference::id("s5");
    auto result = validate_venue_outputs(venue, many);
    if (c.error.empty()) {
      ASSERT_TRUE(result) << result.error();
      // A valid result holds one speaker id for each output in the row.
      EXPECT_EQ(result->size(), venue_output_row(venue).size());
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), c.error);
      EXPECT_EQ(api::translate_runtime_text(result.error(), true), c.english);
    }
  }
  // The size check above cannot tell which speaker was chosen. This one shows that the main output
  // s0 is returned and the extra s1 is dropped.
  VenueSettings off = with_outputs(1);
  off.multi_output = false;
  EXPECT_EQ(value_of(validate_venue_outputs(off, many)), std::vector<std::string>{"s0"});
}

// Despite its name, select_venue_voice also applies service and source language choices. The last
// argument is true in managed mode. The Qwen steps build on one another, each copying the settings
// left by the step before.
TEST(VenueSettingsChoices, SelectVenueVoice) {
  store::Settings qwen;
  qwen.venue.provider = "qwen";
  qwen.venue.qwen_voice = "Ethan";
  qwen.venue.qwen_realtime_clone = false;
  qwen.venue.selected_qwen_clone = "clone-1";

  // The refusals all run on one copy, which is compared as a whole afterwards, so a refused choice
  // that had changed some field would be noticed.
  store::Settings refused = qwen;
  auto openai = select_venue_voice(refused, VenueField::Provider, "openai", false);
  ASSERT_FALSE(openai);
  EXPECT_EQ(openai.error(), "invalid venue choice");
  auto managed_clone = select_venue_voice(refused, VenueField::Voice, "clone-2", true);
  ASSERT_FALSE(managed_clone);
  EXPECT_EQ(managed_clone.error(), "personal voice ids are unavailable in managed mode");
  EXPECT_FALSE(select_venue_voice(refused, static_cast<VenueField>(6), "x", false));
  EXPECT_EQ(refused, qwen);

  store::Settings realtime = qwen;
  // The text @realtime is a marker, not a voice id. It turns the realtime clone on and clears the
  // saved clone, but keeps the built-in voice Ethan, and it is allowed in managed mode.
  ASSERT_TRUE(select_venue_voice(realtime, VenueField::Voice, "@realtime", true));
  EXPECT_TRUE(realtime.venue.qwen_realtime_clone);
  EXPECT_EQ(realtime.venue.selected_qwen_clone, "");
  EXPECT_EQ(realtime.venue.qwen_voice, "Ethan");

  store::Settings builtin = realtime;
  // A built-in voice is allowed in managed mode too, and choosing it turns the realtime clone off
  // again.
  ASSERT_TRUE(select_venue_voice(builtin, VenueField::Voice, "Harvey", true));
  EXPECT_FALSE(builtin.venue.qwen_realtime_clone);
  EXPECT_EQ(builtin.venue.qwen_voice, "Harvey");

  store::Settings personal = builtin;
  // The same id clone-2 was refused in managed mode above. Here it becomes the saved clone, while
  // Harvey stays as the built-in voice.
  ASSERT_TRUE(select_venue_voice(personal, VenueField::Voice, "clone-2", false));
  EXPECT_EQ(personal.venue.selected_qwen_clone, "clone-2");
  EXPECT_EQ(personal.venue.qwen_voice, "Harvey");

  store::Settings doubao;
  doubao.venue.selected_doubao_clone = "S_old";
  auto hidden = select_venue_voice(doubao, VenueField::Voice, "S_mine", false);
  ASSERT_FALSE(hidden);
  EXPECT_EQ(hidden.error(), "saved Doubao voice is hidden");
  // A built-in Doubao voice must also clear the saved clone S_old, or two voices would remain
  // selected.
  ASSERT_TRUE(select_venue_voice(doubao, VenueField::Voice, std::string(api::doubao_vv_voice), false));
  EXPECT_EQ(doubao.venue.doubao_voice, api::doubao_vv_voice);
  EXPECT_EQ(doubao.venue.selected_doubao_clone, "");

  // A source choice repairs the target; the service change to Qwen keeps
  // Doubao's source as it was.
  ASSERT_TRUE(select_venue_voice(doubao, VenueField::SourceLanguage, "en", false));
  EXPECT_EQ(doubao.venue.target_language, "zh");
  ASSERT_TRUE(select_venue_voice(doubao, VenueField::Provider, "qwen", false));
  EXPECT_EQ(doubao.venue.provider, "qwen");
  EXPECT_EQ(doubao.venue.source_language, "en");
  EXPECT_EQ(doubao.venue.target_language, "zh");

  // A stored "gemini" is read as Doubao, but the voice choice goes by the
  // stored service, and the stored service stays as written.
  store::Settings gemini;
  gemini.venue.provider = "gemini";
  EXPECT_FALSE(select_venue_voice(gemini, VenueField::Voice, "", false));
  ASSERT_TRUE(select_venue_voice(gemini, VenueField::SourceLanguage, "en", false));
  EXPECT_EQ(gemini.venue.provider, "gemini");
  // Devices are not among these choices.
  EXPECT_FALSE(select_venue_voice(gemini, VenueField::Input, "uid:mic", false));
}

// The result is the swapped source and target, or nothing when no swap is offered. Doubao zh to en
// gives en and zh. Multi-output rules it out even for Doubao, and Qwen has auto as its source,
// which could not serve as a target.
TEST(VenueSettingsChoices, SwapOfferedForSingleDoubaoZhEnOnly) {
  struct Case {
    const char* name;
    const char* provider;
    const char* source;
    const char* target;
    bool multi;
    std::optional<std::pair<std::string, std::string>> offered;
  };
  const Case cases[] = {
      {"Doubao zh to en", "doubao", "zh", "en", false, std::pair<std::string, std::string>{"en", "zh"}},
      {"Doubao en to zh", "doubao", "en", "zh", false, std::pair<std::string, std::string>{"zh", "en"}},
      {"multi-output", "doubao", "zh", "en", true, std::nullopt},
      {"Qwen", "qwen", "auto", "en", false, std::nullopt},
      {"stored gemini read as Doubao", "gemini", "zh", "en", false, std::pair<std::string, std::string>{"en", "zh"}},
  };
  for (const Case& c : cases) {
    store::Settings settings;
    settings.venue.provider = c.provider;
    settings.venue.source_language = c.source;
    settings.venue.target_language = c.target;
    settings.venue.multi_output = c.multi;
    // The settings go in as stored, so the gemini row passes only if the service is first read as
    // Doubao.
    EXPECT_EQ(normalized_venue_settings(settings), c.offered) << c.name;
  }
}

// Only auto is translated with the interface language; ja keeps its own script in both. A code
// without a label is shown as it is.
TEST(VenueSettingsLabels, LanguagesModelsAndKeys) {
  EXPECT_EQ(venue_language_label("auto", false), "自动识别");
  EXPECT_EQ(venue_language_label("auto", true), "Auto detect");
  EXPECT_EQ(venue_language_label("ja", false), "日本語");
  EXPECT_EQ(venue_language_label("ja", true), "日本語");
  EXPECT_EQ(venue_language_label("xx", true), "xx");

  VenueSettings venue;
  EXPECT_EQ(venue_model_label(venue), "Doubao AST 2.0");
  venue.provider = "qwen";
  EXPECT_EQ(venue_model_label(venue), "qwen3.8-livetranslate-flash-realtime");
  venue.provider = "openai";
  EXPECT_EQ(venue_model_label(venue), "gpt-realtime-translate");

  providers::EnvProviderKeys keys;
  // A key of nothing but spaces and tabs counts as missing, just like the Gemini key that was
  // never set.
  keys.qwen = " \t ";
  keys.doubao = "k";
  EXPECT_FALSE(has_personal_key(keys, providers::ProviderKind::QwenLiveTranslate));
  EXPECT_TRUE(has_personal_key(keys, providers::ProviderKind::DoubaoAst));
  EXPECT_FALSE(has_personal_key(keys, providers::ProviderKind::GeminiLiveTranslate));
}

TEST(VenueSettingsFingerprint, EveryFieldChangesIt) {
  // A changed value must differ from the default to count: qwen_realtime_clone is set to false
  // because it starts as true. A new field in VenueSettings needs its own entry, as nothing here
  // detects a missing one.
  const std::function<void(VenueSettings&)> changes[] = {
      [](VenueSettings& v) { v.input = DevicePreference::id("x"); },
      [](VenueSettings& v) { v.output = DevicePreference::id("x"); },
      [](VenueSettings& v) { v.provider = "qwen"; },
      [](VenueSettings& v) { v.source_language = "en"; },
      [](VenueSettings& v) { v.target_language = "zh"; },
      [](VenueSettings& v) { v.multi_output = true; },
      [](VenueSettings& v) { v.additional_outputs.push_back({DevicePreference::unchosen(), "en"}); },
      [](VenueSettings& v) { v.qwen_voice = "Ethan"; },
      [](VenueSettings& v) { v.qwen_realtime_clone = false; },
      [](VenueSettings& v) { v.selected_qwen_clone = "c"; },
      [](VenueSettings& v) { v.doubao_voice = "d"; },
      [](VenueSettings& v) { v.selected_doubao_clone = "d"; },
  };
  const std::string base = value_of(write_venue_settings(VenueSettings{}));
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    // Each change starts from fresh defaults, so a field that is not written cannot hide behind an
    // earlier change.
    VenueSettings venue;
    changes[i](venue);
    // Numbering starts at 1 in the order of the list, so field 9 is qwen_realtime_clone.
    EXPECT_NE(value_of(write_venue_settings(venue)), base) << "field " << i + 1;
  }
}

}  // namespace
}  // namespace kelvra::app::venue
