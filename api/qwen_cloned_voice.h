#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/qwen_workspace.h"
#include "base/result.h"

namespace kelvra::api {

// Where a Qwen voice lives. Equal when region and workspace id are equal.
struct QwenVoiceScope {
  QwenRegion region = QwenRegion::Beijing;
  std::string workspace_id;  // empty: no workspace

  bool operator==(const QwenVoiceScope&) const = default;
};

// One cloned voice at the Qwen service, as saved in the settings.
struct QwenClonedVoice {
  std::string voice_id;
  std::string target_model;
  QwenVoiceScope scope;
  // Exactly as the service returned it; not parsed and not checked.
  std::optional<std::string> created_at;

  bool operator==(const QwenClonedVoice&) const = default;
};

// The fixed texts of the checks below; engine/failure_reason.cpp gives each
// its words for the window.
inline constexpr std::string_view qwen_workspace_rule_text = "invalid qwen voice workspace";
inline constexpr std::string_view qwen_clone_id_invalid_text = "invalid qwen cloned voice id";
inline constexpr std::string_view qwen_clone_model_mismatch_text = "qwen cloned voice model does not match";
inline constexpr std::string_view qwen_clone_scope_mismatch_text =
    "qwen cloned voice workspace or region does not match";

// An empty id (no workspace) or one that is_valid_qwen_workspace_id accepts.
// Error: InvalidInput "invalid qwen voice workspace".
Status validate_qwen_workspace_id(std::string_view workspace_id);

// Whether `voice` may be stored or used under `expected`. The first failing
// rule decides; each error is InvalidInput whose user text is the fixed text
// shown for it:
//   "invalid qwen voice workspace"  either workspace id breaks the rule
//   "invalid qwen cloned voice id"  not 1 to 256 bytes of A-Z a-z 0-9 - . _,
//                                   or a built-in voice name, or "default"
//   "qwen cloned voice model does not match"
//   "qwen cloned voice workspace or region does not match"
// Pure; any thread.
Status validate_qwen_clone(const QwenClonedVoice& voice, const QwenVoiceScope& expected);

}  // namespace kelvra::api
