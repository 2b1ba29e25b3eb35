#pragma once

// The pre-session account check of a meeting direction, built into its
// connect: the account must still be the one the session was set up for,
// and may pay for it (managed: a usable price and funds for the reserve
// window; personal keys: a key for the service). It runs before any node
// discovery or relay connection.

#include <memory>

#include "app/account/account_service.h"
#include "app/managed/start_account_context.h"
#include "providers/translation_provider.h"

namespace kelvra::app::managed {

// Wraps `inner` for one direction. Fails with the text of
// signed_in_identity when nobody is signed in (inner and admission are
// dropped). Nothing is sent here.
Result<std::unique_ptr<providers::TranslationProvider>> session_access_context(
    const account::AccountService& service, std::unique_ptr<providers::TranslationProvider> inner, bool personal,
    providers::ProviderKind kind, bool key_present, std::shared_ptr<const StartAccountContext> admission);

// The check's verdict on a profile: "所选模型价格暂不可用", "请配置个人密钥"
// or "余额不足".
Status check_session_funds(const account::Profile& profile, bool personal, providers::ProviderKind kind,
                           bool key_present);

}  // namespace kelvra::app::managed
