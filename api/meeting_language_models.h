#pragma once

#include <cstdint>

#include "api/language_table.h"

namespace kelvra::api {

class MainWindow;

// Fills the window's language-bar models (Doubao, Gemini, OpenAI) or, for
// Qwen, does exactly what set_qwen_route_models does. UI thread. For
// Qwen the selection's codes must be on Qwen's source and target lists (the
// caller validates them); anything else is a programming error that ends the
// program. Afterwards exactly one of
// `four_chip_layout` (Qwen routes) and `language_list_mode` (language bar) is
// true.
void set_meeting_language_models(MainWindow& window, ProviderKind service, bool pair_rule,
                                 const LanguagePair& selection);

// Fills the window's Qwen four-route models.
void set_qwen_route_models(MainWindow& window, const LanguagePair& selection);

}  // namespace kelvra::api
