/*
 * Builds a provider session's parameters from the language selection, recoding only the target for
 * the service.
 */
#include "engine/direction_language_codes.h"

#include <string>

namespace kelvra::engine {

providers::SessionParams direction_language_codes(providers::ProviderKind kind, api::MeetingDirection direction,
                                                  const MeetingLanguages& languages) {
  const bool speak = direction == api::MeetingDirection::Speak;
  const std::string_view source = speak ? languages.speak_source() : languages.listen_from();
  const std::string_view target = speak ? languages.speak_target() : languages.listen_to();
  providers::SessionParams params;
  // The parameters get strings of their own, so they stay valid after `languages` is gone.
  params.target_language = std::string(api::provider_language_code(kind, target));
  params.source_language = std::string(source);
  params.bilingual = false;
  params.provider_kind = kind;
  return params;
}

}  // namespace kelvra::engine
