/*
 * Connects the window's settings events to the handlers that carry them out. The service handlers
 * share one constant state, the account pages share the account window, and the language switch
 * has its own inputs. Callbacks that act on the window are wrapped by window_guarded and are
 * handed the window when they run.
 */
#include "app/controller/service_settings_callbacks.h"

#include <utility>

#include "app/controller/personal_key_handlers.h"
#include "app/managed/account_page_handlers.h"
#include "app/window/window_guarded.h"

namespace kelvra::app::controller {

void install_service_settings_callbacks(const std::shared_ptr<api::MainWindow>& window, ServiceChoiceState service,
                                        std::shared_ptr<managed::AccountWindow> account,
                                        InterfaceLanguageInputs language) {
  // Shared by the callbacks below, so it lives as long as one of them does. Const covers only the
  // struct: the records it points to still change under their own locks.
  auto state = std::make_shared<const ServiceChoiceState>(std::move(service));
  window->on_change_service(
      window::window_guarded(window, [state](api::MainWindow& w, int index) { change_service(w, *state, index); }));
  window->on_change_billing_mode(
      window::window_guarded(window, [state](api::MainWindow& w, bool managed) { change_billing_mode(w, *state, managed); }));
  window->on_save_personal_key(
      window::window_guarded(window, [state](api::MainWindow& w, int index, const std::string& key) {
        // The returned save state is dropped here, since the window shows it already.
        save_personal_key(w, *state, index, key);
      }));
  window->on_save_workspace_id(window::window_guarded(
      window, [state](api::MainWindow& w, const std::string& text) { save_workspace_id(w, *state, text); }));
  // Needs neither the window nor the state: the result depends on the text alone and goes straight
  // back to the caller, so there is no guard.
  window->on_normalize_workspace_id([](const std::string& text) { return normalize_workspace_id(text); });
  window->on_change_node_preference(window::window_guarded(
      window, [state](api::MainWindow& w, int preference) { change_node_preference(w, *state, preference); }));

  // `account` is dereferenced when the event comes, so it must not be null. Each callback keeps
  // its own shared pointer to it, and the recharge handler is given that pointer itself.
  window->on_open_api_key_guide(
      window::window_guarded(window, [account](api::MainWindow& w, int index) { open_api_key_guide(*account, w, index); }));
  window->on_reopen_recharge_page(
      window::window_guarded(window, [account](api::MainWindow& w) { reopen_recharge_page(account, w); }));
  window->on_open_usage_page(
      window::window_guarded(window, [account](api::MainWindow& w) { open_usage_page(*account, w); }));

  auto inputs = std::make_shared<const InterfaceLanguageInputs>(std::move(language));
  window->on_change_interface_language(window::window_guarded(
      window, [inputs](api::MainWindow& w, bool english) { change_interface_language(w, *inputs, english); }));
}

}  // namespace kelvra::app::controller
