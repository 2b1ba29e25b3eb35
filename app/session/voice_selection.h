#pragma once

#include "app/store/settings.h"
#include "base/result.h"
#include "providers/provider_factory.h"
#include "providers/provider_kind.h"

namespace kelvra::app::session {

// The checked voice choice of a session of `kind`, as options for
// create_provider: Doubao speaks in one of its two fixed voices or clones the
// speaker; Qwen takes the chosen voice, the real-time clone switch, the
// region and a saved clone checked against the key set's workspace; Gemini
// and OpenAI have no choice. Errors (InvalidInput, English texts): "qwen
// voice modes cannot be combined", "saved qwen clone is missing; choose a
// voice in audio settings" and the clone check's texts. Pure.
Result<providers::ProviderOptions> validate_voice_selection(providers::ProviderKind kind, const store::Settings& settings,
                                                            const providers::EnvProviderKeys& keys);

}  // namespace kelvra::app::session
