#pragma once

#include "app/formats/json_fields.h"
#include "app/store/settings.h"

namespace kelvra::app::store {

// The access mode in a JSON record, by its stored name.
Status read_json(const formats::JsonValue& value, const formats::JsonReadContext& context, AccessMode& out);

}  // namespace kelvra::app::store
