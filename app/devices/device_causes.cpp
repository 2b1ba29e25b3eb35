#include "app/devices/device_causes.h"

#include <array>
#include <cstddef>

namespace kelvra::app::devices {
namespace {

constexpr std::array all_causes{
    DeviceCause::Disconnected,      DeviceCause::NoSpeaker,   DeviceCause::Interrupted,
    DeviceCause::CaptureLost,       DeviceCause::ServerUnavailable, DeviceCause::OpenRefused,
    DeviceCause::FormatUnsupported, DeviceCause::SharedId,    DeviceCause::DevicesChanging,
    DeviceCause::AppListFailed,     DeviceCause::CaptureFailed, DeviceCause::EngineStopped,
    DeviceCause::Other,
};

// A cause added to the enumeration and not here fails to build.
static_assert(all_causes.size() == static_cast<std::size_t>(DeviceCause::Other) + 1);
static_assert(all_causes.back() == DeviceCause::Other);

enum class Match { Prefix, Contains };

struct CauseRule {
  Match match;
  std::string_view text;
  DeviceCause cause;
};

// The texts the lower layers report, by the part that names the failure;
// what follows it (a device id, a library code, a rate) is for the log.
// First match wins.
constexpr CauseRule rules[] = {
    {Match::Prefix, "speak input unavailable", DeviceCause::Disconnected},
    {Match::Prefix, "selected physical output unavailable", DeviceCause::Disconnected},
    {Match::Prefix, "设备未连接", DeviceCause::Disconnected},
    {Match::Prefix, "no physical output available", DeviceCause::NoSpeaker},
    {Match::Contains, "; reconnecting", DeviceCause::Interrupted},
    {Match::Prefix, "audio stream closed", DeviceCause::Interrupted},
    {Match::Prefix, "stream closed", DeviceCause::Interrupted},
    {Match::Prefix, "对方音频采集已中断", DeviceCause::CaptureLost},
    {Match::Prefix, "cubeb context", DeviceCause::ServerUnavailable},
    {Match::Prefix, "cubeb enumerate", DeviceCause::ServerUnavailable},
    {Match::Prefix, "Cannot list the sound server", DeviceCause::ServerUnavailable},
    {Match::Prefix, "PulseAudio", DeviceCause::ServerUnavailable},
    {Match::Prefix, "Connection refused", DeviceCause::ServerUnavailable},
    {Match::Prefix, "Connection terminated", DeviceCause::ServerUnavailable},
    {Match::Prefix, "unsupported device rate", DeviceCause::FormatUnsupported},
    {Match::Prefix, "unsupported client channel count", DeviceCause::FormatUnsupported},
    {Match::Prefix, "invalid channel count", DeviceCause::FormatUnsupported},
    {Match::Prefix, "cubeb stream", DeviceCause::OpenRefused},
    {Match::Prefix, "cubeb start", DeviceCause::OpenRefused},
    {Match::Prefix, "device client rate unavailable", DeviceCause::OpenRefused},
    {Match::Prefix, "ambiguous device selection", DeviceCause::SharedId},
    {Match::Prefix, "多个设备使用同一 ID", DeviceCause::SharedId},
    {Match::Prefix, "Multiple VB-CABLE endpoints match", DeviceCause::SharedId},
    {Match::Prefix, "Audio devices changed during detection", DeviceCause::DevicesChanging},
    {Match::Prefix, "audio process list", DeviceCause::AppListFailed},
    {Match::Prefix, "capture helper", DeviceCause::CaptureFailed},
    {Match::Prefix, "audio controller", DeviceCause::EngineStopped},
    {Match::Prefix, "audio control thread", DeviceCause::EngineStopped},
    {Match::Prefix, "audio stream id exhausted", DeviceCause::EngineStopped},
    {Match::Prefix, "capture worker", DeviceCause::EngineStopped},
    {Match::Prefix, "microphone monitor closed", DeviceCause::EngineStopped},
    {Match::Prefix, "source control", DeviceCause::EngineStopped},
};

bool matches(const CauseRule& rule, std::string_view reported) {
  return rule.match == Match::Prefix ? reported.starts_with(rule.text) : reported.find(rule.text) != std::string_view::npos;
}

}  // namespace

std::span<const DeviceCause> device_causes() { return all_causes; }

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
    case DeviceCause::Other:
      break;
  }
  return "设备出错";
}

DeviceCause device_cause_of(std::string_view reported) {
  for (const CauseRule& rule : rules) {
    if (matches(rule, reported)) return rule.cause;
  }
  return DeviceCause::Other;
}

std::string_view device_failure_text(std::string_view reported) { return device_cause_text(device_cause_of(reported)); }

}  // namespace kelvra::app::devices
