#pragma once

#include "api/language_table.h"
#include "api/meeting_direction.h"
#include "providers/provider_kind.h"
#include "providers/translation_provider.h"

namespace kelvra::engine {

// The meeting's language selection as a Start command carries it; a
// language pair holds every form a direction reads from it.
using MeetingLanguages = api::LanguagePair;

// The session parameters of one meeting direction: Speak interprets from the
// selection's speak source to its speak target, Listen the other way (or by
// its own pair for a split selection); the target code is put in the form the
// service expects, the source is copied.
providers::SessionParams direction_language_codes(providers::ProviderKind kind, api::MeetingDirection direction,
                                                  const MeetingLanguages& languages);

}  // namespace kelvra::engine
