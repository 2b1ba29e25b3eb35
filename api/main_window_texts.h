#pragma once

#include <string>

#include "api/service_catalog.h"

namespace kelvra::api {

class MainWindow;

// The fixed direction labels, service names and routing hints that the
// window gets once at start-up. They do not follow the interface language.
struct MainWindowTexts {
  std::string speak_label = "我说";
  std::string listen_label = "我听";
  std::string doubao_service_name{service_names(ProviderKind::DoubaoAst).model_label};
  std::string gemini_service_name{service_names(ProviderKind::GeminiLiveTranslate).model_label};
  std::string openai_service_name{service_names(ProviderKind::OpenAiTranslate).model_label};
  std::string qwen_service_name{service_names(ProviderKind::QwenLiveTranslate).model_label};
  std::string tencent_meeting_route_hint =
      "请在腾讯会议把麦克风选为 KelvraVirtualMic，扬声器选为 KelvraMeetingBus。不要把扬声器选成耳机，也不要选成 "
      "KelvraVirtualMic。";
  std::string meeting_speaker_route_hint = "腾讯会议的扬声器应选 KelvraMeetingBus。耳机里只有译语。";
  std::string process_capture_hint =
      "这个进程的全部声音都会送给所选供应商，不只是当前标签。会议原文若仍从耳机播出，会和译语叠在一起。";
  std::string system_capture_hint = "本机正在播放的所有应用，都会送给所选供应商。";
};

// Marks Doubao and Qwen as the services that can be chosen (Gemini and OpenAI
// cannot), then writes the ten texts. Each write replaces the property's
// binding for good. UI thread.
void set_main_window_texts(MainWindow& window, const MainWindowTexts& texts);

// The start-up log line: "KELVRA_UI speak=... listen=... providers=" and the
// four service names (Doubao, Gemini, OpenAI, Qwen) joined by ",".
std::string log_ui_provider_texts(const MainWindowTexts& texts);

}  // namespace kelvra::api
