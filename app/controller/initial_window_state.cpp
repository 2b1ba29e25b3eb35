/*
 * Fills the main window with its starting values from the saved settings, the audio routes, the
 * playback queue and the provider keys. The three group functions and the smaller writers each set
 * their own part of the window. Keys take a path of their own: merge_provider_keys joins those
 * from the environment with the stored ones, and the merged set then feeds the credentials line
 * and the window's key rows and status. The shown workspace is passed to both the second group and
 * write_key_state, so that the id from the settings comes first and the one among the keys only
 * fills a gap.
 */
#include "app/controller/initial_window_state.h"

#include <fmt/format.h>

#include "api/doubao_voices.h"
#include "app/controller/coach_queue_text.h"
#include "app/managed/account_card.h"
#include "app/voices/qwen_voice_index.h"
#include "app/workers/input_choices.h"
#include "app/workers/meeting_languages.h"

namespace kelvra::app::controller {

void write_window_group_one(api::MainWindow& window, const store::Settings& settings, const WindowGroupOne& group) {
  window::write_window_start_values(window, settings, group.ui_font, group.select_translation_language);
  window.set_settings_file_path(group.settings_file_path);
  const bool meeting_bus = settings.listen_source.kind == store::ListenSourceSetting::Kind::MeetingBus;
  window.set_listen_via_meeting_bus(meeting_bus);
  // The label callback may be unset; the device labels are then left as they are and the rest of
  // the group is still written.
  if (group.show_meeting_device_labels) {
    group.show_meeting_device_labels(window, settings.windows_audio, meeting_bus, settings.ui_language == "en");
  }
  window.set_virtual_devices_missing(!group.virtual_mic_ready);
  window.set_onboarding_open(!settings.onboarding_complete);
}

// An empty setting is the first entry, 0. A saved voice that is neither of the two known ones
// gives -1, so it is not mistaken for that first entry.
int doubao_voice_index(std::string_view voice) {
  if (voice.empty()) return 0;
  if (voice == api::doubao_vv_voice) return 1;
  if (voice == api::doubao_kanye_voice) return 2;
  return -1;
}

void write_window_group_two(api::MainWindow& window, const store::Settings& settings, const api::MainWindowTexts& texts,
                            const std::string& output_label, session::ShownWorkspace& workspace) {
  window.set_startup_flag_b(false);
  api::set_main_window_texts(window, texts);
  window.set_service_index(api::service_index_of(workers::meeting_language_service(settings)));
  window.set_qwen_voice_index(voices::builtin_qwen_voice_index(settings.qwen_voice));
  window.set_doubao_voice_index(doubao_voice_index(settings.doubao_voice));
  // Only "en-zh" selects 1; any other text, an empty one included, selects 0.
  window.set_direction_index(settings.direction == "en-zh" ? 1 : 0);
  session::show_workspace_id(window, workspace, settings.qwen_workspace_id);
  window.set_output_summary("译语输出 " + output_label);
}

void write_playback_queue_text(api::MainWindow& window, bool virtual_mic_ready, const audio::PlaybackQueue& queue_a,
                               bool english) {
  const std::optional<std::uint64_t> queued = queue_a.playback_queue_status();
  // The 0 is only a filler: without a level coach_queue_text returns its "switching" text, or "not
  // connected" if the microphone is not ready, before it uses the number. Hundredths are cut, not
  // rounded, so 59,999 ms reads 59.99.
  window.set_playback_queue_text(coach_queue_text(virtual_mic_ready, queued.has_value(), queued.value_or(0), english));
}

void write_window_group_three(api::MainWindow& window, const devices::AudioRouteState& routes,
                              const std::optional<std::string>& cable_failure) {
  // selected_microphone has to be a valid index, so the list needs at least one row, even when no
  // route is ready.
  const workers::InputChoice& input = routes.microphone_rows.at(routes.selected_microphone);
  window.set_input_summary("输入 " + workers::input_choice_label(input));
  const bool ready = routes.any_route_ready();
  window.set_audio_routes_ready(ready);
  if (!ready) window.set_notice_text(std::string(routes_unready_notice));
  // Written after the notice about unready routes on purpose: both use the same text field, and a
  // cable failure, which carries its own reason, replaces the general notice. With ready routes
  // and no failure the notice is not touched.
  if (cable_failure) window.set_notice_text(std::string(cable_notice_prefix) + *cable_failure);
}

void write_speaker_and_node(api::MainWindow& window, const store::Settings& settings) {
  window.set_playback_volume(static_cast<int>(settings.speaker_volume));
  window.set_node_preference(static_cast<int>(settings.translation_node));
}

// Works on its own copy of the environment's keys and fills only the gaps. With a Gemini key in
// the environment, and Gemini and Doubao keys stored, the result has the environment's Gemini key
// and the stored Doubao key. The workspace id falls back to the settings and not to the
// credentials; an empty one there is passed over, so the field stays unset and later has_value()
// tests remain meaningful.
providers::EnvProviderKeys merge_provider_keys(const store::Credentials& stored, providers::EnvProviderKeys environment,
                                               const store::Settings& settings) {
  if (!environment.qwen_workspace_id && !settings.qwen_workspace_id.empty()) {
    environment.qwen_workspace_id = settings.qwen_workspace_id;
  }
  if (!environment.doubao) environment.doubao = stored.doubao;
  if (!environment.gemini) environment.gemini = stored.gemini;
  if (!environment.openai) environment.openai = stored.openai;
  if (!environment.qwen) environment.qwen = stored.qwen;
  return environment;
}

// Prints true or false for each entry, so the line shows which keys are present without containing
// any of them.
std::string credentials_line(const providers::EnvProviderKeys& keys) {
  return fmt::format("KELVRA_CREDENTIALS doubao={} qwen={} qwen_workspace={} gemini={} openai={}",
                     keys.doubao.has_value(), keys.qwen.has_value(), keys.qwen_workspace_id.has_value(),
                     keys.gemini.has_value(), keys.openai.has_value());
}

// The values are given by position, so their order has to follow that of store::Credentials. The
// workspace id is not part of them.
store::Credentials credentials_of(const providers::EnvProviderKeys& keys) {
  return store::Credentials{keys.doubao, keys.gemini, keys.openai, keys.qwen};
}

void write_key_state(api::MainWindow& window, const providers::EnvProviderKeys& keys, const store::Settings& settings,
                     session::ShownWorkspace& workspace) {
  // Shows the id that came with the keys only if no other is shown yet; an id from the settings
  // written earlier is kept.
  if (workspace.id.empty()) session::show_workspace_id(window, workspace, keys.qwen_workspace_id.value_or(""));
  window.set_api_key_rows(managed::configured_key_flags(credentials_of(keys)));
  // Looks only at the service that the saved meeting languages use. A key for another service
  // shows in the rows above but does not make this status "configured".
  const bool configured = store::service_key(keys, workers::meeting_language_service(settings)).has_value();
  window.set_personal_key_configured(configured);
  window.set_personal_key_status(configured ? "已配置密钥" : "未配置密钥");
}

}  // namespace kelvra::app::controller
