#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "api/main_window.h"
#include "app/devices/output_device_rows.h"
#include "app/workers/input_choices.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/windows_audio_routes.h"

namespace kelvra::app::devices {

// Device labels in the interface language.

// "关闭" and the program's own phrases ("系统默认…", "设备未连接 · …") in
// the interface language; a device's own name, or an empty label, as it is.
std::string localize_device_label(std::string_view label, bool english);

// The pickers' labels in the interface language, one per row.
api::TextList row_labels(std::span<const workers::InputChoice> choices, bool english);
api::TextList row_labels(std::span<const DeviceRow> rows, bool english);

// An endpoint's (id, label).
using EndpointLabel = std::pair<std::string, std::string>;

// The label of a configured endpoint: "未配置" for an empty id, the first
// label listed for the id, else "设备未连接 · " and `role`, the Chinese
// phrase for what the endpoint is: its id is internal (each in English when
// `english`).
std::string device_label_for_id(std::string_view id, std::span<const EndpointLabel> endpoints, bool english,
                                std::string_view role);

// Writes which devices the meeting application must use: `meeting_mic_label`
// for the Speak cable's capture end, and `meeting_speaker_label` for the
// Listen cable's render end while the other side comes from the meeting bus
// (`meeting_bus`), else a note that the user's headphones stay
// and the meeting application is captured here. A failed endpoint listing
// shows every configured device as not connected. UI thread; blocks for one
// listing.
void apply_meeting_device_labels(api::MainWindow& window, audio_routing::AudioControllerRegistry& controllers,
                                 const audio_routing::WindowsAudioRoutes& routes, bool meeting_bus, bool english);

// The same from endpoints already listed (a catalog's); does not block.
void show_meeting_device_labels(api::MainWindow& window, std::span<const audio::AudioDevice> endpoints,
                                const audio_routing::WindowsAudioRoutes& routes, bool meeting_bus, bool english);

}  // namespace kelvra::app::devices
