/*
 * Checks the settings file in both directions: a Settings record is written as TOML text and
 * compared byte for byte with a golden document, and TOML texts are read back into records. Two
 * golden documents fix the layout, one for the defaults and one for a record filled by
 * every_record_kind, which other tests also borrow parts from. The remaining tests cover what the
 * reader accepts, what it fills in for missing keys, and what makes it refuse the whole file. Most
 * reads go through read_ok, which reports a failed read and carries on with default settings.
 */
#include "app/store/settings_document.h"
#include "testing/result_assertions.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvra::app::store {
namespace {

// Plain keys have to come before the first table header, because TOML assigns every key after a
// header to that table. Lists without entries are written inline as `[]` among the plain keys. The
// optional meeting languages are unset in a default record, so they have no key here at all.
constexpr std::string_view default_document = R"(direction = "zh-en"
provider = "doubao"
access_mode = "managed"
translation_node = "auto"
access_mode_user_selected = false
qwen_region = "beijing"
qwen_workspace_id = ""
qwen_voice = "Tina"
qwen_realtime_clone = true
doubao_voice = ""
qwen_clones = []
doubao_clones = []
voice_creations = []
selected_qwen_clone = ""
selected_doubao_clone = ""
mic_source = "default"
listen_source = "system"
listen_output = "default"
speaker_volume = 100
listen_source_user_selected = false
hifi_recommendation_dismissed = false
windows_hifi_default_applied = false
windows_meeting_speaker_default_applied = false
windows_cables_verified = ""
speak_monitor_enabled = true
speak_monitor_volume = 15
ui_language = "en"
dark_mode = false
onboarding_complete = false
configuration_coach_complete = false
windows_audio_auto = false
virtual_cable_installed = false
hifi_cable_installed = false

[venue]
input = "default"
output = "default"
provider = "doubao"
source_language = "zh"
target_language = "en"
multi_output = false
additional_outputs = []
qwen_voice = "Tina"
qwen_realtime_clone = true
selected_qwen_clone = ""
doubao_voice = ""
selected_doubao_clone = ""

[windows_audio]
speak_render_id = ""
speak_capture_id = ""
listen_render_id = ""
listen_capture_id = ""
)";

// Uses EXPECT rather than ASSERT because a fatal assertion can't be used in a function that
// returns a value. After a failed read the caller gets default Settings, so its own comparisons
// may then fail too, or pass by chance; the message printed here, with the document and the
// reader's error, is the one to look at first.
Settings read_ok(const std::string& document) {
  auto settings = read_settings_document(document);
  EXPECT_TRUE(settings.ok()) << document << "\n-> " << (settings ? "" : settings.error().user_text);
  return settings ? *settings : Settings{};
}

// A changed default, a renamed key or a different key order shows up here as a text difference, so
// the golden document has to change together with Settings.
TEST(SettingsDocument, DefaultRecordIsWrittenAsTheGoldenDocument) {
  auto text = write_settings_document(Settings{});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, default_document);

  // Every key is present, so no older-file rule changes anything.
  EXPECT_EQ(read_ok(std::string(default_document)), Settings{});
}

// A record holding every kind of stored value, and its expected layout.
// GCC 12 at -O3 takes the strings of the variant alternatives built here for
// uninitialized when they are destroyed (-Wmaybe-uninitialized); each is
// fully built.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
Settings every_record_kind() {
  // Fields not set below keep their defaults and still appear in the expected document; the
  // venue's provider, for example, stays "doubao" although the top-level one becomes "qwen".
  Settings s;
  s.venue.input = audio_routing::DevicePreference::id("room");
  s.venue.multi_output = true;
  // An id preference is stored with a prefix, so `speaker-2` is expected as "uid:speaker-2". With
  // entries present, the list is laid out as one `[[venue.additional_outputs]]` block per entry
  // instead of the inline `[]`.
  s.venue.additional_outputs = {{audio_routing::DevicePreference::id("speaker-2"), "ja"},
                              {audio_routing::DevicePreference::id("speaker-3"), "fr"}};
  s.venue.selected_qwen_clone = "qwen-voice-1";
  s.direction = "ja->en|en->ja";
  // This field is optional, and giving it a value is what makes the `[qwen_meeting_languages]`
  // table appear. The order is speak input, speak output, listen input, listen output, which
  // matches the direction text set above.
  s.qwen_meeting_languages = QwenMeetingLanguages{"ja", "en", "en", "ja"};
  s.provider = "qwen";
  s.access_mode = AccessMode::PersonalKey;
  s.translation_node = NodePreference::Singapore;
  s.access_mode_user_selected = true;
  s.qwen_region = "intl";
  s.qwen_workspace_id = "ws-abc";
  s.qwen_realtime_clone = false;
  s.qwen_clones = {{"My voice",
                    {"qwen-voice-1", "qwen3.8-livetranslate-flash-realtime",
                     {api::QwenRegion::Intl, "ws-abc"}, "2026-01-02 03:04:05"}}};
  // One clone for each kind of slot. The second has no creation time, so its `created_at_ms` key
  // is left out, while its empty name and empty speaker id are still written as "". An empty text
  // and a missing value therefore stay distinct in the file.
  s.doubao_clones = {
      {"Prepaid voice",
       {{DoubaoVoiceSlot::Prepaid{"S_prepaid"}}, "S_prepaid", DoubaoVoiceState::Active, 5, 1700000000000},
       true},
      {"", {{DoubaoVoiceSlot::Postpaid{"custom_name_1"}}, "", DoubaoVoiceState::Training, 0, std::nullopt}, false},
  };
  // The receipts cover both targets and mix outcomes with and without data. The first start time
  // is 2^63 - 1, the largest integer TOML is sure to hold, so it must survive the round trip
  // exactly. In the third, two of the metadata's three optional values are unset and get no key;
  // only the training count of 3 is written.
  s.voice_creations = {
      {"11111111-1111-4111-8111-111111111111", 9223372036854775807ULL, "Pending one",
       {CreationTarget::Qwen{{api::QwenRegion::Beijing, ""}, "preferred"}}, {CreationOutcome::Pending{}}, false},
      {"22222222-2222-4222-8222-222222222222", 2, "Ready one",
       {CreationTarget::Qwen{{api::QwenRegion::Intl, "ws-abc"}, "p2"}},
       {CreationOutcome::QwenReady{{"v2", "m", {api::QwenRegion::Intl, "ws-abc"}, std::nullopt}}}, true},
      {"33333333-3333-4333-8333-333333333333", 3, "Training one",
       {CreationTarget::Doubao{{DoubaoVoiceSlot::Postpaid{"custom_name_2"}}}},
       {CreationOutcome::Doubao{{"custom_name_2", DoubaoVoiceState::Training, std::nullopt, 3, std::nullopt}}},
       false},
      {"44444444-4444-4444-8444-444444444444", 0, "Rejected one",
       {CreationTarget::Doubao{{DoubaoVoiceSlot::Prepaid{"S_2"}}}}, {CreationOutcome::Rejected{}}, false},
  };
  // The two ends of the volume range, 0 and 100, which the limiting on read must leave as they
  // are.
  s.speaker_volume = 0;
  s.speak_monitor_volume = 100;
  s.windows_audio = {"quote \" and back\\slash", "line\nbreak\ttab", "中文 ✓", "\x7f"};
  s.windows_audio_auto = true;
  s.virtual_cable_installed = true;
  return s;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Within each table the plain values come first and the nested tables follow, whatever the order
// of the fields. That is why the receipts differ in shape: an outcome without data is the line
// `outcome = "Pending"` before `account_changed`, while one with data moves below the target as
// `[voice_creations.outcome.QwenReady.voice]`. The literal is raw, so `\n` and `\"` in it are the
// two characters found in the file, not escapes of C++.
constexpr std::string_view every_record_kind_document = R"(direction = "ja->en|en->ja"
provider = "qwen"
access_mode = "personal_key"
translation_node = "singapore"
access_mode_user_selected = true
qwen_region = "intl"
qwen_workspace_id = "ws-abc"
qwen_voice = "Tina"
qwen_realtime_clone = false
doubao_voice = ""
selected_qwen_clone = ""
selected_doubao_clone = ""
mic_source = "default"
listen_source = "system"
listen_output = "default"
speaker_volume = 0
listen_source_user_selected = false
hifi_recommendation_dismissed = false
windows_hifi_default_applied = false
windows_meeting_speaker_default_applied = false
windows_cables_verified = ""
speak_monitor_enabled = true
speak_monitor_volume = 100
ui_language = "en"
dark_mode = false
onboarding_complete = false
configuration_coach_complete = false
windows_audio_auto = true
virtual_cable_installed = true
hifi_cable_installed = false

[venue]
input = "uid:room"
output = "default"
provider = "doubao"
source_language = "zh"
target_language = "en"
multi_output = true
qwen_voice = "Tina"
qwen_realtime_clone = true
selected_qwen_clone = "qwen-voice-1"
doubao_voice = ""
selected_doubao_clone = ""

[[venue.additional_outputs]]
output = "uid:speaker-2"
target_language = "ja"

[[venue.additional_outputs]]
output = "uid:speaker-3"
target_language = "fr"

[qwen_meeting_languages]
speak_input = "ja"
speak_output = "en"
listen_input = "en"
listen_output = "ja"

[[qwen_clones]]
name = "My voice"

[qwen_clones.voice]
voice_id = "qwen-voice-1"
target_model = "qwen3.8-livetranslate-flash-realtime"
created_at = "2026-01-02 03:04:05"

[qwen_clones.voice.scope]
region = "intl"
workspace_id = "ws-abc"

[[doubao_clones]]
name = "Prepaid voice"
usage_approved = true

[doubao_clones.voice]
speaker_id = "S_prepaid"
state = "Active"
model_type = 5
created_at_ms = 1700000000000

[doubao_clones.voice.slot.Prepaid]
speaker_id = "S_prepaid"

[[doubao_clones]]
name = ""
usage_approved = false

[doubao_clones.voice]
speaker_id = ""
state = "Training"
model_type = 0

[doubao_clones.voice.slot.Postpaid]
custom_speaker_id = "custom_name_1"

[[voice_creations]]
attempt_id = "11111111-1111-4111-8111-111111111111"
started_at_ms = 9223372036854775807
name = "Pending one"
outcome = "Pending"
account_changed = false

[voice_creations.target.Qwen]
preferred_name = "preferred"

[voice_creations.target.Qwen.scope]
region = "beijing"
workspace_id = ""

[[voice_creations]]
attempt_id = "22222222-2222-4222-8222-222222222222"
started_at_ms = 2
name = "Ready one"
account_changed = true

[voice_creations.target.Qwen]
preferred_name = "p2"

[voice_creations.target.Qwen.scope]
region = "intl"
workspace_id = "ws-abc"

[voice_creations.outcome.QwenReady.voice]
voice_id = "v2"
target_model = "m"

[voice_creations.outcome.QwenReady.voice.scope]
region = "intl"
workspace_id = "ws-abc"

[[voice_creations]]
attempt_id = "33333333-3333-4333-8333-333333333333"
started_at_ms = 3
name = "Training one"
account_changed = false

[voice_creations.target.Doubao.slot.Postpaid]
custom_speaker_id = "custom_name_2"

[voice_creations.outcome.Doubao.metadata]
speaker_id = "custom_name_2"
state = "Training"
available_training_times = 3

[[voice_creations]]
attempt_id = "44444444-4444-4444-8444-444444444444"
started_at_ms = 0
name = "Rejected one"
outcome = "Rejected"
account_changed = false

[voice_creations.target.Doubao.slot.Prepaid]
speaker_id = "S_2"

[windows_audio]
speak_render_id = "quote \" and back\\slash"
speak_capture_id = "line\nbreak\ttab"
listen_render_id = "中文 ✓"
listen_capture_id = "\u007F"
)";

TEST(SettingsDocument, EveryRecordKindIsLaidOutAndReadBack) {
  const Settings settings = every_record_kind();
  auto text = write_settings_document(settings);
  ASSERT_TRUE(text.ok()) << text.error().user_text;
  EXPECT_EQ(*text, every_record_kind_document);
  // The text comparison alone would not show a value that is written but read back differently, so
  // the record has to come back equal as well.
  EXPECT_EQ(read_ok(*text), settings);
}

TEST(SettingsDocument, UnsignedTimeAboveTheLargestTomlIntegerFailsTheWrite) {
  Settings settings;
  // Just the receipts are taken over and everything else stays at its default, so the one
  // oversized time is what makes the write fail.
  settings.voice_creations = every_record_kind().voice_creations;
  // This is 2^63, one more than the time in the first receipt, which is written without trouble.
  // The value does not fit a signed 64-bit integer, and the write has to fail rather than store a
  // negative time.
  settings.voice_creations[1].started_at_ms = 9223372036854775808ULL;
  auto text = write_settings_document(settings);
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().kind, ErrorKind::Io);
  // The message has to name the list that holds the value, so that a failed save can be traced to
  // its field.
  EXPECT_NE(text.error().user_text.find("voice_creations"), std::string::npos) << text.error().user_text;

  // The same limit applies to the optional creation time of a clone, tried here with the largest
  // unsigned value, 2^64 - 1.
  Settings clone = every_record_kind();
  clone.doubao_clones[0].voice.created_at_ms = 18446744073709551615ULL;
  EXPECT_FALSE(write_settings_document(clone).ok());
}

TEST(SettingsDocument, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  // A failing write would block every later save, the receipt save that
  // guards a paid creation included.
  Settings settings;
  // The byte 0xFF can't occur in UTF-8. It follows the `uid:` prefix, so the prefix must survive
  // and the single bad byte become one replacement character.
  settings.mic_source = audio_routing::device_preference_from_text("uid:\xff");
  settings.doubao_clones = every_record_kind().doubao_clones;
  // These are the first two bytes of a three-byte character, and the cut-off pair becomes one
  // replacement character, not two. The literal is split because `\xb8b` would otherwise be taken
  // as one longer hexadecimal escape.
  settings.doubao_clones[0].name = "a\xe4\xb8" "b";
  auto text = write_settings_document(settings);
  ASSERT_TRUE(text.ok()) << text.error().user_text;
  // Reading back matters as much as writing, since the reader refuses a file that is not UTF-8.
  auto read = read_settings_document(*text);
  ASSERT_TRUE(read.ok()) << read.error().user_text;
  EXPECT_EQ(audio_routing::device_preference_text(read->mic_source), "uid:\uFFFD");
  EXPECT_EQ(read->doubao_clones[0].name, "a\uFFFDb");
}

TEST(SettingsDocument, OlderFilesGetValuesForTheKeysTheyLack) {
  struct Row {
    const char* name;
    const char* document;
    bool listen_source_user_selected;
    bool onboarding_complete;
    bool configuration_coach_complete;
    bool qwen_realtime_clone;
  };
  // Each row shows what a missing key becomes. The listen flag is true when `listen_source` is
  // named, unless the flag itself is stored. Missing onboarding counts as complete, and a missing
  // coach flag copies the onboarding value, so `onboarding_complete = false` alone gives false for
  // both. The realtime clone flag is true unless the file names `qwen_voice` or a clone that is
  // not empty; naming the default voice "Tina" is enough to turn it off, because the presence of
  // the key counts and not its value. A stored clone flag overrides that.
  const Row rows[] = {
      {"empty file", "", false, true, true, true},
      {"names listen_source", "listen_source = \"off\"", true, true, true, true},
      {"explicit listen flag wins", "listen_source = \"off\"\nlisten_source_user_selected = false", false, true,
       true, true},
      {"onboarding false", "onboarding_complete = false", false, false, false, true},
      {"onboarding true", "onboarding_complete = true", false, true, true, true},
      {"coach stored", "onboarding_complete = true\nconfiguration_coach_complete = false", false, true, false,
       true},
      {"names qwen_voice", "qwen_voice = \"Tina\"", false, true, true, false},
      {"selected clone", "selected_qwen_clone = \"v1\"", false, true, true, false},
      {"empty selected clone", "selected_qwen_clone = \"\"", false, true, true, true},
      {"clone flag stored", "qwen_voice = \"Ethan\"\nqwen_realtime_clone = true", false, true, true, true},
  };
  for (const Row& row : rows) {
    // The row's name is added to each failure below, read_ok's included, which the document text
    // alone would not identify as easily.
    SCOPED_TRACE(row.name);
    const Settings s = read_ok(row.document);
    EXPECT_EQ(s.listen_source_user_selected, row.listen_source_user_selected);
    EXPECT_EQ(s.onboarding_complete, row.onboarding_complete);
    EXPECT_EQ(s.configuration_coach_complete, row.configuration_coach_complete);
    EXPECT_EQ(s.qwen_realtime_clone, row.qwen_realtime_clone);
  }

  // An empty file is not the same as a default record: these two flags are false in Settings{} but
  // read as true. Comparing the whole record also shows that no other field departs from its
  // default.
  Settings expected_empty;
  expected_empty.onboarding_complete = true;
  expected_empty.configuration_coach_complete = true;
  EXPECT_EQ(read_ok(""), expected_empty);
}

TEST(SettingsDocument, VolumesAreLimited) {
  struct Row {
    const char* document;
    std::uint32_t speaker_volume;
    std::uint8_t speak_monitor_volume;
  };
  // The speaker volume accepts a full 64-bit integer and is then brought into 0 to 100, so -20
  // gives 0 and 250 gives 100. The monitor volume must first fit a byte: 200 and 255 become 100,
  // while 256 and -1 are errors, as OneBadValueFailsTheWholeRead shows. The column a row does not
  // set holds the default, 100 for the speaker or 15 for the monitor.
  const Row rows[] = {
      {"speaker_volume = -20", 0, 15},
      {"speaker_volume = 250", 100, 15},
      {"speaker_volume = 9223372036854775807", 100, 15},
      {"speaker_volume = 42", 42, 15},
      {"speak_monitor_volume = 200", 100, 100},
      {"speak_monitor_volume = 255", 100, 100},
      {"speak_monitor_volume = 0", 100, 0},
  };
  for (const Row& row : rows) {
    const Settings s = read_ok(row.document);
    EXPECT_EQ(s.speaker_volume, row.speaker_volume) << row.document;
    EXPECT_EQ(s.speak_monitor_volume, row.speak_monitor_volume) << row.document;
  }
}

TEST(SettingsDocument, EnumerationsReadByExactNameOrOneKeyTable) {
  EXPECT_EQ(read_ok("translation_node = \"shanghai\"").translation_node, NodePreference::Shanghai);
  // A value without data may also be written as a table whose single key is its name. What the key
  // holds must be empty, and an empty table and an empty array both count as that.
  EXPECT_EQ(read_ok("translation_node = { singapore = {} }").translation_node, NodePreference::Singapore);
  EXPECT_EQ(read_ok("translation_node = { auto = [] }").translation_node, NodePreference::Auto);
  // A bare header builds the same one-key table as the inline form, with an empty table under
  // `shanghai`.
  EXPECT_EQ(read_ok("[translation_node.shanghai]").translation_node, NodePreference::Shanghai);

  // Only the exact text reads as personal keys; any other text is managed
  // access, and is written back as "managed".
  EXPECT_EQ(read_ok("access_mode = \"personal_key\"").access_mode, AccessMode::PersonalKey);
  // Unlike `translation_node`, where an unknown name fails the read, this key has a fallback, so a
  // wrong capital or an empty text does not cost the user the rest of the settings.
  for (const char* other : {"\"Personal_Key\"", "\"managed\"", "\"\""}) {
    EXPECT_EQ(read_ok(std::string("access_mode = ") + other).access_mode, AccessMode::Managed) << other;
  }
  // The original spelling is gone after one read and write, in contrast to the device choices
  // below, which keep their text.
  const auto written = write_settings_document(read_ok("access_mode = \"Personal_Key\""));
  ASSERT_TRUE(written);
  EXPECT_NE(written->find("access_mode = \"managed\"\n"), std::string::npos);

  // qwen_region is free text; only the voice scopes hold the enumeration.
  EXPECT_EQ(read_ok("qwen_region = \"INTL\"").qwen_region, "INTL");
  // The provider is kept as text too, so a name the program does not know is neither refused nor
  // replaced.
  EXPECT_EQ(read_ok("provider = \"nobody\"").provider, "nobody");
}

// The device and listen-source choices, the venue's too, are read as what
// they name and written back byte for byte, whatever an older or
// hand-edited file holds.
TEST(SettingsDocument, DeviceAndListenSourceChoicesKeepTheirStoredText) {
  using Kind = audio_routing::DevicePreference::Kind;
  using ListenKind = ListenSourceSetting::Kind;
  struct Row {
    const char* text;
    Kind device;                // as mic_source and listen_output
    std::string_view device_value;
    ListenKind listen;          // as listen_source
    std::string_view listen_value;
  };
  // One text is read by two sets of rules. Devices know `default`, `off` and the prefixes `uid:`
  // and `device:`; the listen source knows `system`, `off`, `meeting-bus` and the prefix `app:`.
  // Whatever a side does not recognise it keeps whole as text. Matching is case-sensitive, a
  // prefix with nothing after it still decides the kind, and it is taken off once: `uid:uid:x` is
  // the id `uid:x`, which is written with one prefix again and so gives back the stored text.
  const Row rows[] = {
      {"meeting-bus", Kind::Text, "meeting-bus", ListenKind::MeetingBus, ""},
      {"uid:alsa_output.usb-7", Kind::Id, "alsa_output.usb-7", ListenKind::Text, "uid:alsa_output.usb-7"},
      {"Desk Mic", Kind::Text, "Desk Mic", ListenKind::Text, "Desk Mic"},
      {"", Kind::Text, "", ListenKind::Text, ""},
      {"uid:", Kind::Id, "", ListenKind::Text, "uid:"},
      {"uid:uid:x", Kind::Id, "uid:x", ListenKind::Text, "uid:uid:x"},
      {"UID:x", Kind::Text, "UID:x", ListenKind::Text, "UID:x"},
      {"default", Kind::Default, "", ListenKind::Text, "default"},
      {"Default", Kind::Text, "Default", ListenKind::Text, "Default"},
      {"off", Kind::Off, "", ListenKind::Off, ""},
      {"device:Old Mic", Kind::DeviceName, "Old Mic", ListenKind::Text, "device:Old Mic"},
      {"system", Kind::Text, "system", ListenKind::System, ""},
      {"app:", Kind::Text, "app:", ListenKind::App, ""},
      {"app:/usr/bin/zoom", Kind::Text, "app:/usr/bin/zoom", ListenKind::App, "/usr/bin/zoom"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Plain quoting is enough because no row holds a quote, a backslash or a control character; a
    // new row with one would need escaping here.
    const std::string quoted = "\"" + std::string(row.text) + "\"";
    const Settings read = read_ok("mic_source = " + quoted + "\nlisten_source = " + quoted + "\nlisten_output = " +
                                  quoted + "\n[venue]\ninput = " + quoted + "\noutput = " + quoted +
                                  "\n[[venue.additional_outputs]]\noutput = " + quoted +
                                  "\ntarget_language = \"ja\"\n");
    EXPECT_EQ(read.mic_source, (audio_routing::DevicePreference{row.device, std::string(row.device_value)}));
    EXPECT_EQ(read.listen_output, read.mic_source);
    EXPECT_EQ(read.venue.input, read.mic_source);
    EXPECT_EQ(read.venue.output, read.mic_source);
    ASSERT_EQ(read.venue.additional_outputs.size(), 1u);
    EXPECT_EQ(read.venue.additional_outputs[0].output, read.mic_source);
    EXPECT_EQ(read.listen_source, (ListenSourceSetting{row.listen, std::string(row.listen_value)}));
    const auto written = write_settings_document(read);
    ASSERT_TRUE(written.ok());
    // The line breaks on both sides make this match a whole line, so `output` can't be satisfied
    // by `listen_output`. It may still match either the venue's own output or the additional one.
    for (const char* key : {"mic_source", "listen_source", "listen_output", "input", "output"}) {
      EXPECT_NE(written->find(std::string("\n") + key + " = " + quoted + "\n"), std::string::npos) << key;
    }
    // Comparing the whole record after the second read covers each place separately, the
    // additional output included, which the text search above can't tell apart.
    EXPECT_EQ(read_ok(*written), read);
  }
}

TEST(SettingsDocument, NestedTablesTakeDefaultsForMissingKeys) {
  // Naming one key of a table must not reset or require the others; the rest of the venue keeps
  // its defaults.
  const Settings venue = read_ok("[venue]\nmulti_output = true");
  VenueSettings expected_venue;
  expected_venue.multi_output = true;
  EXPECT_EQ(venue.venue, expected_venue);

  // An empty table still counts as present, so the optional gets a value made of defaults. Leaving
  // the key out, as in the empty document below, leaves it without a value.
  EXPECT_EQ(read_ok("qwen_meeting_languages = {}").qwen_meeting_languages, QwenMeetingLanguages{});
  EXPECT_EQ(read_ok("[qwen_meeting_languages]\nlisten_output = \"ja\"").qwen_meeting_languages,
            (QwenMeetingLanguages{"zh", "en", "en", "ja"}));
  EXPECT_FALSE(read_ok("").qwen_meeting_languages.has_value());
  EXPECT_EQ(read_ok("").windows_audio, WindowsAudioRoutes{});
}

// GCC 12 at -O3 takes the strings of the variant alternatives built here for
// uninitialized when they are destroyed (-Wmaybe-uninitialized); each is
// fully built.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(SettingsDocument, RecordsMayBeGivenAsArraysOfTheirValues) {
  // An array fills the fields in order, and fields past its end take their defaults, here two
  // empty ids. This works for records whose fields all have defaults; a venue output with just one
  // value is refused.
  EXPECT_EQ(read_ok("windows_audio = [\"a\", \"b\"]").windows_audio, (WindowsAudioRoutes{"a", "b", "", ""}));
  EXPECT_EQ(read_ok("qwen_meeting_languages = [\"fr\"]").qwen_meeting_languages,
            (QwenMeetingLanguages{"fr", "en", "en", "zh"}));
  // A third value is one more than the record has fields and is ignored. The output has no prefix,
  // so it reads as a text preference.
  EXPECT_EQ(read_ok("venue = { additional_outputs = [[\"out\", \"ja\", \"ignored\"]] }").venue.additional_outputs,
            (std::vector<VenueOutputSettings>{{audio_routing::DevicePreference::text("out"), "ja"}}));

  // A receipt of five values reads account_changed as false; the fields of
  // a variant and nested records may be positional as well.
  const Settings receipts = read_ok(R"(voice_creations = [
    ["id", 5, "n", { Doubao = [{ Postpaid = ["custom"] }] }, "Unknown"],
    ["id2", 6, "m", { Qwen = [["intl", "ws"], "p"] }, "Rejected", true],
  ])");
  ASSERT_EQ(receipts.voice_creations.size(), 2u);
  // The nesting unwraps step by step: `Doubao` selects the target, its array holds the slot,
  // `Postpaid` selects the slot's kind, and the inner array holds the speaker id.
  EXPECT_EQ(receipts.voice_creations[0].target.value,
            (CreationTarget{CreationTarget::Doubao{{DoubaoVoiceSlot::Postpaid{"custom"}}}}.value));
  EXPECT_FALSE(receipts.voice_creations[0].account_changed);
  EXPECT_EQ(receipts.voice_creations[1].target,
            (CreationTarget{CreationTarget::Qwen{{api::QwenRegion::Intl, "ws"}, "p"}}));
  // The second receipt has a sixth value, which fills the flag that the first one lacks.
  EXPECT_TRUE(receipts.voice_creations[1].account_changed);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(SettingsDocument, UnknownKeysAreSkippedAndDroppedAtTheNextWrite) {
  // Unknown keys are placed at the top level, in a plain table, in a clone, in its voice and
  // scope, and in a receipt. Those names begin with `extra`, so one search of the written text
  // finds any that survived. `Dark_Mode` differs from the known key in its capitals alone and
  // counts as unknown. The fields of a target or slot variant are stricter, and an extra key there
  // fails the read.
  const Settings s = read_ok(R"(Dark_Mode = true
extra_top = { anything = [1, 2.5] }

[windows_audio]
speak_render_id = "r"
extra_route = 3

[[qwen_clones]]
name = "n"
extra_entry = 1
[qwen_clones.voice]
voice_id = "v"
target_model = "m"
extra_voice = true
[qwen_clones.voice.scope]
region = "beijing"
workspace_id = ""
extra_scope = "x"

[[voice_creations]]
attempt_id = "a"
started_at_ms = 1
name = "n"
outcome = "Unknown"
extra_receipt = 1
[voice_creations.target.Doubao.slot.Prepaid]
speaker_id = "S"
)");
  EXPECT_FALSE(s.dark_mode);
  EXPECT_EQ(s.windows_audio.speak_render_id, "r");
  ASSERT_EQ(s.qwen_clones.size(), 1u);
  EXPECT_FALSE(s.qwen_clones[0].voice.created_at.has_value());
  ASSERT_EQ(s.voice_creations.size(), 1u);
  EXPECT_FALSE(s.voice_creations[0].account_changed);

  auto text = write_settings_document(s);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->find("extra"), std::string::npos);
  EXPECT_EQ(text->find("Dark_Mode"), std::string::npos);
  // The clone had no creation time, and the writer must leave the key out instead of storing an
  // empty one.
  EXPECT_EQ(text->find("created_at"), std::string::npos);
  // The receipt came without this flag, so the default taken on reading is now written out.
  EXPECT_NE(text->find("account_changed = false"), std::string::npos);
}

TEST(SettingsDocument, VoiceRecordsReadTheirAcceptedForms) {
  // Mixes the longer forms: a state and two outcomes as one-key tables, a target whose keys stand
  // in another order than the writer's, and a Doubao outcome with no optional values. The numbers
  // sit at the edges of their ranges: 4294967295 is the largest 32-bit model type, and
  // 9223372036854775807 the largest start time.
  const Settings s = read_ok(R"(
[[doubao_clones]]
name = ""
usage_approved = false
voice = { slot = { Postpaid = { custom_speaker_id = "" } }, speaker_id = "", state = { Ready = {} }, model_type = 4294967295, created_at_ms = 0 }

[[voice_creations]]
attempt_id = "a"
started_at_ms = 9223372036854775807
name = "n"
outcome = { Pending = {} }
target = { Qwen = { preferred_name = "p", scope = { workspace_id = "w", region = "intl" } } }

[[voice_creations]]
attempt_id = "b"
started_at_ms = 0
name = "n"
outcome = { Rejected = {} }
[voice_creations.target.Doubao.slot.Prepaid]
speaker_id = "S"

[[voice_creations]]
attempt_id = "c"
started_at_ms = 0
name = "n"
[voice_creations.target.Doubao.slot.Prepaid]
speaker_id = "S"
[voice_creations.outcome.Doubao.metadata]
speaker_id = "S"
state = "Failed"
)");
  ASSERT_EQ(s.doubao_clones.size(), 1u);
  EXPECT_EQ(s.doubao_clones[0].voice.slot, DoubaoVoiceSlot{DoubaoVoiceSlot::Postpaid{""}});
  EXPECT_EQ(s.doubao_clones[0].voice.state, DoubaoVoiceState::Ready);
  EXPECT_EQ(s.doubao_clones[0].voice.model_type, 4294967295u);
  // A stored time of 0 is a value, not the same as a missing one.
  EXPECT_EQ(s.doubao_clones[0].voice.created_at_ms, 0u);
  ASSERT_EQ(s.voice_creations.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<CreationOutcome::Pending>(s.voice_creations[0].outcome.value));
  EXPECT_EQ(s.voice_creations[0].started_at_ms, 9223372036854775807ULL);
  EXPECT_TRUE(std::holds_alternative<CreationOutcome::Rejected>(s.voice_creations[1].outcome.value));
  // The last three members are the optional ones, and leaving out their keys leaves them unset.
  EXPECT_EQ(s.voice_creations[2].outcome,
            (CreationOutcome{CreationOutcome::Doubao{{"S", DoubaoVoiceState::Failed, {}, {}, {}}}}));

  auto text = write_settings_document(s);
  ASSERT_TRUE(text.ok());
  // The outcome was read from the form `{ Rejected = {} }` but is written in the short one, so the
  // layout does not depend on how the file spelled it.
  EXPECT_NE(text->find("outcome = \"Rejected\""), std::string::npos);
  EXPECT_NE(text->find("[voice_creations.outcome.Doubao.metadata]\nspeaker_id = \"S\"\nstate = \"Failed\"\n"),
            std::string::npos);
}

TEST(SettingsDocument, WorkspaceAddressIsNormalisedWhenRead) {
  // The host is built from the shared suffix constant, so the test follows a change to it. The
  // scheme, the suffix and the path `/x` are all taken off, which leaves `ws-abc`.
  const std::string address = "https://ws-abc" + std::string(api::qwen_beijing_workspace_host_suffix) + "/x";
  EXPECT_EQ(read_ok("qwen_workspace_id = \"" + address + "\"").qwen_workspace_id, "ws-abc");
  // Text that is not a workspace address is kept exactly, with its blanks at both ends.
  EXPECT_EQ(read_ok("qwen_workspace_id = \" not an id \"").qwen_workspace_id, " not an id ");
}

// Each document is wrong in one place; the whole read fails.
TEST(SettingsDocument, OneBadValueFailsTheWholeRead) {
  struct Row {
    const char* name;
    const char* document;
  };
  // The voice rows are otherwise complete records, so the fault in the name is the one thing that
  // can fail them; a new row should keep to that, or it may pass for another reason. Numbers are
  // tried just outside their range, such as 256 for a byte and 4294967296, which is 2^32, for a
  // 32-bit count. Positional forms are stricter than keyed ones: a clone's voice given as an array
  // needs a place for `created_at`, which a table may leave out, and a receipt needs at least five
  // values.
  const Row rows[] = {
      {"syntax error", "dark_mode = "},
      {"repeated key", "dark_mode = true\ndark_mode = false"},
      {"not UTF-8", "ui_language = \"\xff\xfe\""},
      {"float for an integer", "speaker_volume = 42.0"},
      {"text for an integer", "speaker_volume = \"50\""},
      {"byte of 256", "speak_monitor_volume = 256"},
      {"negative byte", "speak_monitor_volume = -1"},
      {"integer for a text", "direction = 1"},
      {"integer for a flag", "dark_mode = 1"},
      {"table for a list", "qwen_clones = {}"},
      {"string for a record", "venue = \"x\""},
      {"enumeration in the wrong case", "translation_node = \"Shanghai\""},
      {"unknown node", "translation_node = \"tokyo\""},
      {"empty enumeration table", "translation_node = {}"},
      {"enumeration table with two keys", "translation_node = { auto = {}, shanghai = {} }"},
      {"unit variant with data", "translation_node = { auto = { x = 1 } }"},
      {"integer for an enumeration", "translation_node = 0"},
      {"venue output without target", "[[venue.additional_outputs]]\noutput = \"x\""},
      {"venue output of one value", "venue = { additional_outputs = [[\"x\"]] }"},
      {"date-time for a record", "windows_audio = 1979-05-27T07:32:00Z"},

      {"clone without usage_approved",
       "[[doubao_clones]]\nname = \"n\"\n[doubao_clones.voice]\nspeaker_id = \"S\"\nstate = \"Ready\"\n"
       "model_type = 5\n[doubao_clones.voice.slot.Prepaid]\nspeaker_id = \"S\""},
      {"state in lower case", "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = "
                              "{ Prepaid = { speaker_id = \"S\" } }, speaker_id = \"S\", state = \"ready\", "
                              "model_type = 5 } }]"},
      {"state as integer", "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = "
                           "{ Prepaid = { speaker_id = \"S\" } }, speaker_id = \"S\", state = 2, model_type = 5 } }]"},
      {"model_type -1", "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = "
                        "{ Prepaid = { speaker_id = \"S\" } }, speaker_id = \"S\", state = \"Ready\", "
                        "model_type = -1 } }]"},
      {"model_type 2^32", "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = "
                          "{ Prepaid = { speaker_id = \"S\" } }, speaker_id = \"S\", state = \"Ready\", "
                          "model_type = 4294967296 } }]"},
      {"negative created_at_ms", "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = "
                                 "{ Prepaid = { speaker_id = \"S\" } }, speaker_id = \"S\", state = \"Ready\", "
                                 "model_type = 5, created_at_ms = -1 } }]"},
      {"empty slot", "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = {}, "
                     "speaker_id = \"S\", state = \"Ready\", model_type = 5 } }]"},
      {"slot with both variants",
       "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = { Prepaid = { speaker_id = "
       "\"S\" }, Postpaid = { custom_speaker_id = \"c\" } }, speaker_id = \"S\", state = \"Ready\", model_type "
       "= 5 } }]"},
      {"slot variant in lower case",
       "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = { prepaid = { speaker_id = "
       "\"S\" } }, speaker_id = \"S\", state = \"Ready\", model_type = 5 } }]"},
      {"slot as string", "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = \"Prepaid\", "
                         "speaker_id = \"S\", state = \"Ready\", model_type = 5 } }]"},
      {"slot as integer", "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = 1, "
                          "speaker_id = \"S\", state = \"Ready\", model_type = 5 } }]"},
      {"extra key in a slot",
       "doubao_clones = [{ name = \"n\", usage_approved = true, voice = { slot = { Prepaid = { speaker_id = "
       "\"S\", x = 1 } }, speaker_id = \"S\", state = \"Ready\", model_type = 5 } }]"},
      {"region in capitals", "qwen_clones = [{ name = \"n\", voice = { voice_id = \"v\", target_model = \"m\", "
                             "scope = { region = \"Beijing\", workspace_id = \"\" } } }]"},
      {"positional clone lacking its optional value",
       "qwen_clones = [[\"n\", [\"v\", \"m\", [\"intl\", \"w\"]]]]"},

      {"outcome in lower case", "voice_creations = [{ attempt_id = \"a\", started_at_ms = 1, name = \"n\", "
                                "target = { Qwen = { scope = { region = \"intl\", workspace_id = \"\" }, "
                                "preferred_name = \"p\" } }, outcome = \"pending\" }]"},
      {"variant with fields as string",
       "voice_creations = [{ attempt_id = \"a\", started_at_ms = 1, name = \"n\", target = { Qwen = { scope = "
       "{ region = \"intl\", workspace_id = \"\" }, preferred_name = \"p\" } }, outcome = \"QwenReady\" }]"},
      {"unit outcome with data",
       "voice_creations = [{ attempt_id = \"a\", started_at_ms = 1, name = \"n\", target = { Qwen = { scope = "
       "{ region = \"intl\", workspace_id = \"\" }, preferred_name = \"p\" } }, outcome = { Pending = { x = 1 } } }]"},
      {"two outcomes",
       "[[voice_creations]]\nattempt_id = \"a\"\nstarted_at_ms = 1\nname = \"n\"\n"
       "[voice_creations.target.Doubao.slot.Prepaid]\nspeaker_id = \"S\"\n"
       "[voice_creations.outcome.QwenReady.voice]\nvoice_id = \"v\"\ntarget_model = \"m\"\n"
       "[voice_creations.outcome.QwenReady.voice.scope]\nregion = \"intl\"\nworkspace_id = \"\"\n"
       "[voice_creations.outcome.Doubao.metadata]\nspeaker_id = \"S\"\nstate = \"Ready\""},
      {"target as string", "voice_creations = [{ attempt_id = \"a\", started_at_ms = 1, name = \"n\", "
                           "target = \"Qwen\", outcome = \"Unknown\" }]"},
      {"empty target", "voice_creations = [{ attempt_id = \"a\", started_at_ms = 1, name = \"n\", "
                       "target = {}, outcome = \"Unknown\" }]"},
      {"target with both variants",
       "voice_creations = [{ attempt_id = \"a\", started_at_ms = 1, name = \"n\", outcome = \"Unknown\", target = "
       "{ Qwen = { scope = { region = \"intl\", workspace_id = \"\" }, preferred_name = \"p\" }, Doubao = { slot "
       "= { Prepaid = { speaker_id = \"S\" } } } } }]"},
      {"extra key in a target's fields",
       "[[voice_creations]]\nattempt_id = \"a\"\nstarted_at_ms = 1\nname = \"n\"\noutcome = \"Unknown\"\n"
       "[voice_creations.target.Qwen]\npreferred_name = \"p\"\nextra = 1\n"
       "[voice_creations.target.Qwen.scope]\nregion = \"intl\"\nworkspace_id = \"\""},
      {"receipt without attempt_id",
       "[[voice_creations]]\nstarted_at_ms = 1\nname = \"n\"\noutcome = \"Unknown\"\n"
       "[voice_creations.target.Doubao.slot.Prepaid]\nspeaker_id = \"S\""},
      {"negative started_at_ms",
       "[[voice_creations]]\nattempt_id = \"a\"\nstarted_at_ms = -1\nname = \"n\"\noutcome = \"Unknown\"\n"
       "[voice_creations.target.Doubao.slot.Prepaid]\nspeaker_id = \"S\""},
      {"training count of 2^32",
       "[[voice_creations]]\nattempt_id = \"a\"\nstarted_at_ms = 1\nname = \"n\"\n"
       "[voice_creations.target.Doubao.slot.Prepaid]\nspeaker_id = \"S\"\n"
       "[voice_creations.outcome.Doubao.metadata]\nspeaker_id = \"S\"\nstate = \"Ready\"\n"
       "available_training_times = 4294967296"},
      {"positional receipt of four values",
       "voice_creations = [[\"id\", 5, \"n\", { Doubao = [{ Postpaid = [\"c\"] }] }]]"},
  };
  for (const Row& row : rows) {
    auto settings = read_settings_document(row.document);
    // A non-fatal check, so one document that is wrongly accepted does not hide the rows after it.
    EXPECT_FALSE(settings.ok()) << row.name;
    // The error is looked at only when there is one, since a read that succeeded has none to give.
    if (!settings.ok()) {
      // A bad file is reported as invalid input, whereas a record that can't be written gives an
      // Io error.
      EXPECT_EQ(error_of(settings).kind, ErrorKind::InvalidInput) << row.name;
    }
  }
}

TEST(SettingsDocument, ReadingErrorNamesThePathAndPosition) {
  auto settings = read_settings_document(
      "dark_mode = false\n\n[[voice_creations]]\nattempt_id = \"a\"\nstarted_at_ms = 1\nname = \"n\"\n"
      "outcome = \"pending\"\n[voice_creations.target.Doubao.slot.Prepaid]\nspeaker_id = \"S\"\n");
  ASSERT_FALSE(settings.ok());
  const std::string& text = settings.error().user_text;
  // The path gives the entry's index counted from zero, so a user with several receipts can find
  // the right one.
  EXPECT_NE(text.find("voice_creations[0].outcome"), std::string::npos) << text;
  // The accepted names are matched as one string, so their order and backquotes count; adding an
  // outcome to the reader's list means changing this text too.
  EXPECT_NE(text.find("`Pending`, `Unknown`, `Rejected`, `QwenReady`, `Doubao`"), std::string::npos) << text;
  EXPECT_NE(text.find("line 7"), std::string::npos) << text;
}

}  // namespace
}  // namespace kelvra::app::store
