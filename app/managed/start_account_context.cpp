#include "app/managed/start_account_context.h"

#include "app/account/account_queries.h"
#include "app/account/profile_fetch.h"
#include "app/managed/account_checks.h"
#include "app/managed/managed_texts.h"
#include "app/managed/node_discovery.h"
#include "base/log.h"

namespace kelvra::app::managed {
namespace {

bool within_start_window(const StartAccountContext& context) {
  const auto age = context.account.now() - context.created_at;
  return std::chrono::duration_cast<std::chrono::seconds>(age) < start_profile_window;
}

}  // namespace

std::optional<Result<account::Profile>> StartAccountContext::filled() const {
  std::lock_guard lock(mutex_);
  return start_profile_;
}

void StartAccountContext::fill(Result<account::Profile> outcome) const {
  std::lock_guard lock(mutex_);
  if (!start_profile_) start_profile_ = std::move(outcome);
}

Result<std::shared_ptr<const StartAccountContext>> begin_start_admission(const account::AccountService& service) {
  auto identity = account::signed_in_identity(service);
  if (!identity) return fail(std::move(identity.error()));
  const bool current = service.with_state([&](account::AccountState& state) {
    if (!is_signed_in_as(state, *identity)) return false;
    state.nodes.managed_run.reset();
    return true;
  });
  if (!current) return fail(ErrorKind::Refused, texts::account_state_changed);
  return std::shared_ptr<const StartAccountContext>(
      std::make_shared<StartAccountContext>(service, std::move(*identity), service.now()));
}

boost::asio::awaitable<Result<account::Profile>> read_start_profile(std::shared_ptr<const StartAccountContext> context) {
  if (!within_start_window(*context)) co_return co_await account::fetch_recent_profile(context->account);
  if (auto outcome = context->filled()) co_return std::move(*outcome);
  auto permit = co_await context->fill_lock.acquire();
  if (auto outcome = context->filled()) co_return std::move(*outcome);
  auto outcome = co_await account::fetch_recent_profile(context->account);
  context->fill(outcome);
  co_return outcome;
}

boost::asio::awaitable<Status> run_start_prefetch(std::shared_ptr<const StartAccountContext> context, bool discover_node,
                                                  providers::ProviderKind provider) {
  const auto started = std::chrono::steady_clock::now();
  if (auto same = account::ensure_same_account(context->account, context->identity); !same) {
    co_return fail(std::move(same.error()));
  }
  if (auto profile = co_await read_start_profile(context); !profile) co_return fail(std::move(profile.error()));
  if (auto same = account::ensure_same_account(context->account, context->identity); !same) {
    co_return fail(std::move(same.error()));
  }
  if (discover_node) co_await prepare_start_node(context->account, provider);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  log::failure("KELVRA_START phase=prefetch elapsed_ms={}",
               std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  co_return Status{};
}

boost::asio::awaitable<void> prepare_start_node(account::AccountService service, providers::ProviderKind provider) {
  auto identity = account::signed_in_identity(service);
  if (!identity) co_return;
  auto run = make_managed_run(*identity, "meeting", store::NodePreference::Auto, provider);
  auto node = co_await discover_translation_node(service, *run);
  if (!account::ensure_same_account(service, *identity)) co_return;
  const auto now = service.now();
  service.with_state([&](account::AccountState& state) {
    if (!is_signed_in_as(state, *identity)) return;
    if (node) {
      state.nodes.node_in_use = account::NodeInUse{identity->user_id, *node, now, "meeting", identity->generation, provider};
    } else {
      state.nodes.node_in_use.reset();
    }
  });
}

}  // namespace kelvra::app::managed
