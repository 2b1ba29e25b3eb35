/*
 * Prepares a start at the click: opens an admission, shares it with the session commands and hands
 * it to the prefetch worker.
 */
#include "app/meeting/start_admission.h"

#include "app/managed/account_card.h"
#include "app/managed/start_account_context.h"
#include "app/managed/start_prefetch_worker.h"
#include "app/session/session_commands.h"
#include "base/log.h"

namespace kelvra::app::meeting {

void prepare_meeting_start(const managed::AccountWindow& account, const devices::AudioRouteState& routes,
                           store::NodePreference node, session::StartMark& mark) {
  log::failure("KELVRA_START phase=click mark_ms={}", mark.elapsed_ms());
  // Returns without touching the admission already set, unlike the cases below, which clear it.
  if (account.venue_running() || routes.audio_held()) return;
  if (!account.service || !account.shown->signed_in) {
    session::set_start_admission(account.commands, nullptr);
    return;
  }
  auto admission = managed::begin_start_admission(*account.service);
  if (!admission) {
    session::set_start_admission(account.commands, nullptr);
    return;
  }
  // Must precede the worker call, which moves the admission away.
  set_start_admission(account.commands, *admission);
  const auto service = managed::meeting_service(account);
  // Node discovery needs both managed access and the Auto preference; a fixed node skips it.
  const bool discover_node = managed::managed_access(account) && node == store::NodePreference::Auto;
  managed::start_prefetch_worker(account.dispatcher, account.window, std::move(*admission), discover_node, service);
}

}  // namespace kelvra::app::meeting
