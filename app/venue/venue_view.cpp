/*
 * Turns the venue settings and the latest device catalog into the venue page. The row lists are
 * built first and kept in the view state; then their labels go to the window, followed by the
 * chosen indexes, which are found by looking stored values up in those same rows. A list and its
 * index therefore have to come from one build. The language lists rest on the effective settings,
 * while the chosen devices and languages are looked up from the stored ones. Validity flags for
 * devices, outputs, language and voice close the build.
 */
#include "app/venue/venue_view.h"

#include "api/language_table.h"
#include "api/runtime_text.h"
#include "app/venue/venue_rows.h"
#include "app/venue/venue_settings.h"
#include "app/venue/venue_settings_checks.h"
#include "app/venue/venue_voice.h"
#include "app/voices/system_voice_catalog.h"

namespace kelvra::app::venue {
namespace {

using providers::ProviderKind;

// Rows and the index chosen among them travel together, since an index means nothing against
// another catalog's rows.
struct VoiceRows {
  VenueRows rows;
  int index = 0;
};

VoiceRows venue_voice_rows(const store::VenueSettings& effective, const store::Settings& settings, bool managed, bool english) {
  const ProviderKind kind = venue_output_provider_kind(effective);
  // Services other than Doubao and Qwen get a single row at index 0. With "gemini", for instance,
  // the voice catalog is not consulted at all.
  if (effective.provider != "doubao" && effective.provider != "qwen") {
    return {{{"@default", api::phrase("服务默认音色", english)}}, 0};
  }
  store::Settings voice = venue_voice_settings(settings.venue, settings);
  // Cleared on the local copy, so the saved selection survives. check_venue_voice drops the same
  // two fields, which keeps the list and the start check in step.
  if (managed) {
    voice.selected_qwen_clone.clear();
    voice.selected_doubao_clone.clear();
  }
  const voices::SystemVoiceCatalog catalog = voices::system_voice_catalog(voice, english);
  if (kind == ProviderKind::QwenLiveTranslate) return {zip_string_pairs(catalog.qwen_ids, catalog.qwen_labels), catalog.qwen_selected};
  return {zip_string_pairs(catalog.doubao_ids, catalog.doubao_labels), catalog.doubao_selected};
}

// The rows of the additional outputs as the window shows them.
std::vector<api::VenueOutputRow> additional_output_rows(const store::VenueSettings& venue, const VenueViewState& state) {
  std::vector<api::VenueOutputRow> rows;
  for (std::size_t i = 0; i < venue.additional_outputs.size(); ++i) {
    const store::VenueOutputSettings& output = venue.additional_outputs[i];
    // Relies on speaker_rows holding one entry per additional output in the same order, so it has
    // to be refilled before this runs.
    const VenueDeviceRows& speakers = state.speaker_rows[i];
    rows.push_back({row_labels_model(speakers), venue_row_index(speakers, output.output),
                    venue_row_index(state.target_rows, output.target_language)});
  }
  return rows;
}

// Works in two steps: the choice is resolved to a device id, then the id to a name. The result is
// empty when no device matches the choice.
std::string resolved_device_name(const std::vector<audio_routing::DeviceEntry>& devices,
                                 const std::optional<std::string>& default_id,
                                 const audio_routing::DevicePreference& choice) {
  const std::optional<std::string> id = find_device_for_choice(devices, default_id, choice);
  if (!id) return {};
  for (const audio_routing::DeviceEntry& device : devices) {
    if (device.id == *id) return device.name;
  }
  return {};
}

}  // namespace

void build_venue_view(api::MainWindow& window, VenueViewState& state, const store::Settings& settings, bool managed) {
  const bool english = window.get_ui_english();
  const store::VenueSettings effective = effective_venue_settings(settings);
  const store::VenueSettings& stored = settings.venue;
  const workers::VenueDeviceCatalog& catalog = state.catalog;
  const ProviderKind kind = venue_output_provider_kind(effective);

  state.input_rows = device_choice_label(catalog.inputs, catalog.default_input, stored.input, english);
  state.output_rows = device_choice_label(catalog.outputs, catalog.default_output, stored.output, english);
  state.service_rows = {{"doubao", "doubao"}, {"gemini", "gemini"}, {"openai", "openai"}, {"qwen", "qwen"}};
  state.source_rows = venue_language_rows(venue_source_language_codes(effective), effective.provider, english);
  state.target_rows = venue_language_rows(venue_target_language_codes(effective), effective.provider, english);
  VoiceRows voices = venue_voice_rows(effective, settings, managed, english);
  // Moves the rows out but leaves voices.index usable for the window call further down.
  state.voice_rows = std::move(voices.rows);

  window.set_venue_input_devices(row_labels_model(state.input_rows));
  window.set_venue_output_devices(row_labels_model(state.output_rows));
  window.set_venue_source_languages(row_labels_model(state.source_rows));
  std::vector<std::string> targets = row_labels_model(state.target_rows);
  // Before the first push pushed_targets holds no value, which compares unequal even to an empty
  // list, so the first build writes the list. The copy is stored before `targets` is moved away.
  if (targets != state.pushed_targets) {
    state.pushed_targets = targets;
    window.set_venue_target_languages(std::move(targets));
  }

  window.set_venue_multi_output(stored.multi_output);

  // Has to precede additional_output_rows, which reads state.speaker_rows by output position.
  state.speaker_rows = venue_speaker_choices(stored, catalog.outputs, catalog.default_output, english);
  std::vector<api::VenueOutputRow> output_rows = additional_output_rows(stored, state);
  if (output_rows != state.pushed_outputs) {
    state.pushed_outputs = output_rows;
    window.set_venue_additional_outputs(std::move(output_rows));
  }

  window.set_venue_voices(row_labels_model(state.voice_rows));
  window.set_venue_input_device_index(venue_row_index(state.input_rows, stored.input));
  window.set_venue_output_device_index(venue_row_index(state.output_rows, stored.output));
  // The activity object is shared, so its other holders see the service change here, before the
  // window gets the new index.
  state.activity->service = kind;
  window.set_venue_provider_index(api::service_index_of(kind));
  // With DoubaoAst the stored source language picks the row; for other services row 0 is shown
  // whatever is stored.
  window.set_venue_source_language_index(
      kind == ProviderKind::DoubaoAst ? venue_row_index(state.source_rows, stored.source_language) : 0);
  // The stored language is first turned into the service's own code, because the target rows were
  // built from this service's codes.
  window.set_venue_target_language_index(venue_row_index(
      state.target_rows,
      std::string(api::provider_language_code(kind, stored.target_language))));
  window.set_venue_voice_index(voices.index);
  const bool input_found = find_device_for_choice(catalog.inputs, catalog.default_input, stored.input).has_value();
  const bool outputs_valid = validate_venue_outputs(effective, catalog).ok();
  state.audio_ready = input_found && outputs_valid;
  window.set_venue_input_device_found(input_found);
  window.set_venue_outputs_valid(outputs_valid);
  window.set_venue_input_device_label(resolved_device_name(catalog.inputs, catalog.default_input, stored.input));
  window.set_venue_output_device_label(resolved_device_name(catalog.outputs, catalog.default_output, stored.output));
  window.set_venue_language_voice_valid(validate_venue_language_voice(effective).ok());
  // Multiple outputs turn the flag off before the settings are even normalized; with a single
  // output it is on if normalizing gives a value.
  window.set_venue_route_flag(!stored.multi_output && normalized_venue_settings(settings).has_value());
}

}  // namespace kelvra::app::venue
