#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "api/doubao_voice_records.h"
#include "api/main_window.h"
#include "api/ui_timers.h"
#include "app/session/guarded.h"
#include "app/store/shared_settings.h"
#include "app/voices/shown_voice_provider.h"
#include "app/voices/voice_handler_seams.h"
#include "app/voices/voice_manager_notice.h"
#include "base/channel.h"
#include "providers/provider_factory.h"

// The voice manager: the window's page of saved voices of one provider.
// Everything here runs on the UI thread. Lock order: settings, then the
// personal keys; the manager state is used around them.
namespace kelvra::app::voices {

// One reply of a voice query, stamped with the generation the query was
// started under.
struct VoiceQueryReply {
  std::uint64_t generation = 0;
  std::variant<VoiceManagerNotice, api::DoubaoVoiceStatus> result;
};

struct VoiceManagerState {
  // The window shows the manager: opened here, closed by the user
  // (voice_manager_closed).
  bool open = false;
  // The pending query's receiving end; empty while idle.
  std::optional<Receiver<VoiceQueryReply>> query;
  // Rises on every opening and leaving of the manager, so a reply for an
  // earlier opening is dropped.
  std::uint64_t generation = 0;
  VoiceManagerNotice notice;
  // Follows voice_query_confirm.
  bool confirm = false;
  // ui_english when the notice was last rendered.
  bool language_shown = false;
};

struct VoiceManagerContext {
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> personal_keys;
  VoiceHandlerSeams seams;
  // The provider the manager was last opened for; written only here.
  std::shared_ptr<ShownVoiceProvider> provider = std::make_shared<ShownVoiceProvider>();
  VoiceManagerState state;
};

// Stores the notice and shows it in the interface language.
void set_voice_manager_notice(VoiceManagerState& state, api::MainWindow& window, VoiceManagerNotice notice);

// Opens the manager fresh (ignored while translation runs) for the Doubao
// clones (`doubao`) or the Qwen ones, and shows that provider. The user
// closes it in the window.
void open_voice_manager(api::MainWindow& window, VoiceManagerContext& context, bool doubao);
// The user closed the manager: a reply still on its way is stale.
void voice_manager_closed(VoiceManagerContext& context);
// Clears the notice and rebuilds the rows; only while open and idle.
void query_voices(api::MainWindow& window, VoiceManagerContext& context);
// Makes the saved Qwen clone `voice_id` the translation voice; only while
// open and idle. Success sets voice_query_status 6.
void use_saved_voice(api::MainWindow& window, VoiceManagerContext& context, const std::string& voice_id);

// The 100 ms timer body: renders the notice again after a language switch
// and applies a reply of the current opening.
void voice_query_tick(api::MainWindow& window, VoiceManagerContext& context);

struct VoiceManagerHandlers {
  std::shared_ptr<VoiceManagerContext> context;
  std::unique_ptr<api::UiTimer> timer;  // 100 ms, runs voice_query_tick
};

// Shows the voice settings once, installs the manager's five callbacks
// (each does nothing off the UI thread or without the window) and starts
// the tick. The callbacks keep the context; the caller keeps the timer for
// the life of the window.
VoiceManagerHandlers install_voice_manager_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                    std::shared_ptr<store::SharedSettings> settings,
                                                    std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> personal_keys,
                                                    VoiceHandlerSeams seams, api::UiTimers& timers);

}  // namespace kelvra::app::voices
