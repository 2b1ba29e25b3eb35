/*
 * Builds the choice lists of the venue page as pairs of a value and a label, from settings and
 * device lists passed in. device_choice_label makes the full list for one device choice;
 * venue_speaker_choices starts from such a list for each additional output and leaves out speakers
 * the other outputs take. The index lookups compare values, not labels, so a label can be
 * translated or reworded without losing the selection.
 */
#include "app/venue/venue_rows.h"

#include <algorithm>

#include "api/runtime_text.h"
#include "app/venue/free_speakers.h"
#include "app/venue/venue_labels.h"
#include "app/venue/venue_settings_checks.h"

namespace kelvra::app::venue {
namespace {

using audio_routing::DeviceEntry;
using audio_routing::DevicePreference;

template <class Rows>
std::vector<std::string> labels_of(const Rows& rows) {
  std::vector<std::string> labels;
  labels.reserve(rows.size());
  for (const auto& row : rows) labels.push_back(row.label);
  return labels;
}

// Gives nothing both without an id and for an id no device has, so the caller needs one fallback
// for the two cases.
std::optional<std::string> device_name(const std::vector<DeviceEntry>& devices, const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  for (const DeviceEntry& device : devices) {
    if (device.id == *id) return device.name;
  }
  return std::nullopt;
}

}  // namespace

VenueDeviceRows device_choice_label(const std::vector<DeviceEntry>& devices, const std::optional<std::string>& default_id,
                                    const DevicePreference& choice, bool english) {
  const std::string default_name =
      device_name(devices, default_id).value_or(api::phrase("未找到设备", english));
  // This row exists even when no default device is found; its label then ends in the "not found"
  // phrase.
  VenueDeviceRows rows{
      {DevicePreference::system_default(), api::phrase("系统默认（开始时选定）", english) + " · " + default_name}};
  for (const DeviceEntry& device : devices) rows.push_back({DevicePreference::id(device.id), device.name});

  // Asked after the device rows are in, so that the stored choice ends up with a row and can be
  // shown as selected. With devices A and B and a stored id C, the rows are default, A, B and
  // "disconnected · C".
  if (venue_row_index(rows, choice) < 0) {
    if (choice.is_unchosen()) {
      rows.push_back({choice, api::phrase("请选择设备", english)});
    } else {
      // An id as the device list names it; anything else as it was saved.
      const std::string named =
          choice.kind == DevicePreference::Kind::Id ? choice.value : audio_routing::device_preference_text(choice);
      rows.push_back({choice, api::phrase("设备未连接 · {0}", english, {named})});
    }
  }
  return rows;
}

VenueRows venue_language_rows(const std::vector<std::string>& codes, const std::string& service, bool english) {
  VenueRows rows;
  for (const std::string& code : codes) {
    if (code == "auto" && service == "qwen") {
      rows.push_back({code, api::phrase("自动识别 · 60 种输入语言", english)});
    } else {
      rows.push_back({code, venue_language_label(code, english)});
    }
  }
  return rows;
}

VenueRows zip_string_pairs(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  VenueRows rows;
  for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i) rows.push_back({first[i], second[i]});
  return rows;
}

std::vector<VenueDeviceRows> venue_speaker_choices(const store::VenueSettings& venue,
                                                   const std::vector<DeviceEntry>& outputs,
                                                   const std::optional<std::string>& default_output, bool english) {
  // Every stored output takes part, so each additional output gets its rows
  // whether or not multi-output is on.
  std::vector<DevicePreference> choices{venue.output};
  for (const store::VenueOutputSettings& output : venue.additional_outputs) choices.push_back(output.output);

  OutputCatalog catalog{{}, default_output};
  for (const DeviceEntry& device : outputs) catalog.endpoint_ids.push_back(device.id);

  std::vector<VenueDeviceRows> lists;
  // Starts at 1 because choice 0 is the venue's first output, which takes part as a competitor but
  // gets no list here. The result is therefore shifted by one: lists[0] belongs to choices[1], the
  // first additional output.
  for (std::size_t j = 1; j < choices.size(); ++j) {
    std::vector<std::string> used;
    for (std::size_t other = 0; other < choices.size(); ++other) {
      if (other == j) continue;
      // A choice that resolves to no device occupies no speaker.
      if (auto id = find_device_for_choice(outputs, default_output, choices[other])) used.push_back(*id);
    }
    auto is_used = [&](const std::string& id) { return std::find(used.begin(), used.end(), id) != used.end(); };

    const VenueDeviceRows offered = device_choice_label(outputs, default_output, choices[j], english);
    std::vector<DevicePreference> others = choices;
    // The output's own choice is taken out, so that it does not compete with itself.
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(j));
    VenueDeviceRows rows = collect_free_speakers(offered, choices[j], catalog, others);
    // With speakers A and B taken by the first and third outputs, nothing is free for the second.
    const bool none_free = outputs.empty() || std::all_of(outputs.begin(), outputs.end(),
                                                          [&](const DeviceEntry& d) { return is_used(d.id); });
    if (choices[j].is_unchosen() && none_free) {
      auto empty =
          std::find_if(rows.begin(), rows.end(), [](const VenueDeviceRow& row) { return row.choice.is_unchosen(); });
      // Only the label changes. The row keeps its unchosen value, so venue_row_index still finds
      // it; the filtered list may also lack such a row.
      if (empty != rows.end()) empty->label = api::phrase("请连接另一台扬声器", english);
    }
    lists.push_back(std::move(rows));
  }
  return lists;
}

std::vector<std::string> row_labels_model(const VenueRows& rows) { return labels_of(rows); }
std::vector<std::string> row_labels_model(const VenueDeviceRows& rows) { return labels_of(rows); }

// With duplicate values the first row wins.
int venue_row_index(const VenueRows& rows, const std::string& value) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].value == value) return static_cast<int>(i);
  }
  return -1;
}

int venue_row_index(const VenueDeviceRows& rows, const DevicePreference& choice) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].choice == choice) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kelvra::app::venue
