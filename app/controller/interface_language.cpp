#include "app/controller/interface_language.h"

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "app/history/records_page.h"
#include "app/session/caption_rows.h"
#include "base/log.h"

namespace kelvra::app::controller {

void show_active_meeting_captions(api::MainWindow& window, const history::SessionArchive& archive) {
  if (!archive.active()) return;
  const history::Session* session = archive.find(*archive.active());
  if (!session || session->mode == "venue") return;

  std::vector<session::RawCaptionRow> raw;
  raw.reserve(session->captions.size());
  for (const history::Caption& caption : session->captions) {
    session::RawCaptionRow row;
    row.original = caption.original;
    row.translation = caption.translation;
    row.time = session::local_time_text(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        session->started_at + std::chrono::milliseconds(caption.elapsed_ms)));
    row.original_done = true;
    row.translation_done = true;
    row.mine = caption.mine;
    raw.push_back(std::move(row));
  }
  api::CaptionRows rows;
  api::TextList times;
  for (session::DisplayCaptionRow& row : build_chat_rows(raw, true)) {
    rows.push_back(api::CaptionRow{std::move(row.original), std::move(row.translation), row.mine});
    times.push_back(std::move(row.time));
  }
  window.set_caption_rows(rows);
  window.set_caption_times(times);
}

void change_interface_language(api::MainWindow& window, const InterfaceLanguageInputs& inputs, bool english) {
  if (inputs.select_translation_language) {
    if (Status selected = inputs.select_translation_language(english ? "en" : ""); !selected)
      log::failure("KELVRA_UI translation switch failed: {}", selected.error().user_text);
  }

  std::lock_guard settings_lock(inputs.settings->mutex);
  inputs.settings->settings.ui_language = english ? "en" : "zh";
  if (Status saved = inputs.settings->save(inputs.settings->settings); !saved)
    log::failure("KELVRA_SETTINGS language save failed: {}", saved.error().user_text);

  if (inputs.rebuild_device_texts) inputs.rebuild_device_texts(window, english);
  if (!inputs.history) return;
  auto archive = inputs.history->lock_session_history();
  show_active_meeting_captions(window, *archive);
  history::refresh_records_lists(window, *archive, inputs.selection ? *inputs.selection : history::RecordSelection{});
  if (inputs.selection && !inputs.selection->id.empty() &&
      history::open_session_record(window, *archive, inputs.selection->id)) {
    inputs.records_message->show(window, "");
  }
}

}  // namespace kelvra::app::controller
