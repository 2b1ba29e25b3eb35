/*
 * Installs the pass-through workspace id handler while the callback table is being constructed.
 */
#include "api/window_callbacks.h"

namespace kelvra::api {

WindowCallbacks::WindowCallbacks() {
  normalize_workspace_id.install([](Text text) { return text; });
}

WindowCallbacks::~WindowCallbacks() = default;

}  // namespace kelvra::api
