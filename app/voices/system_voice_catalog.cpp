#include "app/voices/system_voice_catalog.h"

#include <array>
#include <string_view>

#include "api/runtime_text.h"

namespace kelvra::app::voices {
namespace {

struct CatalogRow {
  std::string_view id;
  std::string_view chinese;
  std::string_view english;
};

constexpr std::array<CatalogRow, 7> qwen_rows = {{
    {"Tina", "系统音色 · Tina · 甜美温暖", "System · Tina · Sweet, warm"},
    {"Serena", "系统音色 · Serena · 温柔", "System · Serena · Gentle"},
    {"Cindy", "系统音色 · Cindy · 台湾口音", "System · Cindy · Taiwanese accent"},
    {"Ethan", "系统音色 · Ethan · 阳光", "System · Ethan · Sunny"},
    {"Raymond", "系统音色 · Raymond · 清亮", "System · Raymond · Clear"},
    {"Harvey", "系统音色 · Harvey · 低沉温和", "System · Harvey · Deep, mild"},
    {"@realtime", "实时克隆输入声音", "Clone input voice in real time"},
}};
constexpr std::int32_t qwen_realtime_row = 6;

constexpr std::array<CatalogRow, 3> doubao_rows = {{
    {"", "实时克隆输入声音", "Clone input voice in real time"},
    {"zh_female_vv_uranus_bigtts", "系统音色 · VV · 女声", "System · VV · Female"},
    {"zh_male_jingqiangkanye_emo_mars_bigtts", "系统音色 · 京腔侃爷 · 男声",
     "System · Jingqiangkanye · Male"},
}};

std::string label_of(const CatalogRow& row, bool english) { return std::string(english ? row.english : row.chinese); }

std::int32_t qwen_start_row(const store::Settings& settings) {
  if (settings.qwen_realtime_clone) return qwen_realtime_row;
  for (std::int32_t row = 0; row < qwen_realtime_row; ++row) {
    if (qwen_rows[static_cast<std::size_t>(row)].id == settings.qwen_voice) return row;
  }
  return 0;
}

}  // namespace

SystemVoiceCatalog system_voice_catalog(const store::Settings& settings, bool english) {
  SystemVoiceCatalog catalog;
  for (const CatalogRow& row : qwen_rows) {
    catalog.qwen_ids.emplace_back(row.id);
    catalog.qwen_labels.push_back(label_of(row, english));
  }
  const bool clone_chosen = !settings.selected_qwen_clone.empty();
  catalog.qwen_selected = clone_chosen ? -1 : qwen_start_row(settings);
  for (auto saved = settings.qwen_clones.rbegin(); saved != settings.qwen_clones.rend(); ++saved) {
    if (clone_chosen && saved->voice.voice_id == settings.selected_qwen_clone) {
      catalog.qwen_selected = static_cast<std::int32_t>(catalog.qwen_ids.size());
    }
    catalog.qwen_ids.push_back(saved->voice.voice_id);
    catalog.qwen_labels.push_back(api::phrase("我的预先音色 · {0}", english, {saved->name}));
  }
  catalog.qwen_realtime_selected = settings.qwen_realtime_clone && !clone_chosen;

  for (const CatalogRow& row : doubao_rows) {
    catalog.doubao_ids.emplace_back(row.id);
    catalog.doubao_labels.push_back(label_of(row, english));
  }
  catalog.doubao_selected = 0;
  for (std::int32_t row = 1; row < static_cast<std::int32_t>(doubao_rows.size()); ++row) {
    if (doubao_rows[static_cast<std::size_t>(row)].id == settings.doubao_voice) catalog.doubao_selected = row;
  }
  catalog.doubao_clone_voice = catalog.doubao_selected == 0;
  return catalog;
}

}  // namespace kelvra::app::voices
