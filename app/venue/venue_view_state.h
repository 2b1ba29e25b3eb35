#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/window_types.h"
#include "app/session/shown_workspace.h"
#include "app/session/venue_activity.h"
#include "app/store/settings_tables.h"
#include "audio-routing/device_preference.h"
#include "app/workers/venue_catalog.h"

namespace kelvra::app::venue {

// One entry of a venue list: what is stored, and what the window shows.
struct VenueRow {
  std::string value;
  std::string label;

  bool operator==(const VenueRow&) const = default;
};
using VenueRows = std::vector<VenueRow>;

// One entry of a venue device list: the choice it stores, and its label.
struct VenueDeviceRow {
  audio_routing::DevicePreference choice;
  std::string label;

  bool operator==(const VenueDeviceRow&) const = default;
};
using VenueDeviceRows = std::vector<VenueDeviceRow>;

// What the venue page was last built from besides the catalog.
struct VenueViewInputs {
  store::VenueSettings venue;
  std::size_t qwen_clones = 0;
  std::size_t doubao_clones = 0;
  std::string qwen_workspace_id;
  bool english = false;
  bool managed = false;

  bool operator==(const VenueViewInputs&) const = default;
};

// The venue controller's state on the UI thread. Only UI-thread handlers
// touch it, one at a time.
struct VenueViewState {
  // (run generation, caption revision) last pushed to the window.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> rendered_captions;
  workers::VenueDeviceCatalog catalog;
  VenueDeviceRows input_rows;
  VenueDeviceRows output_rows;
  VenueRows service_rows;
  VenueRows source_rows;
  VenueRows target_rows;
  VenueRows voice_rows;
  std::vector<VenueDeviceRows> speaker_rows;  // per additional output
  // The additional outputs and the target language labels as last pushed to
  // the window.
  std::optional<std::vector<api::VenueOutputRow>> pushed_outputs;
  std::optional<std::vector<std::string>> pushed_targets;
  std::string notice;
  std::string catalog_error;
  std::optional<VenueViewInputs> built_from;
  std::optional<std::string> record_id;
  // (run generation, phase number) last written to the log.
  std::optional<std::pair<std::uint64_t, int>> logged_run;
  std::uint64_t recorded_revision = 0;
  bool record_closed = false;
  // The chosen input is present and the outputs are valid: a run can start.
  bool audio_ready = false;
  // The start button as last written to the window.
  std::optional<api::StartOffer> shown_start;
  // Whether a run is active, as last shown; shared with the program's other
  // parts. The venue's settings stay as they are while it runs.
  std::shared_ptr<session::VenueActivity> activity = std::make_shared<session::VenueActivity>();
  // The Qwen workspace as the window shows it; the program's.
  std::shared_ptr<const session::ShownWorkspace> workspace = std::make_shared<const session::ShownWorkspace>();
};

}  // namespace kelvra::app::venue
