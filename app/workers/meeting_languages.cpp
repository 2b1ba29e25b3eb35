/*
 * Aligns the languages in the settings, the pair the meeting uses and the language rows the window
 * shows. sync_meeting_languages does this on a 100 ms timer and after a saved choice, and returns
 * early while a key of the relevant settings is unchanged. The two selection functions check a
 * row, save the changed settings and then call it. Settings are saved before they change in
 * memory, so a failed save leaves them as they were. Where both mutexes are held, the settings
 * lock is taken before the pair lock.
 */
#include "app/workers/meeting_languages.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

#include "api/doubao_voices.h"
#include "api/main_window.h"
#include "api/meeting_language_models.h"
#include "base/check.h"

namespace kelvra::app::workers {

namespace {

constexpr api::ProviderKind qwen_service = api::ProviderKind::QwenLiveTranslate;
constexpr const char* save_failed_notice = "语言设置保存失败，请重试";

bool listed(std::span<const std::string_view> codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A direction that does not parse counts as zh_en, so callers need no error path.
api::LanguagePair stored_pair(const store::Settings& settings) {
  return api::parse_language_pair(settings.direction).value_or(api::LanguagePair::zh_en());
}

api::LanguagePair resolved(std::string_view source, std::string_view target) {
  std::optional<api::LanguagePair> pair = api::resolve_language_pair(source, target);
  KELVRA_CHECK(pair.has_value(), "existing language pair");
  return *pair;
}

// Each setting that decides the shown rows belongs in this key: the timer's sync would not notice
// a change to one that was left out.
MeetingLanguageRefreshKey refresh_key(const store::Settings& settings, bool english) {
  return {meeting_language_service(settings), fixed_doubao_voice(settings.doubao_voice), settings.direction,
          settings.qwen_meeting_languages, english};
}

// bar_codes and bar_target_row mirror what the bar was given, so a row number reported later is
// read against the same list. The Qwen branch empties them, which makes set_meeting_language_pair
// refuse any row.
void push_language_models(api::MainWindow& window, MeetingLanguageContext& context, api::ProviderKind service,
                          bool fixed_voice, const api::LanguagePair& pair) {
  if (service == qwen_service) {
    api::set_qwen_route_models(window, pair);
    context.bar_codes.clear();
    context.bar_target_row = -1;
    return;
  }
  api::set_meeting_language_models(window, service, fixed_voice, pair);
  // The bar lists the service's source languages in order.
  const auto codes = api::source_languages(service);
  context.bar_codes.assign(codes.begin(), codes.end());
  const auto target = std::find(codes.begin(), codes.end(), pair.speak_target());
  // For codes zh, en, ja and the target en this is 1; -1 means the target is not in the list.
  context.bar_target_row = target == codes.end() ? -1 : static_cast<int>(target - codes.begin());
}

// The window, when called on its UI thread while it exists.
std::shared_ptr<api::MainWindow> usable_window(const MeetingLanguageContext& context) {
  return context.window.upgrade();
}

}  // namespace

api::ProviderKind meeting_language_service(const store::Settings& settings) {
  return settings.provider == "qwen" ? qwen_service : api::ProviderKind::DoubaoAst;
}

bool fixed_doubao_voice(const std::string& doubao_voice) {
  return api::is_builtin_doubao_voice(doubao_voice);
}

// Without stored languages, the four codes are derived from the direction. Each is then checked on
// its own, inputs against the source list and outputs against the target list, so an unlisted
// speak_input becomes zh while the other three stay.
store::QwenMeetingLanguages normalized_qwen_meeting_languages(const store::Settings& settings) {
  store::QwenMeetingLanguages languages = settings.qwen_meeting_languages.value_or(
      store::meeting_languages_from_direction(stored_pair(settings)));
  const auto sources = api::source_languages(qwen_service);
  const auto targets = api::target_languages(qwen_service);
  if (!listed(sources, languages.speak_input)) languages.speak_input = "zh";
  if (!listed(targets, languages.speak_output)) languages.speak_output = "en";
  if (!listed(sources, languages.listen_input)) languages.listen_input = "en";
  if (!listed(targets, languages.listen_output)) languages.listen_output = "zh";
  return languages;
}

// Searches in steps for a pair that works both ways. The wanted pair comes first; then the source
// is fixed, as Chinese if the wanted one is not also a target, and tried with the wanted target,
// English, Chinese and finally each listed target. If en to an unsupported language is wanted and
// en is a target, en to zh is reached before the full list.
api::LanguagePair valid_meeting_pair(api::ProviderKind service, bool fixed_voice, const api::LanguagePair& pair) {
  const std::string_view wanted_source = api::provider_language_code(service, pair.speak_source());
  const std::string_view wanted_target = api::provider_language_code(service, pair.speak_target());
  if (api::pair_supported_both_ways(service, fixed_voice, wanted_source, wanted_target)) {
    return resolved(wanted_source, wanted_target);
  }
  const auto targets = api::target_languages(service);
  const std::string_view chinese = api::provider_language_code(service, "zh");
  const std::string_view source = listed(targets, wanted_source) ? wanted_source : chinese;
  auto works = [&](std::string_view target) {
    return api::pair_supported_both_ways(service, fixed_voice, source, target);
  };
  for (std::string_view target : {wanted_target, std::string_view("en"), chinese}) {
    if (works(target)) return resolved(source, target);
  }
  for (std::string_view target : targets) {
    if (works(target)) return resolved(source, target);
  }
  fail_invariant(__FILE__, __LINE__, "model has a valid speech pair");
}

// Returns false when the window is unavailable or a correction could not be saved. With force it
// skips the unchanged-key shortcut and derives the pair from the settings even while a meeting
// runs.
bool sync_meeting_languages(MeetingLanguageContext& context, bool force) {
  const std::shared_ptr<api::MainWindow> window = usable_window(context);
  if (!window) return false;
  const bool running = context.meeting_running();

  store::SharedSettings& shared = *context.settings;
  std::lock_guard settings_lock(shared.mutex);
  const api::ProviderKind service = meeting_language_service(shared.settings);
  const bool fixed_voice = fixed_doubao_voice(shared.settings.doubao_voice);
  // Most ticks can end here. The key is stored only at the end of the function, so after a tick
  // whose save failed it is still the old one and the next tick tries again.
  if (!force && context.shown == refresh_key(shared.settings, window->get_ui_english())) return true;

  api::LanguagePair pair;
  // A running meeting keeps its pair, so changed settings do not switch its languages midway.
  if (!force && running) {
    std::lock_guard pair_lock(context.meeting_pair->mutex);
    pair = context.meeting_pair->pair;
  } else if (service == qwen_service) {
    const store::QwenMeetingLanguages codes = normalized_qwen_meeting_languages(shared.settings);
    std::optional<api::LanguagePair> split = api::resolve_split_pair(codes.speak_input, codes.speak_output,
                                                                     codes.listen_input, codes.listen_output);
    KELVRA_CHECK(split.has_value(), "resolved Qwen language codes");
    pair = *split;
  } else {
    pair = valid_meeting_pair(api::ProviderKind::DoubaoAst, fixed_voice, stored_pair(shared.settings));
  }

  store::Settings corrected = shared.settings;
  if (service == qwen_service) {
    // Absent languages stay absent and so keep following the direction.
    if (corrected.qwen_meeting_languages) corrected.qwen_meeting_languages = normalized_qwen_meeting_languages(corrected);
  } else {
    // Without force, a running meeting's own pair is written here, so a direction changed
    // meanwhile is set back to it.
    corrected.direction = api::format_language_pair(pair);
  }
  if (corrected.direction != shared.settings.direction ||
      corrected.qwen_meeting_languages != shared.settings.qwen_meeting_languages) {
    if (!shared.save(corrected)) {
      window->set_notice_text(save_failed_notice);
      return false;
    }
    shared.settings = std::move(corrected);
  }

  std::lock_guard pair_lock(context.meeting_pair->mutex);
  if (context.meeting_pair->pair != pair) {
    // Runs before the new pair is stored and with the settings and pair locks both held; in
    // set_meeting_language_pair it runs under the settings lock alone.
    if (context.pair_changed) context.pair_changed();
    context.meeting_pair->pair = pair;
  }
  // Built again because the correction above may have changed the settings; an earlier key would
  // not match on the next tick and would cause another push.
  MeetingLanguageRefreshKey now_shown = refresh_key(shared.settings, window->get_ui_english());
  if (context.shown != now_shown) {
    push_language_models(*window, context, service, fixed_voice, pair);
    context.shown = std::move(now_shown);
  }
  return true;
}

// Even values of which index the source list and odd ones the target list: 0 is speak input, 1
// speak output, 2 listen input, 3 listen output. With which 3 and row 0, the first target code
// goes to listen_output. A bad row, a running meeting or another provider changes nothing.
void select_meeting_language(MeetingLanguageContext& context, int which, int row) {
  const std::shared_ptr<api::MainWindow> window = usable_window(context);
  if (!window || which < 0 || which > 3 || context.meeting_running()) return;
  {
    store::SharedSettings& shared = *context.settings;
    std::lock_guard settings_lock(shared.mutex);
    const bool source_side = which == 0 || which == 2;
    const auto codes = source_side ? api::source_languages(qwen_service) : api::target_languages(qwen_service);
    if (shared.settings.provider != "qwen" || row < 0 || static_cast<std::size_t>(row) >= codes.size()) return;

    store::QwenMeetingLanguages languages = normalized_qwen_meeting_languages(shared.settings);
    std::string* chosen[] = {&languages.speak_input, &languages.speak_output, &languages.listen_input,
                             &languages.listen_output};
    *chosen[which] = std::string(codes[static_cast<std::size_t>(row)]);
    store::Settings changed = shared.settings;
    changed.qwen_meeting_languages = std::move(languages);
    if (!shared.save(changed)) {
      window->set_notice_text(save_failed_notice);
      return;
    }
    shared.settings = std::move(changed);
    window->set_notice_text("");
  }
  // The scope above has released the settings lock, which this call takes again. Changed languages
  // alter the key, so the rows are pushed without force.
  sync_meeting_languages(context, false);
}

// Side 0 sets the source and side 1 the target, both as rows of bar_codes. Choosing the language
// already on the other side reverses the pair instead of making both sides equal: with zh to en,
// side 1 and zh give en to zh. A pair that does not work both ways is not saved.
void set_meeting_language_pair(MeetingLanguageContext& context, int side, int row) {
  const std::shared_ptr<api::MainWindow> window = usable_window(context);
  if (!window || context.meeting_running() || (side != 0 && side != 1) || row < 0) return;
  if (static_cast<std::size_t>(row) >= context.bar_codes.size()) return;
  const std::string code(context.bar_codes[static_cast<std::size_t>(row)]);
  {
    store::SharedSettings& shared = *context.settings;
    std::lock_guard settings_lock(shared.mutex);
    if (shared.settings.provider == "qwen") return;

    const bool fixed_voice = fixed_doubao_voice(shared.settings.doubao_voice);
    const api::LanguagePair current = valid_meeting_pair(api::ProviderKind::DoubaoAst, fixed_voice, stored_pair(shared.settings));
    std::optional<api::LanguagePair> chosen;
    if (side == 1) {
      chosen = code == current.speak_source() ? api::reverse_language_pair(current)
                                              : api::resolve_language_pair(current.speak_source(), code);
    } else {
      chosen = code == current.speak_target() ? api::reverse_language_pair(current)
                                              : api::resolve_language_pair(code, current.speak_target());
    }
    if (chosen &&
        api::pair_supported_both_ways(api::ProviderKind::DoubaoAst, fixed_voice, chosen->speak_source(), chosen->speak_target())) {
      store::Settings changed = shared.settings;
      changed.direction = api::format_language_pair(*chosen);
      if (!shared.save(changed)) {
        window->set_notice_text(save_failed_notice);
        return;
      }
      shared.settings = std::move(changed);
      if (context.pair_changed) context.pair_changed();
      {
        std::lock_guard pair_lock(context.meeting_pair->mutex);
        context.meeting_pair->pair = *chosen;
      }
      window->set_notice_text("");
    }
  }
  sync_meeting_languages(context, false);
}

// Pending work is cleared before the directions stop. clear_pending must hold a function, since
// calling an empty std::function throws.
std::function<void()> stop_both_directions_action(session::SessionCommands commands, std::function<void()> clear_pending) {
  return [commands = std::move(commands), clear_pending = std::move(clear_pending)] {
    clear_pending();
    stop_both_directions(commands);
  };
}

MeetingLanguageHandlers install_meeting_language_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                          std::shared_ptr<store::SharedSettings> settings,
                                                          std::shared_ptr<store::SharedMeetingPair> meeting_pair,
                                                          std::function<void()> pair_changed,
                                                          api::UiTimers& timers) {
  auto context = std::make_shared<MeetingLanguageContext>();
  context->window = api::MainWindowWeak(window);
  context->settings = std::move(settings);
  context->meeting_pair = std::move(meeting_pair);
  context->pair_changed = std::move(pair_changed);
  sync_meeting_languages(*context, false);

  // The window's callbacks hold the context; the context holds the window
  // only weakly.
  window->on_set_meeting_language_pair(
      [context](int side, int row) { set_meeting_language_pair(*context, side, row); });
  // Choosing the current target as the source makes set_meeting_language_pair reverse the pair, so
  // this callback swaps the two languages. The row is read when the callback runs, so it follows
  // later syncs, and -1 is refused there.
  window->on_apply_language_pair([context] { set_meeting_language_pair(*context, 0, context->bar_target_row); });
  window->on_select_meeting_language([context](int which, int row) { select_meeting_language(*context, which, row); });
  auto timer = timers.start_repeating(std::chrono::milliseconds(100), [context] { sync_meeting_languages(*context, false); });
  return {std::move(context), std::move(timer)};
}

}  // namespace kelvra::app::workers
