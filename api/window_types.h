#pragma once

#include <array>
#include <string>
#include <vector>

// Value types of the main window's members. Texts are UTF-8; lengths and
// coordinates are logical pixels.
namespace kelvra::api {

using Text = std::string;
using TextList = std::vector<std::string>;
using BoolList = std::vector<bool>;
using IntList = std::vector<int>;
using FloatList = std::vector<float>;

// The main view's pages by their `active_page` number; ui/qml/main_page.js
// names the same numbers for the screens.
enum class MainPage : int { Meeting = 0, History = 1, Venue = 2 };

constexpr int page_number(MainPage page) { return static_cast<int>(page); }
constexpr bool is_page(int active_page, MainPage page) { return active_page == page_number(page); }

// The settings window's pages by their `settings_page` number, and what the
// sign-in dialog is for by its `sign_in_dialog_mode` number; ui/qml's
// settings_page.js and sign_in_mode.js name the same numbers.
enum class SettingsPage : int { Service = 0, AudioDevices = 1, General = 2, Account = 3, ApiUsage = 4 };
enum class SignInDialogMode : int { SignIn = 0, LinkGoogle = 1, LinkPhone = 2 };

constexpr int page_number(SettingsPage page) { return static_cast<int>(page); }
constexpr int mode_number(SignInDialogMode mode) { return static_cast<int>(mode); }

// How the last personal key save ended, as `key_save_state` numbers it:
// refused for an index that names no service, saved, kept for this run only
// (the save failed), or refused because the credential store is unreadable
// or not read yet.
enum class KeySaveState : int { NoService = 0, Saved = 1, ThisRunOnly = 2, StoreUnavailable = 3 };

constexpr int state_number(KeySaveState state) { return static_cast<int>(state); }

// What the meeting's status line says about the session, as `session_phase`
// numbers it (ui/qml/session_phase.js): the window's bindings read it, not
// the status words. A status that is only a note is Running while the
// meeting runs and Idle otherwise.
enum class SessionPhase : int { Idle = 0, Connecting = 1, Running = 2, Stopped = 3, Failed = 4 };

// Where the meeting's start stands, as `meeting_start_state` numbers it
// (ui/qml/meeting_start_state.js). Preflight and DeviceRefresh are the wait
// for the audio before a start from the meeting bus; Pending has a
// direction whose Start waits for its input; Stopping lasts while the stop
// runs.
enum class MeetingStartState : int { Idle = 0, Preflight = 1, DeviceRefresh = 2, Pending = 3, Running = 4, Stopping = 5 };

// A start waits for the audio preflight or the device refresh after it.
constexpr bool start_waits_for_audio(int state) {
  return state == static_cast<int>(MeetingStartState::Preflight) ||
         state == static_cast<int>(MeetingStartState::DeviceRefresh);
}

// How a start button is drawn, as `meeting_start_look` and
// `venue_start_look` number it (ui/qml/start_look.js gives each its icon and
// colour). The owner of the start picks it with the label: Ready's label
// carries its own triangle; Unavailable is a start the account cannot make
// now (no service, no funds), so it is not drawn as one; a press on Remedy
// opens what the start lacks (the key, the sign-in) instead of starting.
enum class StartLook : int { Start = 0, Ready = 1, Cancel = 2, Stop = 3, Retry = 4, Unavailable = 5, Remedy = 6 };

// A start button's label, a phrase of the program, and its look.
struct StartOffer {
  std::string label;
  StartLook look = StartLook::Start;

  bool operator==(const StartOffer&) const = default;
};

// Stored in this field order; screens report a rectangle as x, y, width,
// height.
struct Rect {
  float height = 0;
  float width = 0;
  float x = 0;
  float y = 0;

  bool operator==(const Rect&) const = default;
};

// One row of the meeting and venue caption lists.
struct CaptionRow {
  std::string original;     // what was said
  std::string translation;  // received so far; empty while none has arrived
  bool mine = false;        // a caption of the speak direction

  bool operator==(const CaptionRow&) const = default;
};

// One row of the meeting language picker; the label shown is `native_name`.
// A choice is the row's own index when the row may be chosen for that side,
// else -1.
struct MeetingLanguageRow {
  std::string chinese_name;
  std::string code;
  std::string english_name;
  std::string native_name;
  int speak_choice = -1;
  int other_choice = -1;

  bool operator==(const MeetingLanguageRow&) const = default;
};

struct AccountRow {
  std::array<std::string, 3> texts;

  bool operator==(const AccountRow&) const = default;
};

// One additional venue output (all outputs but the first). An index is -1
// when the stored value is not among the offered entries.
struct VenueOutputRow {
  TextList speaker_choices;
  int speaker_index = 0;   // into speaker_choices
  int language_index = 0;  // into venue_target_languages

  bool operator==(const VenueOutputRow&) const = default;
};

// One saved cloned voice of the selected voice provider.
struct SavedVoiceRow {
  std::string detail;  // the row's second text
  std::string voice_id;
  std::string name;
  bool needs_postpaid_confirmation = false;  // a Doubao voice whose postpaid first use is unconfirmed
  bool compatible = false;                   // passes the current service and model checks
  bool selected = false;                     // the current voice choice

  bool operator==(const SavedVoiceRow&) const = default;
};

struct RecordRow {
  std::string day_label;  // "今天", "昨天" or the date
  std::string record_id;
  std::string summary;
  std::string title;
  bool first_of_day = false;

  bool operator==(const RecordRow&) const = default;
};

// One group of personal-API usage, composed in the interface language.
struct LatestRecordRow {
  std::string amount_text;   // "1234 Token"
  std::string details_text;  // model, minutes, status; may hold two token lines
  std::string started_text;  // start time and direction
  std::string summary_text;  // provider, minutes and status

  bool operator==(const LatestRecordRow&) const = default;
};

// One caption of an opened history record, in caption order.
struct TranscriptRow {
  std::string original;
  std::string source_code;
  std::string target_code;
  std::string time;  // "%H:%M:%S", local time
  std::string translation;
  bool mine = false;
  bool venue = false;  // the record is a venue session

  bool operator==(const TranscriptRow&) const = default;
};

using CaptionRows = std::vector<CaptionRow>;
using MeetingLanguageRows = std::vector<MeetingLanguageRow>;
using AccountRows = std::vector<AccountRow>;
using VenueOutputRows = std::vector<VenueOutputRow>;
using SavedVoiceRows = std::vector<SavedVoiceRow>;
using RecordRows = std::vector<RecordRow>;
using LatestRecordRows = std::vector<LatestRecordRow>;
using TranscriptRows = std::vector<TranscriptRow>;

}  // namespace kelvra::api
