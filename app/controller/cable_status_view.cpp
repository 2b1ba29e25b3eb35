/*
 * Turns a cable detection and the saved settings into the status texts and flags of the main
 * window. Each cable state has a short label and a longer detail, in English or Chinese as the
 * window's language asks. show_windows_audio_status reads that language once, works out whether
 * the saved check still applies to the present devices, and writes the results to the window. It
 * keeps no state of its own, so it has to be called again after the detection, the settings or the
 * language change.
 */
#include "app/controller/cable_status_view.h"

namespace kelvra::app {

using audio_routing::CableStatus;
using audio_routing::CableStatusKind;

std::string cable_status_label(const CableStatus& status, bool english) {
  switch (status.kind) {
    case CableStatusKind::NotInstalled:
      return english ? "Not installed" : "未安装";
    case CableStatusKind::NotReady:
      return english ? "Not ready" : "待就绪";
    case CableStatusKind::RestartRequired:
      return english ? "Restart required" : "待重启";
    case CableStatusKind::NeedsAttention:
      return english ? "Needs attention" : "异常";
    case CableStatusKind::Ready:
      return english ? "Ready" : "已就绪";
  }
  // Reached only by a value outside the enumerators above. The switch has no default, so a
  // compiler that warns about unhandled enumerators can point here when a new kind is added.
  return {};
}

std::string cable_status_detail(const CableStatus& status, bool english) {
  switch (status.kind) {
    case CableStatusKind::NotInstalled:
      return english ? "Not installed" : "未安装";
    case CableStatusKind::NotReady:
      return english ? "Registered, endpoints not ready. Detect again or restart Windows; system capture remains "
                       "available."
                     : "驱动已注册，端点尚未就绪。请重新检测或重启 Windows；仍可使用系统采集。";
    case CableStatusKind::RestartRequired:
      return english ? "Installed. Windows requires a restart before this driver can be used."
                     : "已安装，Windows 提示需要重启后才能使用此驱动。请保存工作并重启电脑。";
    case CableStatusKind::NeedsAttention:
      // status.text is appended as it stands, whichever language the prefix is in.
      return (english ? "Needs attention: " : "需要检查: ") + status.text;
    case CableStatusKind::Ready:
      return english ? "Installed · endpoints ready" : "已安装 · 端点就绪";
  }
  return {};
}

// An earlier check counts only while the detection gives the same signature and the saved routes
// are the detected ones. An empty signature is refused first, because it would otherwise equal the
// empty field of settings that were never checked. The routes are compared as well: if the saved
// listen pair is changed by hand after a pass, the signature still matches, but the pair in the
// settings is not the one that was tested.
bool routes_verified(const Settings& settings, const audio_routing::WindowsCableDetection& detection) {
  const std::string signature = audio_routing::cable_signature(detection);
  return !signature.empty() && signature == settings.windows_cables_verified &&
         settings.windows_audio == detection.routes;
}

void show_windows_audio_status(api::MainWindow& window, const Settings& settings,
                               const audio_routing::WindowsCableDetection& detection) {
  const bool english = window.get_ui_english();
  const bool verified = routes_verified(settings, detection);
  const CableStatusKind speak = detection.vb_cable.kind;
  const CableStatusKind listen = detection.hifi_cable.kind;
  // The speak cable's detail appears only where it adds something to the label; Ready and
  // NotInstalled get an empty text.
  const bool speak_detail_shown = speak == CableStatusKind::NotReady || speak == CableStatusKind::RestartRequired ||
                                  speak == CableStatusKind::NeedsAttention;

  window.set_cable_status_text(cable_status_label(detection.vb_cable, english));
  window.set_driver_status_text(speak_detail_shown ? cable_status_detail(detection.vb_cable, english) : std::string());
  // A passed check replaces the Hi-Fi Cable's own detail, which covers the endpoints and says
  // nothing of the signal.
  window.set_cable_check_detail(verified ? (english ? "Installed · cable signal and isolation check passed"
                                                    : "已安装 · 线路信号与隔离检测通过")
                                         : cable_status_detail(detection.hifi_cable, english));
  window.set_drivers_ready(speak == CableStatusKind::NotInstalled);
  window.set_hifi_cable_ready(listen == CableStatusKind::Ready);
  window.set_cable_short_status(cable_status_label(detection.hifi_cable, english));
  if (listen != CableStatusKind::Ready && !window.get_hifi_configuring()) window.set_hifi_setup_failed(false);
  window.set_hifi_cable_missing(listen == CableStatusKind::NotInstalled);
  window.set_routes_verified(verified);
  window.set_audio_setup_confirmed(settings.hifi_recommendation_dismissed);
  window.set_listen_via_meeting_bus(settings.listen_source == "meeting-bus");
}

}  // namespace kelvra::app
