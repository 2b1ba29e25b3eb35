/*
 * Turns a detection of the two virtual cables into the texts and flags the window shows. Label and
 * detail texts are chosen by a cable's status kind, while the verified state comes from comparing
 * the detection with the saved settings. The window update combines these, first noting the Hi-Fi
 * Cable's state in the shared route state and then writing it to the window. It works from the
 * settings and detection it is given and takes no lock itself.
 */
#include "app/devices/cable_status_view.h"

#include "api/runtime_text.h"
#include "app/devices/device_catalog.h"

namespace kelvra::app::devices {

using audio_routing::CableStatus;
using audio_routing::CableStatusKind;

std::string cable_status_label(const CableStatus& status, bool english) {
  switch (status.kind) {
    case CableStatusKind::NotInstalled:
      return api::phrase("未安装", english);
    case CableStatusKind::NotReady:
      return api::phrase("待就绪", english);
    case CableStatusKind::RestartRequired:
      return api::phrase("待重启", english);
    case CableStatusKind::NeedsAttention:
      return api::phrase("异常", english);
    case CableStatusKind::Ready:
      return api::phrase("已就绪", english);
  }
  // Reached only by a value outside the listed kinds. With no default case, a compiler that checks
  // switches can point out a newly added kind.
  return {};
}

std::string cable_status_detail(const CableStatus& status, bool english) {
  switch (status.kind) {
    case CableStatusKind::NotInstalled:
      return api::phrase("未安装", english);
    case CableStatusKind::NotReady:
      return api::phrase("驱动已注册，端点尚未就绪。请重新检测或重启 Windows；仍可使用系统采集。", english);
    case CableStatusKind::RestartRequired:
      return api::phrase("已安装，Windows 提示需要重启后才能使用此驱动。请保存工作并重启电脑。", english);
    case CableStatusKind::NeedsAttention:
      // The only kind that uses the status's own text, which fills {0}.
      return api::phrase("需要检查: {0}", english, {status.text});
    case CableStatusKind::Ready:
      return api::phrase("已安装 · 端点就绪", english);
  }
  return {};
}

bool routes_verified(const store::Settings& settings, const audio_routing::WindowsCableDetection& detection) {
  const std::string signature = audio_routing::cable_signature(detection);
  // The empty check matters because applying new routes clears the saved signature: without it, a
  // detection with no signature would equal the cleared one and could pass as verified. The routes
  // are compared too, so a matching signature is not enough once the saved routes differ.
  return !signature.empty() && signature == settings.windows_cables_verified &&
         settings.windows_audio == detection.routes;
}

std::string hifi_check_detail(const store::Settings& settings, const audio_routing::WindowsCableDetection& detection) {
  constexpr bool english = false;
  return routes_verified(settings, detection) ? api::phrase("已安装 · 线路信号与隔离检测通过", english)
                                              : cable_status_detail(detection.hifi_cable, english);
}

void show_windows_audio_status(api::MainWindow& window, AudioRouteState& routes, const store::Settings& settings,
                               const audio_routing::WindowsCableDetection& detection) {
  // In Chinese, as every text the program builds: the window words them in
  // the interface language when it shows them, so they follow a switch.
  constexpr bool english = false;
  const bool verified = routes_verified(settings, detection);
  const CableStatusKind speak = detection.vb_cable.kind;
  const CableStatusKind listen = detection.hifi_cable.kind;
  // For NotInstalled and Ready the detail is written as an empty string, which also removes a
  // detail left by an earlier detection.
  const bool speak_detail_shown = speak == CableStatusKind::NotReady || speak == CableStatusKind::RestartRequired ||
                                  speak == CableStatusKind::NeedsAttention;

  window.set_cable_status_text(cable_status_label(detection.vb_cable, english));
  window.set_driver_status_text(speak_detail_shown ? cable_status_detail(detection.vb_cable, english) : std::string());
  window.set_cable_check_detail(hifi_check_detail(settings, detection));
  window.set_drivers_ready(speak == CableStatusKind::NotInstalled);
  // Ready and missing are not opposites: with RestartRequired, for example, both are false.
  routes.hifi_cable_ready = listen == CableStatusKind::Ready;
  routes.hifi_cable_missing = listen == CableStatusKind::NotInstalled;
  window.set_hifi_cable_ready(routes.hifi_cable_ready);
  window.set_cable_short_status(cable_status_label(detection.hifi_cable, english));
  if (listen != CableStatusKind::Ready && !routes.hifi_configuring) window.set_hifi_setup_failed(false);
  window.set_hifi_cable_missing(routes.hifi_cable_missing);
  window.set_routes_verified(verified);
  window.set_audio_setup_confirmed(settings.hifi_recommendation_dismissed);
  show_listen_via_meeting_bus(window, routes, settings.listen_source.kind == store::ListenSourceSetting::Kind::MeetingBus);
}

}  // namespace kelvra::app::devices
