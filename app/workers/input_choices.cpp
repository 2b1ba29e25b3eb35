#include "app/workers/input_choices.h"

#include "audio-routing/device_lists.h"

namespace kelvra::app::workers {
namespace {

constexpr std::string_view uid_prefix = "uid:";
constexpr std::string_view device_prefix = "device:";
constexpr const char* missing_prefix = "设备未连接 · ";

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

std::size_t input_device_index(std::vector<InputChoice>& choices, std::string_view key,
                               const std::optional<std::string>& default_input_id) {
  if (key == "default") {
    if (!default_input_id) return 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const auto* device = std::get_if<InputDevice>(&choices[i]);
      if (device != nullptr && device->id == *default_input_id) return i;
    }
    return 0;
  }
  if (key == "off") return 0;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (input_choice_key(choices[i]) == key) return i;
  }
  if (key.starts_with(uid_prefix)) {
    return append(choices, InputMissingDevice{std::string(key.substr(uid_prefix.size()))});
  }
  if (key.starts_with(device_prefix)) {
    const std::string_view name = key.substr(device_prefix.size());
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
    return append(choices, InputMissingNamedDevice{std::string(name)});
  }
  return 0;
}

std::string input_choice_key(const InputChoice& choice) {
  struct Key {
    std::string operator()(const InputOff&) const { return "off"; }
    std::string operator()(const InputDevice& device) const { return std::string(uid_prefix) + device.id; }
    std::string operator()(const InputMissingDevice& device) const { return std::string(uid_prefix) + device.id; }
    std::string operator()(const InputMissingNamedDevice& device) const {
      return std::string(device_prefix) + device.name;
    }
  };
  return std::visit(Key{}, choice);
}

std::string input_choice_label(const InputChoice& choice) {
  struct Label {
    std::string operator()(const InputOff&) const { return "关闭"; }
    std::string operator()(const InputDevice& device) const { return device.label; }
    std::string operator()(const InputMissingDevice& device) const { return missing_prefix + device.id; }
    std::string operator()(const InputMissingNamedDevice& device) const { return missing_prefix + device.name; }
  };
  return std::visit(Label{}, choice);
}

std::optional<std::string> input_choice_uid_key(const InputChoice& choice) {
  if (const auto* device = std::get_if<InputDevice>(&choice)) return std::string(uid_prefix) + device->id;
  return std::nullopt;
}

}  // namespace kelvra::app::workers
