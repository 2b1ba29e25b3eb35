/*
 * Copies the fixed texts of a MainWindowTexts into the window's matching properties, and builds
 * one log line from the labels and service names of the same struct. Both functions only read the
 * struct.
 */
#include "api/main_window_texts.h"

#include "api/main_window.h"

namespace kelvra::api {

void set_main_window_texts(MainWindow& window, const MainWindowTexts& texts) {
  // The flags stand in ProviderKind order, so row 0 (Doubao) and row 3 (Qwen) are true; reordering
  // that enum means reordering this list.
  window.set_service_available({true, false, false, true});
  window.set_what_i_say_label(texts.speak_label);
  window.set_listen_label(texts.listen_label);
  window.set_doubao_model_label(texts.doubao_service_name);
  window.set_gemini_model_label(texts.gemini_service_name);
  window.set_openai_model_label(texts.openai_service_name);
  window.set_qwen_model_label(texts.qwen_service_name);
  window.set_tencent_meeting_route_hint(texts.tencent_meeting_route_hint);
  window.set_meeting_speaker_route_hint(texts.meeting_speaker_route_hint);
  window.set_process_capture_hint(texts.process_capture_hint);
  window.set_system_capture_hint(texts.system_capture_hint);
}

std::string log_ui_provider_texts(const MainWindowTexts& texts) {
  return "KELVRA_UI speak=" + texts.speak_label + " listen=" + texts.listen_label +
         " providers=" + texts.doubao_service_name + "," + texts.gemini_service_name + "," +
         texts.openai_service_name + "," + texts.qwen_service_name;
}

}  // namespace kelvra::api
