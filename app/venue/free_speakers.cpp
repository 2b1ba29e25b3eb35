#include "app/venue/free_speakers.h"

#include <algorithm>

namespace kelvra::app::venue {
namespace {

std::optional<std::string> resolve_endpoint(std::string_view id, const OutputCatalog& catalog) {
  if (catalog.endpoint_ids.empty()) return std::nullopt;
  if (id == "default") return catalog.default_output_id;
  constexpr std::string_view uid = "uid:";
  if (id.substr(0, uid.size()) == uid) return std::string(id.substr(uid.size()));
  return std::nullopt;
}

}  // namespace

std::vector<OutputDeviceEntry> collect_free_speakers(std::span<const OutputDeviceEntry> devices,
                                                     std::string_view own_choice, const OutputCatalog& catalog,
                                                     std::span<const std::string> used_by_others) {
  auto known = [&](const std::optional<std::string>& endpoint) {
    return endpoint && std::find(catalog.endpoint_ids.begin(), catalog.endpoint_ids.end(), *endpoint) !=
                           catalog.endpoint_ids.end();
  };
  std::vector<std::string> used;
  for (const std::string& choice : used_by_others) {
    if (auto endpoint = resolve_endpoint(choice, catalog); known(endpoint)) used.push_back(std::move(*endpoint));
  }
  std::vector<OutputDeviceEntry> free;
  for (const OutputDeviceEntry& device : devices) {
    if (device.id != own_choice) {
      const auto endpoint = resolve_endpoint(device.id, catalog);
      if (known(endpoint) && std::find(used.begin(), used.end(), *endpoint) != used.end()) continue;
    }
    free.push_back(device);
  }
  return free;
}

}  // namespace kelvra::app::venue
