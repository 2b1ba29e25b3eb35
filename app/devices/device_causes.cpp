#include "app/devices/device_causes.h"

#include <array>
#include <cstddef>

#include "app/listen/listen_failure_texts.h"
#include "app/workers/source_control.h"
#include "audio-routing/routing_failure_texts.h"
#include "audio/audio_failure_texts.h"
#include "platform/sound_server_texts.h"

namespace kelvra::app::devices {
namespace {

constexpr std::array all_causes{
    DeviceCause::Disconnected,      DeviceCause::NoSpeaker,   DeviceCause::Interrupted,
    DeviceCause::CaptureLost,       DeviceCause::ServerUnavailable, DeviceCause::OpenRefused,
    DeviceCause::FormatUnsupported, DeviceCause::SharedId,    DeviceCause::DevicesChanging,
    DeviceCause::AppListFailed,     DeviceCause::CaptureFailed, DeviceCause::EngineStopped,
    DeviceCause::StillSilent,       DeviceCause::Other,
};

// A cause added to the enumeration and not here fails to build.
static_assert(all_causes.size() == static_cast<std::size_t>(DeviceCause::Other) + 1);
static_assert(all_causes.back() == DeviceCause::Other);

using Match = DeviceCauseRule::Match;

// What follows a text (a device id, a library code, a rate) is for the log.
// First match wins.
constexpr DeviceCauseRule rules[] = {
    {Match::Prefix, audio_routing::speak_input_unavailable_text, DeviceCause::Disconnected},
    {Match::Prefix, audio_routing::physical_output_unavailable_text, DeviceCause::Disconnected},
    {Match::Prefix, audio_routing::device_not_connected_text, DeviceCause::Disconnected},
    {Match::Prefix, audio_routing::no_physical_output_text, DeviceCause::NoSpeaker},
    {Match::Contains, audio_routing::still_delivers_nothing_text, DeviceCause::StillSilent},
    {Match::Contains, audio_routing::reconnecting_text, DeviceCause::Interrupted},
    {Match::Prefix, audio::audio_stream_closed_text, DeviceCause::Interrupted},
    {Match::Prefix, audio::stream_closed_text, DeviceCause::Interrupted},
    {Match::Prefix, listen::capture_lost_text, DeviceCause::CaptureLost},
    {Match::Prefix, audio::cubeb_context_failed_text, DeviceCause::ServerUnavailable},
    {Match::Prefix, audio::cubeb_enumerate_failed_text, DeviceCause::ServerUnavailable},
    {Match::Prefix, audio_routing::device_listing_failed_text, DeviceCause::ServerUnavailable},
    {Match::Prefix, platform::pulse_no_answer_text, DeviceCause::ServerUnavailable},
    {Match::Prefix, platform::pulse_request_stopped_text, DeviceCause::ServerUnavailable},
    {Match::Prefix, platform::pulse_client_failed_text, DeviceCause::ServerUnavailable},
    {Match::Prefix, platform::server_connection_refused_text, DeviceCause::ServerUnavailable},
    {Match::Prefix, platform::server_connection_terminated_text, DeviceCause::ServerUnavailable},
    {Match::Prefix, audio::device_rate_unsupported_text, DeviceCause::FormatUnsupported},
    {Match::Prefix, audio::client_channels_unsupported_text, DeviceCause::FormatUnsupported},
    {Match::Prefix, audio::channel_count_invalid_text, DeviceCause::FormatUnsupported},
    {Match::Prefix, audio::cubeb_stream_refused_text, DeviceCause::OpenRefused},
    {Match::Prefix, audio::cubeb_start_refused_text, DeviceCause::OpenRefused},
    {Match::Prefix, audio::client_rate_unavailable_text, DeviceCause::OpenRefused},
    {Match::Prefix, audio::device_selection_ambiguous_text, DeviceCause::SharedId},
    {Match::Prefix, audio_routing::device_id_shared_text, DeviceCause::SharedId},
    {Match::Prefix, audio_routing::cable_endpoints_ambiguous_text, DeviceCause::SharedId},
    {Match::Prefix, audio_routing::devices_changed_text, DeviceCause::DevicesChanging},
    {Match::Prefix, listen::process_list_failed_text, DeviceCause::AppListFailed},
    {Match::Prefix, listen::capture_helper_failed_text, DeviceCause::CaptureFailed},
    {Match::Prefix, audio::controller_closed_text, DeviceCause::EngineStopped},
    {Match::Prefix, audio::controller_exited_text, DeviceCause::EngineStopped},
    {Match::Prefix, audio_routing::controller_registry_poisoned_text, DeviceCause::EngineStopped},
    {Match::Prefix, audio::control_thread_failed_text, DeviceCause::EngineStopped},
    {Match::Prefix, audio::stream_ids_exhausted_text, DeviceCause::EngineStopped},
    {Match::Prefix, audio::capture_worker_failed_text, DeviceCause::EngineStopped},
    {Match::Prefix, audio_routing::microphone_monitor_closed_text, DeviceCause::EngineStopped},
    {Match::Prefix, workers::source_control_failed_text, DeviceCause::EngineStopped},
};

bool matches(const DeviceCauseRule& rule, std::string_view reported) {
  return rule.match == Match::Prefix ? reported.starts_with(rule.text) : reported.find(rule.text) != std::string_view::npos;
}

}  // namespace

std::span<const DeviceCause> device_causes() { return all_causes; }

std::span<const DeviceCauseRule> device_cause_rules() { return rules; }

std::string_view device_cause_text(DeviceCause cause) {
  switch (cause) {
    case DeviceCause::Disconnected:
      return "设备未连接";
    case DeviceCause::NoSpeaker:
      return "未找到扬声器";
    case DeviceCause::Interrupted:
      return "连接中断，正在重连";
    case DeviceCause::CaptureLost:
      return "对方音频采集已中断；请重新选择来源";
    case DeviceCause::ServerUnavailable:
      return "无法连接声音服务器";
    case DeviceCause::OpenRefused:
      return "声音服务器拒绝打开此设备";
    case DeviceCause::FormatUnsupported:
      return "设备的采样率或声道数不受支持";
    case DeviceCause::SharedId:
      return "多个设备使用同一 ID";
    case DeviceCause::DevicesChanging:
      return "设备在检测期间发生变化，请重新刷新";
    case DeviceCause::AppListFailed:
      return "无法列出正在播放声音的应用";
    case DeviceCause::CaptureFailed:
      return "音频采集程序出错";
    case DeviceCause::EngineStopped:
      return "音频组件已停止，请重新启动 Kelvra";
    case DeviceCause::StillSilent:
      return listen::still_silent_text;
    case DeviceCause::Other:
      break;
  }
  return "设备出错";
}

DeviceCause device_cause_of(std::string_view reported) {
  for (const DeviceCauseRule& rule : rules) {
    if (matches(rule, reported)) return rule.cause;
  }
  return DeviceCause::Other;
}

std::string_view device_failure_text(std::string_view reported) { return device_cause_text(device_cause_of(reported)); }

}  // namespace kelvra::app::devices
