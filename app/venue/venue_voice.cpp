/*
 * Gives the venue's voice to checks and lists that expect ordinary settings, by laying the venue's
 * voice fields over a copy of them.
 */
#include "app/venue/venue_voice.h"

#include "app/session/voice_selection.h"
#include "app/venue/venue_settings.h"

namespace kelvra::app::venue {

store::Settings venue_voice_settings(const store::VenueSettings& venue, const store::Settings& settings) {
  store::Settings voice = settings;
  voice.qwen_voice = venue.qwen_voice;
  voice.qwen_realtime_clone = venue.qwen_realtime_clone;
  voice.selected_qwen_clone = venue.selected_qwen_clone;
  voice.doubao_voice = venue.doubao_voice;
  voice.selected_doubao_clone = venue.selected_doubao_clone;
  return voice;
}

// Fails with the error of validate_voice_selection.
Result<providers::ProviderOptions> check_venue_voice(bool managed, const store::Settings& settings,
                                                     const providers::EnvProviderKeys& keys) {
  const store::VenueSettings effective = effective_venue_settings(settings);
  store::Settings voice = venue_voice_settings(venue_settings_from_settings(settings), settings);
  // Must happen before validation, so that a saved clone cannot make a managed start fail.
  if (managed) {
    voice.selected_qwen_clone.clear();
    voice.selected_doubao_clone.clear();
  }
  auto selection = session::validate_voice_selection(venue_output_provider_kind(effective), voice, keys);
  // Drops clones from the options as well, whatever the validation filled in.
  if (selection && managed) {
    selection->qwen_clone.reset();
    selection->doubao_clone.reset();
  }
  return selection;
}

}  // namespace kelvra::app::venue
