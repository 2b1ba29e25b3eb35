#include "app/managed/start_prefetch_worker.h"

#include <utility>

#include "app/window/ui_worker.h"

namespace kelvra::app::managed {

void start_prefetch_worker(std::shared_ptr<api::UiDispatcher> dispatcher, api::MainWindowWeak window,
                           std::shared_ptr<const StartAccountContext> context, bool discover_node,
                           providers::ProviderKind provider) {
  auto task = [context = std::move(context), discover_node, provider]() -> boost::asio::awaitable<Status> {
    co_return co_await run_start_prefetch(context, discover_node, provider);
  };
  window::run_ui_worker(std::move(dispatcher), std::move(window), std::move(task), [](api::MainWindow&, Status) {});
}

}  // namespace kelvra::app::managed
