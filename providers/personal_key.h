#pragma once

#include "providers/provider_factory.h"
#include "providers/provider_kind.h"

namespace kelvra::providers {

// Whether `keys` holds a key for `kind` with more than white space in it: a
// key of spaces or line breaks is a pasting slip, not a key.
bool has_personal_key(const EnvProviderKeys& keys, ProviderKind kind);

}  // namespace kelvra::providers
