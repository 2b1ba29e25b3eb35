#include "app/controller/list_rows.h"

#include <limits>

namespace kelvra::app {
namespace {

std::optional<std::int32_t> process_number(std::string_view id) {
  constexpr std::string_view prefix = "pid:";
  if (id.substr(0, prefix.size()) != prefix || id.size() == prefix.size()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : id.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::string> resolve_endpoint(std::string_view id, const OutputCatalog& catalog) {
  if (catalog.endpoint_ids.empty()) return std::nullopt;
  if (id == "default") return catalog.default_output_id;
  constexpr std::string_view uid = "uid:";
  if (id.substr(0, uid.size()) == uid) return std::string(id.substr(uid.size()));
  return std::nullopt;
}

}  // namespace

std::vector<CapturableApp> collect_process_rows(std::span<const ProcessRow> rows, std::int32_t own_pid) {
  std::vector<CapturableApp> apps;
  for (const ProcessRow& row : rows) {
    const auto pid = process_number(row.id);
    if (!pid || *pid == own_pid) continue;
    apps.push_back({*pid, row.label, row.exe, row.start_time, row.active});
  }
  return apps;
}

std::vector<OutputDeviceEntry> collect_free_speakers(std::span<const OutputDeviceEntry> devices,
                                                     std::string_view own_choice, const OutputCatalog& catalog,
                                                     std::span<const std::string> used_by_others) {
  std::vector<std::string> used;
  for (const std::string& choice : used_by_others) {
    if (auto endpoint = resolve_endpoint(choice, catalog)) used.push_back(std::move(*endpoint));
  }
  std::vector<OutputDeviceEntry> free;
  for (const OutputDeviceEntry& device : devices) {
    if (device.id != own_choice) {
      const auto endpoint = resolve_endpoint(device.id, catalog);
      const bool known = endpoint && std::find(catalog.endpoint_ids.begin(), catalog.endpoint_ids.end(), *endpoint) !=
                                         catalog.endpoint_ids.end();
      if (known && std::find(used.begin(), used.end(), *endpoint) != used.end()) continue;
    }
    free.push_back(device);
  }
  return free;
}

std::vector<ServiceNode> retain_usable_nodes(std::span<const ServiceNode> nodes,
                                             std::span<const ServiceNode> reference) {
  std::vector<ServiceNode> usable;
  for (const ServiceNode& node : nodes) {
    if (std::find(reference.begin(), reference.end(), node) != reference.end()) usable.push_back(node);
  }
  return usable;
}

}  // namespace kelvra::app
