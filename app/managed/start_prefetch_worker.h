#pragma once

// The start prefetch of one start click on a worker thread of its own.
// Its outcome reaches the UI thread and is dropped there: what counts is
// what it leaves behind (the start's profile, the account snapshot, the
// node caches).

#include <memory>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "app/managed/start_account_context.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {

void start_prefetch_worker(std::shared_ptr<api::UiDispatcher> dispatcher, api::MainWindowWeak window,
                           std::shared_ptr<const StartAccountContext> context, bool discover_node,
                           providers::ProviderKind provider);

}  // namespace kelvra::app::managed
