// A hand-edited venue table in settings.toml: every rule and the venue page
// take it without failing, and what they make of it is usable: repaired
// languages pass the check for Doubao and Qwen, every index the page shows
// points into its list, and a choice made from a shown row is saved only as
// a setup the rules accept.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/store/settings_document.h"
#include "app/venue/venue_rows.h"
#include "app/venue/venue_settings.h"
#include "app/venue/venue_settings_checks.h"
#include "app/venue/venue_view.h"
#include "app/venue/venue_voice.h"
#include "testing/window/fake_main_window.h"

namespace {

using namespace kelvra::app;
using namespace kelvra::app::venue;

void check_index(int index, std::size_t size) {
  if (index < -1 || index >= static_cast<int>(size)) std::abort();
}

workers::VenueDeviceCatalog fixed_catalog() {
  workers::VenueDeviceCatalog catalog;
  catalog.inputs = {{"mic", "Mic", "mic", 48000}};
  catalog.outputs = {{"a", "A", "a", 48000}, {"b", "B", "b", 48000}};
  catalog.default_input = "mic";
  catalog.default_output = "a";
  return catalog;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto loaded = store::read_settings_document(input);
  if (!loaded) return 0;
  const store::Settings& settings = *loaded;

  store::VenueSettings effective = effective_venue_settings(settings);
  normalize_venue_languages(effective);
  if ((effective.provider == "doubao" || effective.provider == "qwen") && !validate_venue_language_voice(effective)) {
    std::abort();
  }
  (void)validate_venue_outputs(effective, fixed_catalog());
  (void)normalized_venue_settings(settings);
  (void)check_venue_voice(true, settings, {});
  (void)write_venue_settings(settings.venue);

  kelvra::testing::FakeMainWindow window;
  VenueViewState state;
  state.catalog = fixed_catalog();
  build_venue_view(window, state, settings, false);
  const auto& shown = window.state();
  check_index(shown.venue_input_device_index, shown.venue_input_devices.size());
  check_index(shown.venue_output_device_index, shown.venue_output_devices.size());
  check_index(shown.venue_target_language_index, shown.venue_target_languages.size());
  if (shown.venue_additional_outputs.size() != settings.venue.additional_outputs.size()) std::abort();
  for (const auto& row : shown.venue_additional_outputs) {
    check_index(row.speaker_index, row.speaker_choices.size());
    check_index(row.language_index, shown.venue_target_languages.size());
  }

  // Every shown row of every list, chosen: a refused choice changes nothing,
  // an accepted one leaves a service the rules know.
  // A device row stores its choice, and the choice reads back from its text.
  for (const VenueDeviceRows* devices : {&state.input_rows, &state.output_rows}) {
    for (const VenueDeviceRow& row : *devices) {
      const std::string text = kelvra::audio_routing::device_preference_text(row.choice);
      if (kelvra::audio_routing::device_preference_from_text(text) != row.choice) std::abort();
    }
  }
  const VenueRows* lists[] = {&state.service_rows, &state.source_rows, &state.target_rows, &state.voice_rows};
  for (int field = 2; field < 6; ++field) {
    for (const VenueRow& row : *lists[field - 2]) {
      store::Settings changed = settings;
      if (!select_venue_voice(changed, static_cast<VenueField>(field), row.value, false)) {
        if (!(changed == settings)) std::abort();
        continue;
      }
      store::VenueSettings after = effective_venue_settings(changed);
      normalize_venue_languages(after);
      if (field == 2 && !validate_venue_language_voice(after)) std::abort();
    }
  }
  return 0;
}
