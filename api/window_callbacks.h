#pragma once

#include "api/callback_slot.h"
#include "api/window_types.h"

namespace kelvra::api {

// The window's callback table: one slot per callback, named after it, in the
// window's declaration order. Every slot starts empty except
// `normalize_workspace_id`, whose default handler returns its text unchanged.
struct WindowCallbacks {
  WindowCallbacks();
  ~WindowCallbacks();

#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) CallbackSlot<result parameters> name;
#include "api/window_members.def"
};

}  // namespace kelvra::api
