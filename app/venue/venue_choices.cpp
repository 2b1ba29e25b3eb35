/*
 * Applies the user's changes to the venue settings: rows chosen from a list, edits of the
 * additional outputs, a new language pair and repairs. Each entry point does nothing while a run
 * is active, then takes the settings lock, changes a copy and passes it to one shared ending that
 * saves it and rebuilds the view. The stored settings are replaced only after a successful save.
 * The rows a choice refers to come from the view state, so positions are checked against them
 * first.
 */
#include "app/venue/venue_choices.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "api/runtime_text.h"
#include "app/venue/venue_settings.h"
#include "app/venue/venue_settings_checks.h"
#include "app/venue/venue_view.h"

namespace kelvra::app::venue {
namespace {

// Together with the main output this makes the 32 that the notice names.
constexpr std::size_t max_additional_outputs = 31;

// The common end of every choice; the caller holds the settings lock.
void save_and_rebuild(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed,
                      store::Settings changed) {
  // A failed save leaves the shared settings as they were. The view is rebuilt in both cases, so
  // after a failure it shows the old values again together with the notice.
  if (Status saved = shared.save(changed); !saved) {
    state.notice = api::phrase("会场配置保存失败：{0}", false, {saved.error().user_text});
  } else {
    shared.settings = std::move(changed);
    state.notice.clear();
  }
  build_venue_view(window, state, shared.settings, managed);
}

// Fields 0 and 1 are lists of devices; a null result tells the caller to look the field up among
// the plain rows, fields 2 to 5.
const VenueDeviceRows* device_rows(const VenueViewState& state, int field) {
  switch (field) {
    case 0: return &state.input_rows;
    case 1: return &state.output_rows;
    default: return nullptr;
  }
}

const VenueRows* field_rows(const VenueViewState& state, int field) {
  switch (field) {
    case 2: return &state.service_rows;
    case 3: return &state.source_rows;
    case 4: return &state.target_rows;
    case 5: return &state.voice_rows;
    default: return nullptr;
  }
}

// The sign is tested first, because -1 cast to size_t would become a huge number.
bool inside(int position, std::size_t size) { return position >= 0 && static_cast<std::size_t>(position) < size; }

// The device an output's choice takes: an id that id, the system default the
// default output; nothing when it names no present device.
std::optional<std::string> taken_speaker(const store::VenueOutputSettings& output, const workers::VenueDeviceCatalog& catalog) {
  return find_device_for_choice(catalog.outputs, catalog.default_output, output.output);
}

}  // namespace

// Gives a new output the first speaker and the first target language that no existing output uses.
// If en is used and the targets are en, ja, the new output gets ja.
void append_venue_output(store::VenueSettings& venue, const workers::VenueDeviceCatalog& catalog) {
  const std::vector<store::VenueOutputSettings> existing = venue_output_row(venue);
  std::vector<std::string> taken;
  for (const store::VenueOutputSettings& output : existing) {
    // An output whose device is not present blocks nothing, since it resolves to no id.
    if (auto id = taken_speaker(output, catalog)) taken.push_back(*id);
  }
  store::VenueOutputSettings added;
  // When every listed speaker is taken, the loop ends without a choice and the output keeps its
  // default preference.
  for (const audio_routing::DeviceEntry& device : catalog.outputs) {
    if (std::find(taken.begin(), taken.end(), device.id) == taken.end()) {
      added.output = audio_routing::DevicePreference::id(device.id);
      break;
    }
  }
  // The languages of the service in use: a stored "gemini" is Doubao here.
  const std::vector<std::string> targets = venue_target_language_codes(effective_venue_settings(venue));
  auto unused = std::find_if(targets.begin(), targets.end(), [&](const std::string& code) {
    return std::none_of(existing.begin(), existing.end(),
                        [&](const store::VenueOutputSettings& output) { return output.target_language == code; });
  });
  // With all languages in use the first one is repeated; a service without any targets falls back
  // to "en".
  added.target_language = unused != targets.end() ? *unused : targets.empty() ? "en" : targets.front();
  venue.additional_outputs.push_back(std::move(added));
}

void choose_venue_option(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed,
                         int field, int row) {
  if (state.activity->running) return;
  const auto index = static_cast<std::size_t>(row);
  // The lock is held from the copy to the save, so a change made elsewhere in between cannot be
  // overwritten.
  std::lock_guard lock(shared.mutex);
  store::Settings changed = shared.settings;
  if (const VenueDeviceRows* devices = device_rows(state, field)) {
    if (!inside(row, devices->size())) return;
    (field == static_cast<int>(VenueField::Input) ? changed.venue.input : changed.venue.output) =
        (*devices)[index].choice;
  } else {
    const VenueRows* rows = field_rows(state, field);
    if (rows == nullptr || !inside(row, rows->size())) return;
    // This handles each of the fields 2 to 5, not just the voice. When it returns false the copy
    // is dropped and nothing is saved.
    if (!select_venue_voice(changed, static_cast<VenueField>(field), (*rows)[index].value, managed)) return;
  }
  save_and_rebuild(window, state, shared, managed, std::move(changed));
}

void edit_venue_outputs(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed,
                        const VenueOutputEdit& edit) {
  if (state.activity->running) return;
  std::lock_guard lock(shared.mutex);
  // The edits below touch only this copy, so any early return leaves the stored settings
  // unchanged.
  store::Settings changed = shared.settings;
  store::VenueSettings& venue = changed.venue;
  switch (edit.kind) {
    case VenueOutputEdit::Kind::SetMultiOutput:
      venue.multi_output = edit.multi_output;
      // Switching on with an empty list adds a first output; switching off keeps the list, so its
      // entries are there when it is switched on again.
      if (venue.multi_output && venue.additional_outputs.empty()) append_venue_output(venue, state.catalog);
      break;
    case VenueOutputEdit::Kind::Add:
      if (venue.additional_outputs.size() >= max_additional_outputs) {
        state.notice = "最多支持 32 路输出";
        return;
      }
      venue.multi_output = true;
      append_venue_output(venue, state.catalog);
      break;
    case VenueOutputEdit::Kind::Remove:
      if (!inside(edit.output, venue.additional_outputs.size())) return;
      venue.additional_outputs.erase(venue.additional_outputs.begin() + edit.output);
      // Removing the last additional output also ends multi-output mode, so the mode is not left
      // on with an empty list.
      if (venue.additional_outputs.empty()) venue.multi_output = false;
      break;
    case VenueOutputEdit::Kind::Choose: {
      if (!inside(edit.output, venue.additional_outputs.size())) return;
      store::VenueOutputSettings& output = venue.additional_outputs[static_cast<std::size_t>(edit.output)];
      const auto index = static_cast<std::size_t>(edit.row);
      // The speaker rows belong to the last built view and may be fewer than the outputs, so their
      // size is checked separately. Target rows are one list shared by all outputs.
      if (edit.field == 1 && inside(edit.output, state.speaker_rows.size())) {
        const VenueDeviceRows& speakers = state.speaker_rows[static_cast<std::size_t>(edit.output)];
        if (!inside(edit.row, speakers.size())) return;
        output.output = speakers[index].choice;
      } else if (edit.field == 4 && inside(edit.row, state.target_rows.size())) {
        output.target_language = state.target_rows[index].value;
      } else {
        return;
      }
      break;
    }
  }
  save_and_rebuild(window, state, shared, managed, std::move(changed));
}

void swap_venue_languages(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed) {
  if (state.activity->running) return;
  std::lock_guard lock(shared.mutex);
  const auto pair = normalized_venue_settings(shared.settings);
  if (!pair) return;
  store::Settings changed = shared.settings;
  changed.venue.source_language = pair->first;
  changed.venue.target_language = pair->second;
  save_and_rebuild(window, state, shared, managed, std::move(changed));
}

void normalize_venue_settings(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed) {
  if (state.activity->running) return;
  std::lock_guard lock(shared.mutex);
  std::optional<store::VenueSettings> repaired = repaired_venue_settings(shared.settings);
  // No repaired settings means nothing needs changing, so the file is not written and the current
  // notice stays.
  if (!repaired) return;
  store::Settings changed = shared.settings;
  changed.venue = std::move(*repaired);
  save_and_rebuild(window, state, shared, managed, std::move(changed));
}

}  // namespace kelvra::app::venue
