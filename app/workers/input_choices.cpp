/*
 * Turns the listed microphones into picker rows and maps between rows and the saved preference in
 * both directions. Row 0 is Off in a list built here, so index 0 doubles as the answer when
 * nothing fits. A saved device that is absent gets a row of its own, which keeps the preference
 * visible and selected instead of silently replacing it.
 */
#include "app/workers/input_choices.h"

#include "audio-routing/device_lists.h"

namespace kelvra::app::workers {
namespace {

using audio_routing::DevicePreference;

constexpr const char* missing_prefix = "设备未连接 · ";

// The new row goes last, so the indexes of existing rows stay valid.
std::size_t append(std::vector<InputChoice>& choices, InputChoice choice) {
  choices.push_back(std::move(choice));
  return choices.size() - 1;
}

}  // namespace

Result<std::vector<InputChoice>> input_device_choices(const audio_routing::AudioRouting& routing) {
  auto inputs = audio_routing::list_input_devices(routing);
  if (!inputs) return fail(inputs.error());
  std::vector<InputChoice> choices{InputOff{}};
  for (audio_routing::DeviceEntry& input : *inputs) {
    choices.emplace_back(InputDevice{std::move(input.id), std::move(input.name)});
  }
  return choices;
}

std::size_t input_device_index(std::vector<InputChoice>& choices, const DevicePreference& saved,
                               const std::optional<std::string>& default_input_id) {
  // The default has no row of its own: it shows as the device the system uses now, and
  // input_choice_preference on that row gives the device's id, not the default.
  if (saved.kind == DevicePreference::Kind::Default) {
    if (!default_input_id) return 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const auto* device = std::get_if<InputDevice>(&choices[i]);
      if (device != nullptr && device->id == *default_input_id) return i;
    }
    return 0;
  }
  if (saved.kind == DevicePreference::Kind::Off) return 0;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // Missing rows match here as well, so a repeated call finds the row appended by an earlier one
    // instead of adding another: a missing id appended to three rows gets index 3, and the next
    // call with that id returns 3.
    if (input_choice_preference(choices[i]) == saved) return i;
  }
  if (saved.kind == DevicePreference::Kind::Id) return append(choices, InputMissingDevice{saved.value});
  if (saved.kind == DevicePreference::Kind::DeviceName) {
    const std::string& name = saved.value;
    // Holds the last hit and is read only when exactly one row matched.
    std::optional<std::size_t> match;
    std::size_t matches = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const auto* device = std::get_if<InputDevice>(&choices[i]);
      if (device != nullptr && device->label == name) {
        match = i;
        ++matches;
      }
    }
    // Two devices of one name: neither is the saved one for sure.
    if (matches == 1) return *match;
    return append(choices, InputMissingNamedDevice{name});
  }
  return 0;
}

DevicePreference input_choice_preference(const InputChoice& choice) {
  struct PreferenceOf {
    DevicePreference operator()(const InputOff&) const { return DevicePreference::off(); }
    DevicePreference operator()(const InputDevice& device) const { return DevicePreference::id(device.id); }
    DevicePreference operator()(const InputMissingDevice& device) const { return DevicePreference::id(device.id); }
    DevicePreference operator()(const InputMissingNamedDevice& device) const {
      return {DevicePreference::Kind::DeviceName, device.name};
    }
  };
  return std::visit(PreferenceOf{}, choice);
}

std::string input_choice_name(const InputChoice& choice) {
  struct Name {
    std::string operator()(const InputOff&) const { return "关闭"; }
    std::string operator()(const InputDevice& device) const { return device.label; }
    std::string operator()(const InputMissingDevice& device) const {
      // The rows that input_device_index appends have no label, so they show the id.
      return device.label.empty() ? device.id : device.label;
    }
    std::string operator()(const InputMissingNamedDevice& device) const { return device.name; }
  };
  return std::visit(Name{}, choice);
}

std::string input_choice_label(const InputChoice& choice) {
  const std::string name = input_choice_name(choice);
  const bool missing = std::holds_alternative<InputMissingDevice>(choice) || std::holds_alternative<InputMissingNamedDevice>(choice);
  return missing ? missing_prefix + name : name;
}

// Missing rows give no value here, although input_choice_preference returns a preference for them.
std::optional<DevicePreference> input_choice_device(const InputChoice& choice) {
  if (const auto* device = std::get_if<InputDevice>(&choice)) return DevicePreference::id(device->id);
  return std::nullopt;
}

}  // namespace kelvra::app::workers
