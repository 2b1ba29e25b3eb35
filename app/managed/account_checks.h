#pragma once

#include "app/account/account_state.h"

namespace kelvra::app::managed {

// The state's signed-in user is still `identity` (as signed_in_user would
// report it: a profile, no half-done sign-out). Call with the state held.
inline bool is_signed_in_as(const account::AccountState& state, const account::AccountIdentity& identity) {
  return state.profile && !state.sign_out_incomplete && state.session_generation == identity.generation &&
         state.profile->user.id == identity.user_id;
}

}  // namespace kelvra::app::managed
