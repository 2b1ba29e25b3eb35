/*
 * Builds the provider object for a service and reads the personal keys from the environment. Each
 * provider is made from its own key and the shared endpoint override, then given its voice and
 * relay options through setters before it is returned as the common base type. Nothing is
 * validated here beyond the environment values being non-empty UTF-8.
 */
#include "providers/provider_factory.h"

#include <initializer_list>
#include <string_view>

#include "base/unicode.h"
#include "providers/doubao/doubao_provider.h"
#include "providers/gemini/gemini_provider.h"
#include "providers/openai/openai_provider.h"
#include "providers/qwen/qwen_provider.h"

namespace kelvra::providers {
namespace {

// The order of `names` is the precedence. An unusable value does not stop the search: with
// KELVRA_GEMINI_API_KEY set but empty, GEMINI_TRANSLATE_API_KEY is still tried. A value of spaces
// does count as present here; has_personal_key is what rejects it.
std::optional<std::string> first_present(const Environment& environment, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    auto value = environment.get(name);
    if (value && !value->empty() && is_valid_utf8(*value)) return value;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<TranslationProvider> create_provider(ProviderKind kind, const EnvProviderKeys& keys,
                                                     const ProviderOptions& options,
                                                     const ConnectionSettings& settings) {
  switch (kind) {
    case ProviderKind::GeminiLiveTranslate: {
      auto gemini = new_gemini_provider(keys.gemini, options.endpoint_override, settings);
      gemini->set_relay(options.relay);
      return gemini;
    }
    case ProviderKind::OpenAiTranslate: {
      auto openai = new_openai_provider(keys.openai, options.endpoint_override, settings);
      openai->set_relay(options.relay);
      return openai;
    }
    case ProviderKind::QwenLiveTranslate: {
      auto qwen = new_qwen_provider(keys.qwen, keys.qwen_workspace_id, options.qwen_region, options.qwen_voice,
                                    options.endpoint_override, settings);
      qwen->set_saved_clone(options.qwen_clone);
      qwen->set_realtime_clone(options.qwen_realtime_clone);
      qwen->set_relay(options.relay);
      return qwen;
    }
    // Leaves the switch for the code below, which also serves a value outside the enumerators, so
    // the caller gets a provider for any `kind`.
    case ProviderKind::DoubaoAst: break;
  }
  auto doubao = new_doubao_provider(keys.doubao, options.endpoint_override, settings);
  doubao->set_fixed_voice(options.doubao_voice);
  doubao->set_cloned_voice(options.doubao_clone);
  doubao->set_relay(options.relay);
  return doubao;
}

EnvProviderKeys load_env_provider_keys(const Environment& environment) {
  EnvProviderKeys keys;
  keys.doubao = first_present(environment, {"KELVRA_DOUBAO_API_KEY", "DOUBAO_TRANSLATE_API_KEY"});
  keys.gemini = first_present(environment, {"KELVRA_GEMINI_API_KEY", "GEMINI_TRANSLATE_API_KEY"});
  keys.openai = first_present(environment, {"KELVRA_OPENAI_API_KEY"});
  keys.qwen = first_present(environment, {"KELVRA_DASHSCOPE_API_KEY", "QIANWEN_TRANSLATE_API_KEY"});
  if (auto workspace = first_present(environment, {"KELVRA_QWEN_WORKSPACE_ID"})) {
    // An id that cannot be normalised is kept, not dropped: qwen_endpoint_url refuses an invalid
    // id with an error, but takes an absent one to mean a host without a workspace.
    keys.qwen_workspace_id = api::normalize_qwen_workspace_id(*workspace).value_or(*workspace);
  }
  return keys;
}

}  // namespace kelvra::providers
