#pragma once

#include "api/qwen_cloned_voice.h"
#include "api/window_types.h"
#include "app/store/settings.h"

namespace kelvra::app::voices {

// The saved Doubao clones in the settings' order. A voice is usable when it
// is trained for translation and no creation attempt for its slot is still
// open or finished under a changed key.
api::SavedVoiceRows doubao_clone_rows(const store::Settings& settings);

// The saved Qwen clones in the settings' order; usable where they pass the
// clone check for `expected` (the current workspace and region).
api::SavedVoiceRows qwen_clone_rows(const store::Settings& settings, const api::QwenVoiceScope& expected);

}  // namespace kelvra::app::voices
