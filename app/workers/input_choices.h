#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "audio-routing/audio_routing.h"
#include "audio-routing/device_preference.h"
#include "base/result.h"

namespace kelvra::app::workers {

// One row of the microphone picker. The saved setting (`mic_source`) is the
// default, off or the preference of a row.
struct InputOff {
  bool operator==(const InputOff&) const = default;
};
// A microphone present now.
struct InputDevice {
  std::string id;  // the endpoint id
  std::string label;

  bool operator==(const InputDevice&) const = default;
};
// A saved microphone, by id, that is not present now.
struct InputMissingDevice {
  std::string id;
  std::string label{};  // its description when it was last listed; empty: never seen

  bool operator==(const InputMissingDevice&) const = default;
};
// A saved microphone, by name, that is not present now (or not one alone).
struct InputMissingNamedDevice {
  std::string name;

  bool operator==(const InputMissingNamedDevice&) const = default;
};

using InputChoice = std::variant<InputOff, InputDevice, InputMissingDevice, InputMissingNamedDevice>;

// Off, then one row per physical input in the listing's order (cables and
// other virtual devices are not offered). Fails with the listing's text.
// Blocks for one listing; any thread.
Result<std::vector<InputChoice>> input_device_choices(const audio_routing::AudioRouting& routing);

// The row that the saved preference selects; pure.
// - the default: the present device whose id is `default_input_id`, else 0;
// - off: 0; a row's own preference: that row;
// - a device id not present: appends it as missing and selects it;
// - a device name: the one present device with that label; none or
//   several append the name as missing and select it;
// - anything else: 0.
std::size_t input_device_index(std::vector<InputChoice>& choices, const audio_routing::DevicePreference& saved,
                               const std::optional<std::string>& default_input_id);

// Off, the device's id, or the missing device's id or name.
audio_routing::DevicePreference input_choice_preference(const InputChoice& choice);
// The Chinese label: "关闭", the device's label, or "设备未连接 · " and what
// the missing row names (input_choice_name).
std::string input_choice_label(const InputChoice& choice);
// What the row names, without the state: "关闭", the device's label, the
// missing device's last known label (else its id) or its saved name.
std::string input_choice_name(const InputChoice& choice);
// The id of a present device; none for the other rows.
std::optional<audio_routing::DevicePreference> input_choice_device(const InputChoice& choice);

}  // namespace kelvra::app::workers
