/*
 * Picks the one key that belongs to the service and tests whether anything is left after trimming.
 * The key is only looked at, so whoever uses it later still gets it untrimmed.
 */
#include "providers/personal_key.h"

#include "base/unicode.h"

namespace kelvra::providers {
namespace {

bool present(const std::optional<std::string>& key) { return key && !trim_unicode_white_space(*key).empty(); }

}  // namespace

bool has_personal_key(const EnvProviderKeys& keys, ProviderKind kind) {
  switch (kind) {
    case ProviderKind::DoubaoAst: return present(keys.doubao);
    case ProviderKind::GeminiLiveTranslate: return present(keys.gemini);
    case ProviderKind::OpenAiTranslate: return present(keys.openai);
    case ProviderKind::QwenLiveTranslate: return present(keys.qwen);
  }
  return false;
}

}  // namespace kelvra::providers
