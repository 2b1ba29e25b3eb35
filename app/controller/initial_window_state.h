#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "api/main_window_texts.h"
#include "app/devices/audio_route_state.h"
#include "app/session/shown_workspace.h"
#include "app/store/credentials.h"
#include "app/store/settings.h"
#include "app/window/window_start_values.h"
#include "audio/playback_queue.h"
#include "providers/provider_factory.h"

// What the window shows when the program starts, group by group in the
// order start-up writes them. UI thread.
namespace kelvra::app::controller {

inline constexpr std::string_view routes_unready_notice = "请选择至少一路可用音频来源，并检查输出设备";
inline constexpr std::string_view cable_notice_prefix = "Windows 虚拟声卡配置不可用：";
inline constexpr std::string_view credentials_unreadable_notice =
    "本机凭据文件无法读取；请先备份或修复，避免覆盖原有密钥";
inline constexpr std::string_view no_account_service_message = "Kelvra 服务地址无效，请检查 KELVRA_SERVER_URL";
inline constexpr std::string_view history_unavailable_prefix = "会话记录不可用：";

// What the first group needs besides the settings.
struct WindowGroupOne {
  std::string ui_font;
  std::string settings_file_path;
  bool virtual_mic_ready = false;
  window::SelectTranslationLanguage select_translation_language;
  // Writes the meeting device labels for the saved routes.
  std::function<void(api::MainWindow&, const audio_routing::WindowsAudioRoutes&, bool meeting_bus, bool english)>
      show_meeting_device_labels;
};

// The start values, then the settings file, the meeting bus choice, the
// meeting device labels, whether the virtual devices are missing and
// whether onboarding is open.
void write_window_group_one(api::MainWindow& window, const store::Settings& settings, const WindowGroupOne& group);

// 0 for no fixed voice, 1 and 2 for the two built-in voices, -1 for any
// other (custom or cloned) voice.
int doubao_voice_index(std::string_view voice);

// `startup_flag_b`, the fixed texts, the service, voice and direction
// indexes, the saved workspace id (into `workspace`) and the output summary
// with `output_label`.
void write_window_group_two(api::MainWindow& window, const store::Settings& settings, const api::MainWindowTexts& texts,
                            const std::string& output_label, session::ShownWorkspace& workspace);

// The coach's text about translated audio waiting for the virtual microphone.
void write_playback_queue_text(api::MainWindow& window, bool virtual_mic_ready, const audio::PlaybackQueue& queue_a,
                               bool english);

// The selected input, whether any route is usable and the notices: unready
// routes, then the cable failure (the later write wins).
void write_window_group_three(api::MainWindow& window, const devices::AudioRouteState& routes,
                              const std::optional<std::string>& cable_failure);

// The saved speaker volume and translation node.
void write_speaker_and_node(api::MainWindow& window, const store::Settings& settings);

// The personal keys in use: the environment's over the stored ones, and the
// environment's workspace id over the saved one.
providers::EnvProviderKeys merge_provider_keys(const store::Credentials& stored, providers::EnvProviderKeys environment,
                                               const store::Settings& settings);

// "KELVRA_CREDENTIALS doubao=<bool> qwen=<bool> qwen_workspace=<bool> gemini=<bool>".
std::string credentials_line(const providers::EnvProviderKeys& keys);

// The keys' workspace id (only while `workspace` shows none), the key rows,
// and whether the saved service has a key.
void write_key_state(api::MainWindow& window, const providers::EnvProviderKeys& keys, const store::Settings& settings,
                     session::ShownWorkspace& workspace);

store::Credentials credentials_of(const providers::EnvProviderKeys& keys);

}  // namespace kelvra::app::controller
