/*
 * Reads an access mode by comparing a JSON string with each mode's stored name; on failure the
 * output keeps its previous value.
 */
#include "app/store/access_mode_json.h"

namespace kelvra::app::store {

Status read_json(const formats::JsonValue& value, const formats::JsonReadContext& context, AccessMode& out) {
  for (AccessMode mode : {AccessMode::Managed, AccessMode::PersonalKey}) {
    if (value.kind == formats::JsonValue::Kind::String && value.text == access_mode_name(mode)) {
      out = mode;
      return {};
    }
  }
  return fail(context.error(value, "expected \"managed\" or \"personal_key\""));
}

}  // namespace kelvra::app::store
