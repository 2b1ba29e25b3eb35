/*
 * Turns device rows and endpoint ids into window text in the interface language. Picker labels are
 * built one by one in row order, so an index into the labels is also an index into the rows. For
 * the meeting labels, the listing variant fetches the endpoints and passes them on to the one that
 * takes a ready list, which reduces them to id and label pairs and looks the configured routes up
 * there.
 */
#include "app/devices/device_labels.h"

#include <vector>

#include "api/runtime_text.h"

namespace kelvra::app::devices {

std::string localize_device_label(std::string_view label, bool english) {
  // The table's row for "关闭" reads "Close".
  if (label == "关闭") return english ? "Off" : "关闭";
  // Both prefixes end in the separator, so a device whose own name merely begins with the same
  // words keeps it: "系统默认 · USB" goes to the translation, "系统默认USB" comes back unchanged.
  const bool phrase = label == "系统默认（未找到扬声器）" || label == "系统默认" || label.starts_with("系统默认 · ") ||
                      label.starts_with("设备未连接 · ");
  if (phrase) return api::translate_runtime_text(label, english);
  return std::string(label);
}

api::TextList row_labels(std::span<const workers::InputChoice> choices, bool english) {
  api::TextList labels;
  labels.reserve(choices.size());
  for (const workers::InputChoice& choice : choices) labels.push_back(localize_device_label(input_choice_label(choice), english));
  return labels;
}

api::TextList row_labels(std::span<const DeviceRow> rows, bool english) {
  api::TextList labels;
  labels.reserve(rows.size());
  for (const DeviceRow& row : rows) labels.push_back(localize_device_label(row.label, english));
  return labels;
}

std::string device_label_for_id(std::string_view id, std::span<const EndpointLabel> endpoints, bool english,
                                std::string_view role) {
  if (id.empty()) return api::phrase("未配置", english);
  for (const auto& [endpoint, label] : endpoints) {
    if (endpoint == id) return label;
  }
  return api::phrase("设备未连接 · {0}", english, {api::phrase(role, english)});
}

namespace {

void write_meeting_device_labels(api::MainWindow& window, std::span<const EndpointLabel> endpoints,
                                 const audio_routing::WindowsAudioRoutes& routes, bool meeting_bus, bool english) {
  window.set_meeting_mic_label(device_label_for_id(routes.speak_capture_id, endpoints, english, "虚拟麦克风"));
  // Both conditions are needed: with an empty render id the label would read "未配置", although
  // capturing the meeting application needs no such cable.
  if (!routes.listen_render_id.empty() && meeting_bus) {
    window.set_meeting_speaker_label(device_label_for_id(routes.listen_render_id, endpoints, english, "会议扬声器"));
  } else {
    window.set_meeting_speaker_label(api::phrase("你的耳机 · 在 Kelvra 中采集会议应用", english));
  }
}

}  // namespace

void apply_meeting_device_labels(api::MainWindow& window, audio_routing::AudioControllerRegistry& controllers,
                                 const audio_routing::WindowsAudioRoutes& routes, bool meeting_bus, bool english) {
  std::vector<audio::AudioDevice> listed;
  // An error leaves the list empty, so a configured id finds no match, while an empty id still
  // reads "未配置".
  if (auto endpoints = audio_routing::list_audio_endpoints(controllers)) listed = std::move(endpoints).value();
  show_meeting_device_labels(window, listed, routes, meeting_bus, english);
}

void show_meeting_device_labels(api::MainWindow& window, std::span<const audio::AudioDevice> endpoints,
                                const audio_routing::WindowsAudioRoutes& routes, bool meeting_bus, bool english) {
  std::vector<EndpointLabel> labels;
  labels.reserve(endpoints.size());
  for (const audio::AudioDevice& device : endpoints) labels.emplace_back(device.id, device.label);
  write_meeting_device_labels(window, labels, routes, meeting_bus, english);
}

}  // namespace kelvra::app::devices
