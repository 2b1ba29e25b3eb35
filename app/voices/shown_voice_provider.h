#pragma once

namespace kelvra::app::voices {

// The provider whose voices the voice pages show: the program's side of the
// window's `voice_provider_doubao`. Only open_voice_manager writes it (and
// publishes it), for the provider the window's open_voice_manager names;
// the creation and reference pages and the saved-voice rows read it here.
// UI thread only.
struct ShownVoiceProvider {
  bool doubao = false;
};

}  // namespace kelvra::app::voices
