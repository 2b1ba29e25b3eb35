#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "api/main_window.h"
#include "api/provider_kind.h"
#include "app/account/account_snapshot.h"
#include "app/account/shown_account.h"
#include "app/devices/audio_route_state.h"
#include "app/session/guarded.h"
#include "app/session/meeting_actions.h"
#include "app/session/session_commands.h"
#include "app/session/shown_workspace.h"
#include "app/session/shown_page.h"
#include "app/session/venue_activity.h"
#include "app/store/credentials.h"
#include "app/store/shared_settings.h"
#include "base/result.h"
#include "providers/provider_factory.h"

namespace kelvra::app::controller {

// Whether the credential store may be written, and why not.
enum class StoredKeysAccess {
  Readable,
  Unreadable,      // the store could not be read at start: nothing is ever written over it
  KeyringWaiting,  // not read yet: the keyring is being asked for the user key
  KeyringLocked,   // not read yet: the keyring that holds the user key is locked
};

// The personal keys as written to the credential store, behind their own
// lock. `access` is for the UI thread.
struct StoredCredentials {
  std::mutex mutex;
  store::Credentials credentials;
  std::function<Status(const store::Credentials&)> save;
  StoredKeysAccess access = StoredKeysAccess::Readable;
};

// What the service, billing and key handlers share with the session loop
// and the rest of the window. UI thread only; each record is changed under
// its own lock because the session loop and workers read them.
struct ServiceChoiceState {
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<session::Guarded<api::ProviderKind>> selected_service;  // the service new sessions use
  std::shared_ptr<session::Guarded<bool>> personal_key_mode;
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> active_keys;  // a key whose save failed stays here
  std::shared_ptr<StoredCredentials> stored_credentials;
  session::MeetingActions meeting;
  session::SessionCommands session_commands;
  account::AccountSnapshot account_snapshot;
  std::function<bool()> venue_running = [] { return false; };
  // The venue's service and the page the window shows, for the price lines.
  std::shared_ptr<const session::VenueActivity> venue_activity = std::make_shared<session::VenueActivity>();
  std::shared_ptr<const session::ShownPage> page = std::make_shared<session::ShownPage>();
  // The account card's facts, written where the card is shown.
  std::shared_ptr<account::ShownAccount> shown_account = std::make_shared<account::ShownAccount>();
  // The workspace as the window shows it, written by save_workspace_id.
  std::shared_ptr<session::ShownWorkspace> workspace = std::make_shared<session::ShownWorkspace>();
  // The pickers' state, whose inputs the card's meeting estimate follows.
  std::shared_ptr<const devices::AudioRouteState> routes = std::make_shared<devices::AudioRouteState>();
};

// The meeting service: only Doubao and Qwen, only for a signed-in account,
// never while a session runs. Accepting it stops both directions.
void change_service(api::MainWindow& window, const ServiceChoiceState& state, int index);

// Managed service (true) or personal keys; the settings change only when
// saved.
void change_billing_mode(api::MainWindow& window, const ServiceChoiceState& state, bool managed);

// Auto, Shanghai or Singapore; a failed save puts the old node back.
void change_node_preference(api::MainWindow& window, const ServiceChoiceState& state, int preference);

// Stores the Qwen workspace ID; empty text clears it.
void save_workspace_id(api::MainWindow& window, const ServiceChoiceState& state, const std::string& text);

// The normalised workspace ID, or "" when the text is none.
std::string normalize_workspace_id(const std::string& text);

// Shows the account card for the current access mode and `service`.
void refresh_account_view(api::MainWindow& window, const ServiceChoiceState& state, api::ProviderKind service);

}  // namespace kelvra::app::controller
