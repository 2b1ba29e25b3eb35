#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/any_io_executor.hpp>

#include "app/session/direction_stop.h"
#include "app/session/session_reports.h"
#include "app/session/start_admission.h"
#include "app/store/settings.h"
#include "audio/speak_monitor.h"
#include "base/result.h"
#include "providers/provider_factory.h"
#include "providers/provider_kind.h"
#include "providers/translation_provider.h"

namespace kelvra::app::session {

// What a meeting start needs of the account service. The session loop holds
// one when the service address was resolved at start-up (none otherwise)
// and calls it only on the session thread. Error texts (user_text) are shown
// to the user; the loop redacts them except the relay address's.
class SessionAccess {
 public:
  virtual ~SessionAccess() = default;

  // The stored access token while it has not expired.
  virtual std::optional<std::string> cached_access_token() = 0;

  // The managed relay's WebSocket address for "doubao", "gemini", "openai"
  // or "qwen".
  virtual Result<std::string> managed_relay_url(std::string_view relay_name) = 0;

  // The provider of a managed session; `options` already carry the relay.
  virtual Result<std::unique_ptr<providers::TranslationProvider>> managed_translation_config(
      providers::ProviderKind kind, const providers::EnvProviderKeys& keys, const providers::ProviderOptions& options,
      store::NodePreference translation_node) = 0;

  // Wraps `provider` so that its connect first runs the account's
  // pre-session check; an error when no account is signed in. `admission`
  // is the start preparation's record as the Start carried it (may be null).
  virtual Result<std::unique_ptr<providers::TranslationProvider>> session_access_context(
      std::unique_ptr<providers::TranslationProvider> provider, bool personal, providers::ProviderKind kind,
      bool personal_key_present, std::shared_ptr<const StartAdmission> admission) = 0;

  // Spawns, detached on `executor` (the session thread's runtime), the task
  // that refreshes the account while the direction started under
  // `generation` runs. It ends once `stop` is requested or the counter moves
  // on; when a refresh fails it may request `stop` itself and report
  // stop_on_access_failure through `reports`.
  virtual void spawn_account_refresh(boost::asio::any_io_executor executor, bool personal,
                                     std::shared_ptr<const audio::GenerationCounter> counter,
                                     std::uint64_t generation, DirectionStop stop,
                                     std::shared_ptr<SessionReports> reports) = 0;
};

}  // namespace kelvra::app::session
