/*
 * Filters the device rows offered to one output by comparing resolved endpoints, not the choices
 * themselves. That way a default choice and an explicit id for the same device count as one.
 */
#include "app/venue/free_speakers.h"

#include <algorithm>

namespace kelvra::app::venue {
namespace {

using audio_routing::DevicePreference;

// An explicit id is returned even if the catalog lacks it, and the default may be unset, so
// callers check the result with known().
std::optional<std::string> resolve_endpoint(const DevicePreference& choice, const OutputCatalog& catalog) {
  if (catalog.endpoint_ids.empty()) return std::nullopt;
  if (choice.kind == DevicePreference::Kind::Default) return catalog.default_output_id;
  if (choice.kind == DevicePreference::Kind::Id) return choice.value;
  return std::nullopt;
}

}  // namespace

VenueDeviceRows collect_free_speakers(std::span<const VenueDeviceRow> devices, const DevicePreference& own_choice,
                                      const OutputCatalog& catalog, std::span<const DevicePreference> used_by_others) {
  auto known = [&](const std::optional<std::string>& endpoint) {
    return endpoint && std::find(catalog.endpoint_ids.begin(), catalog.endpoint_ids.end(), *endpoint) !=
                           catalog.endpoint_ids.end();
  };
  std::vector<std::string> used;
  for (const DevicePreference& choice : used_by_others) {
    if (auto endpoint = resolve_endpoint(choice, catalog); known(endpoint)) used.push_back(std::move(*endpoint));
  }
  VenueDeviceRows free;
  for (const VenueDeviceRow& device : devices) {
    // With default output A used by another output, a row with id A is dropped and one with id B
    // stays. Rows that resolve to nothing known also stay.
    if (device.choice != own_choice) {
      const auto endpoint = resolve_endpoint(device.choice, catalog);
      if (known(endpoint) && std::find(used.begin(), used.end(), *endpoint) != used.end()) continue;
    }
    free.push_back(device);
  }
  return free;
}

}  // namespace kelvra::app::venue
