/*
 * Checks a saved cloned voice against the scope it is to be used in, and returns at the first rule
 * that fails. The scopes are compared last, when both workspace ids are known to be well formed or
 * empty.
 */
#include "api/qwen_cloned_voice.h"

#include <algorithm>

#include "api/qwen_voices.h"

namespace kelvra::api {
namespace {

bool is_voice_id_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

bool is_clone_voice_id(std::string_view id) {
  if (id.empty() || id.size() > 256) return false;
  if (!std::all_of(id.begin(), id.end(), is_voice_id_byte)) return false;
  // Built-in names and "default" can consist of allowed bytes, so the tests above let them through
  // and they must be excluded by name.
  return !is_builtin_qwen_voice(id) && id != qwen_realtime_clone_voice;
}

}  // namespace

Status validate_qwen_workspace_id(std::string_view workspace_id) {
  // Empty has to be let through here, because is_valid_qwen_workspace_id refuses it.
  if (workspace_id.empty() || is_valid_qwen_workspace_id(workspace_id)) return {};
  return fail(ErrorKind::InvalidInput, std::string(qwen_workspace_rule_text));
}

Status validate_qwen_clone(const QwenClonedVoice& voice, const QwenVoiceScope& expected) {
  if (auto checked = validate_qwen_workspace_id(voice.scope.workspace_id); !checked) return checked;
  if (auto checked = validate_qwen_workspace_id(expected.workspace_id); !checked) return checked;
  if (!is_clone_voice_id(voice.voice_id)) return fail(ErrorKind::InvalidInput, std::string(qwen_clone_id_invalid_text));
  if (voice.target_model != qwen_live_translate_model) {
    return fail(ErrorKind::InvalidInput, std::string(qwen_clone_model_mismatch_text));
  }
  if (voice.scope != expected) {
    return fail(ErrorKind::InvalidInput, std::string(qwen_clone_scope_mismatch_text));
  }
  return {};
}

}  // namespace kelvra::api
