#pragma once

#include <functional>
#include <string_view>

#include "api/doubao_voice_records.h"
#include "api/main_window.h"
#include "app/store/creation_receipt.h"
#include "app/store/settings.h"
#include "app/store/shared_settings.h"
#include "base/result.h"

namespace kelvra::app::voices {

// The texts the voice handlers write to voice_settings_message and the voice
// manager's notice. The manager's notice table matches them byte for byte.
inline constexpr std::string_view voice_change_while_running_text = "翻译中不能更改音色，请先停止翻译";
inline constexpr std::string_view voice_save_failed_text = "音色设置保存失败，请重试";
inline constexpr std::string_view saved_voice_unavailable_text = "已保存的音色不可用，请重新选择";
inline constexpr std::string_view saved_voice_mismatch_text = "音色的模型、地域或业务空间与当前配置不一致";

// Operations the voice handlers call but other parts of the controller own.
// They are handed over at installation so each owner fills its own; tests
// give fakes. All run on the UI thread.
struct VoiceHandlerSeams {
  // Pushes both translation-voice pickers (labels, ids, indices, the
  // real-time clone flags) from `settings`, which the caller keeps locked,
  // and sets doubao_voice_pages_allowed false. Filled by the venue and
  // voice-picker settings code.
  std::function<void(api::MainWindow& window, const store::Settings& settings)> voice_choice_rows;

  // The Qwen picker's choice at `position` (0-5 built-in voices, 6 the
  // real-time clone). Called with `locked.mutex` held; saves a changed choice
  // through `locked.save`, adopts it into `locked.settings` and returns true
  // only then. Refuses while the meeting runs (`meeting_running`). Filled by
  // the same code as voice_choice_rows.
  std::function<bool(api::MainWindow& window, store::SharedSettings& locked, bool meeting_running, int position)>
      save_voice_choice;

  // Records a Doubao status report in a creation receipt whose target is
  // that slot (its outcome becomes the report); an error's user_text is the
  // check's fixed text ("receipt provider mismatch", ...). The voice
  // creation code's apply_doubao_status_to_receipt (app/voices/creation_receipts.h).
  std::function<Status(store::CreationReceipt& receipt, const api::DoubaoVoiceStatus& report)> validate_creation_receipt;

  // The meeting start's: while the meeting runs, no voice is made or chosen.
  std::function<bool()> meeting_running = [] { return false; };
};

}  // namespace kelvra::app::voices
