/*
 * Turns stored venue settings into short display strings: "auto" becomes a fixed phrase, a code
 * the language table lists becomes its native name, and an unlisted code comes back unchanged.
 */
#include "app/venue/venue_labels.h"

#include "api/language_table.h"
#include "app/venue/venue_settings.h"
#include "providers/provider_kind.h"

namespace kelvra::app::venue {

std::string venue_language_label(const std::string& code, bool english) {
  // The table's row for "自动识别" reads "Detect automatically".
  if (code == "auto") return english ? "Auto detect" : "自动识别";
  if (const api::LanguageInfo* language = api::find_language(code)) return std::string(language->native_name);
  return code;
}

std::string venue_model_label(const store::VenueSettings& venue) {
  return std::string(providers::provider_model_id(venue_output_provider_kind(venue)));
}

}  // namespace kelvra::app::venue
