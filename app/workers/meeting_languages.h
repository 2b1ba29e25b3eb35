#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/language_table.h"
#include "api/main_window_weak.h"
#include "api/provider_kind.h"
#include "api/ui_timers.h"
#include "app/session/session_commands.h"
#include "app/store/settings.h"
#include "app/store/shared_settings.h"

// Keeps the meeting's languages valid for the chosen service whenever the
// service, the Doubao voice or the stored languages change, keeps the shared
// meeting pair current, stops both directions when that pair changes, pushes
// the language lists to the window and handles the user's language choices.
// Everything but the pure functions runs on the UI thread; a call from
// another thread does nothing.
namespace kelvra::app::workers {

// Qwen for the provider "qwen" exactly, Doubao (its lists) for any other.
api::ProviderKind meeting_language_service(const store::Settings& settings);

// Whether the Doubao voice is one of the two fixed voices that relax the
// Doubao pair rule.
bool fixed_doubao_voice(const std::string& doubao_voice);

// The four Qwen meeting languages to use: the stored table, or the stored
// direction's codes; a code not on its Qwen list becomes zh, en, en, zh in
// turn.
store::QwenMeetingLanguages normalized_qwen_meeting_languages(const store::Settings& settings);

// The pair to use for a meeting that is not Qwen: the given pair when the
// service takes it both ways, else one that keeps what it can of it.
api::LanguagePair valid_meeting_pair(api::ProviderKind service, bool fixed_voice, const api::LanguagePair& pair);

// Everything that describes what the window last received; equal keys would
// show the same thing.
struct MeetingLanguageRefreshKey {
  api::ProviderKind service = api::ProviderKind::DoubaoAst;
  bool fixed_voice = false;
  std::string direction;
  std::optional<store::QwenMeetingLanguages> qwen_meeting_languages;
  bool english = false;

  bool operator==(const MeetingLanguageRefreshKey&) const = default;
};

struct MeetingLanguageContext {
  api::MainWindowWeak window;
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<store::SharedMeetingPair> meeting_pair;
  // Clears both pending starts, then sends Stop to Speak and to Listen.
  std::function<void()> pair_changed;
  // The meeting start's: a running meeting keeps its languages.
  std::function<bool()> meeting_running = [] { return false; };
  // UI thread only.
  std::optional<MeetingLanguageRefreshKey> shown;
  // The language bar's rows as last pushed (`language_pair_options`, empty
  // for Qwen's four routes) and the row of the pair's target
  // (`language_pair_index`): the window's row numbers name these.
  std::vector<std::string_view> bar_codes;
  int bar_target_row = -1;
};

// Validates and corrects the languages, saving a correction; keeps the
// meeting pair current (running `pair_changed` when it changes) and pushes
// the lists to the window when something it shows changed. Without `force`
// a running meeting keeps its pair, and nothing is done when nothing
// changed. False from another thread, without the window, or when saving a
// correction failed (the notice says so, and the next call tries again).
bool sync_meeting_languages(MeetingLanguageContext& context, bool force);

// The handler of select_meeting_language: sets one of the four Qwen meeting
// languages (which: 0 speak input, 1 speak output, 2 listen input, 3 listen
// output; row on the Qwen source list for 0 and 2, the target list for 1
// and 3).
void select_meeting_language(MeetingLanguageContext& context, int which, int row);

// The handler of set_meeting_language_pair: sets the pair's source (side 0)
// or target (side 1) to the code of the language bar's row as last pushed;
// choosing the other side's language swaps the pair. Not for Qwen.
void set_meeting_language_pair(MeetingLanguageContext& context, int side, int row);

// The program's pair-changed action: drops the meeting's waiting Starts and
// sends Stop to both directions.
std::function<void()> stop_both_directions_action(session::SessionCommands commands, std::function<void()> clear_pending);

struct MeetingLanguageHandlers {
  std::shared_ptr<MeetingLanguageContext> context;
  std::unique_ptr<api::UiTimer> timer;  // 100 ms, runs sync_meeting_languages
};

// Builds the context, refreshes once, installs the three language callbacks
// and starts the 100 ms refresh. The caller keeps both for the life of the
// window. UI thread, after the settings and the session commands exist.
MeetingLanguageHandlers install_meeting_language_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                          std::shared_ptr<store::SharedSettings> settings,
                                                          std::shared_ptr<store::SharedMeetingPair> meeting_pair,
                                                          std::function<void()> pair_changed,
                                                          api::UiTimers& timers);

}  // namespace kelvra::app::workers
