/*
 * Builds the voice picker's lists for both providers from the fixed catalog rows and the saved
 * settings. Ids and labels are added in pairs, so one index fits both lists.
 */
#include "app/voices/system_voice_catalog.h"

#include "api/runtime_text.h"
#include "api/voice_catalog.h"
#include "app/voices/qwen_voice_index.h"

namespace kelvra::app::voices {
namespace {

std::string label_of(const api::VoiceRow& row, bool english) { return std::string(english ? row.english : row.chinese); }

std::int32_t qwen_start_row(const store::Settings& settings) {
  // The realtime clone setting wins over a stored voice name.
  if (settings.qwen_realtime_clone) return static_cast<std::int32_t>(api::qwen_realtime_row);
  return builtin_qwen_voice_index(settings.qwen_voice);
}

}  // namespace

SystemVoiceCatalog system_voice_catalog(const store::Settings& settings, bool english) {
  SystemVoiceCatalog catalog;
  for (const api::VoiceRow& row : api::qwen_voice_rows) {
    catalog.qwen_ids.emplace_back(row.id);
    catalog.qwen_labels.push_back(label_of(row, english));
  }
  const bool clone_chosen = !settings.selected_qwen_clone.empty();
  // Stays -1 if the chosen clone is not among the saved ones.
  catalog.qwen_selected = clone_chosen ? -1 : qwen_start_row(settings);
  // Walks backwards, so clones saved as A, B are listed as B, A after the built-in rows.
  for (auto saved = settings.qwen_clones.rbegin(); saved != settings.qwen_clones.rend(); ++saved) {
    if (clone_chosen && saved->voice.voice_id == settings.selected_qwen_clone) {
      // Read before the push below, so the size is the index of the row about to be added.
      catalog.qwen_selected = static_cast<std::int32_t>(catalog.qwen_ids.size());
    }
    catalog.qwen_ids.push_back(saved->voice.voice_id);
    catalog.qwen_labels.push_back(api::phrase("我的预先音色 · {0}", english, {saved->name}));
  }
  catalog.qwen_realtime_selected = settings.qwen_realtime_clone && !clone_chosen;

  for (const api::VoiceRow& row : api::doubao_voice_rows) {
    catalog.doubao_ids.emplace_back(row.id);
    catalog.doubao_labels.push_back(label_of(row, english));
  }
  catalog.doubao_selected = 0;
  // Starts at 1 because row 0 is already the fallback: an unknown voice stays at 0 and so also
  // sets doubao_clone_voice.
  for (std::int32_t row = 1; row < static_cast<std::int32_t>(api::doubao_voice_rows.size()); ++row) {
    if (api::doubao_voice_rows[static_cast<std::size_t>(row)].id == settings.doubao_voice) catalog.doubao_selected = row;
  }
  catalog.doubao_clone_voice = catalog.doubao_selected == 0;
  return catalog;
}

}  // namespace kelvra::app::voices
