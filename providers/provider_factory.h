#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/doubao_voice_records.h"
#include "api/qwen_cloned_voice.h"
#include "api/qwen_workspace.h"
#include "base/environment.h"
#include "providers/connection_settings.h"
#include "providers/managed_relay.h"
#include "providers/provider_kind.h"
#include "providers/translation_provider.h"

namespace kelvra::providers {

// The personal keys, whatever their source.
struct EnvProviderKeys {
  std::optional<std::string> doubao;
  std::optional<std::string> gemini;
  std::optional<std::string> openai;
  std::optional<std::string> qwen;
  std::optional<std::string> qwen_workspace_id;

  bool operator==(const EnvProviderKeys&) const = default;
};

// Per-session settings copied into the provider object.
struct ProviderOptions {
  std::optional<std::string> doubao_voice;
  std::optional<api::DoubaoClonedVoice> doubao_clone;
  std::optional<std::string> qwen_voice;
  std::optional<api::QwenClonedVoice> qwen_clone;
  std::optional<api::QwenRegion> qwen_region;
  bool qwen_realtime_clone = false;
  // A complete WebSocket URL in place of the service's default endpoint.
  std::optional<std::string> endpoint_override;
  // When present the session goes through the managed relay.
  std::optional<ManagedRelay> relay;
};

// The provider of `kind`, built from copies of the keys and options. Never fails: a missing
// key surfaces as MissingKey from connect(). `settings` is for tests.
std::unique_ptr<TranslationProvider> create_provider(ProviderKind kind, const EnvProviderKeys& keys,
                                                     const ProviderOptions& options,
                                                     const ConnectionSettings& settings = {});

// The personal keys given in the environment. For each key the KELVRA_
// variable, then the older name; an unset, empty or non-UTF-8 value counts
// as absent; values are not trimmed. A workspace id is stored normalised
// when it can be, else as read.
EnvProviderKeys load_env_provider_keys(const Environment& environment = Environment::system());

}  // namespace kelvra::providers
