/*
 * Turns a VoiceManagerNotice into the line of text shown to the user, in Chinese or English.
 * Stored texts are looked up by exact match, the typed failures have wording of their own, and an
 * HTTP failure adds its status and code. A text without a match falls back to a general sentence.
 * Nothing is kept between calls, so a stored notice can be rendered again after a language switch.
 */
#include "app/voices/voice_manager_notice.h"

#include <array>
#include <string_view>
#include <variant>

#include "api/runtime_text.h"

namespace kelvra::app::voices {

namespace {

// Merges the lambdas given to std::visit into one object, whose call operator is then picked by
// the type the notice holds.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Deduces the lambdas' types, which have no names that could be written out.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// Holds views of string literals, which live as long as the program; pick copies the chosen one
// into a string the caller owns.
struct TextPair {
  std::string_view chinese;
  std::string_view english;
};

std::string pick(const TextPair& pair, bool english) { return std::string(english ? pair.english : pair.chinese); }

// Used by both the fixed text table and worker_text, so a failed start reads the same whichever
// way it is reported.
constexpr TextPair start_failed = {"无法启动音色查询，请重试", "Could not start the voice query. Try again."};
constexpr TextPair missing_key = {"请先在翻译设置中配置这个服务的 API key。",
                                  "Configure this service's API key in translation settings first."};
constexpr TextPair unknown_fixed = {"返回的音色元数据无效，请重新查询状态。",
                                    "The returned voice metadata is invalid. Check its status again."};

// Fixed texts shown as they are in Chinese, with their English wording.
constexpr std::array<TextPair, 9> fixed_texts = {{
    {"音色设置保存失败，请重试", "Could not save voice settings. Try again."},
    start_failed,
    {"音色尚未就绪，请查询创建状态", "The voice is not ready. Check its creation status."},
    {"已保存的音色不可用，请重新选择", "The saved voice is unavailable. Select another voice."},
    {"请确认后付费音色的首次使用费用", "Confirm the first-use cost for this postpaid voice."},
    {"翻译中不能更改音色，请先停止翻译", "Stop translation before changing voices."},
    missing_key,
    {"音色的模型、地域或业务空间与当前配置不一致",
     "The voice model, region or workspace does not match your translation settings."},
    {"返回的音色元数据无效", "The returned voice metadata is invalid. Check its status again."},
}};

// The worker texts that mean the query never got going.
constexpr std::array<std::string_view, 3> start_failures = {
    "voice query worker stopped", "cannot initialize voice query runtime", "cannot initialize voice enrollment client"};

// The Chinese text is the lookup key, so changing a handler's constant without its row here turns
// the message into unknown_fixed. For example, 音色设置保存失败，请重试 comes back unchanged in Chinese and as
// "Could not save voice settings. Try again." in English.
std::string fixed_text(const std::string& text, bool english) {
  for (const TextPair& pair : fixed_texts) {
    if (pair.chinese == text) return english ? std::string(pair.english) : text;
  }
  return pick(unknown_fixed, english);
}

// A text from start_failures suggests another try; other worker texts are taken as a problem with
// the voice ID, key or workspace.
std::string worker_text(const std::string& text, bool english) {
  for (std::string_view known : start_failures) {
    if (known == text) return pick(start_failed, english);
  }
  return pick({"请检查音色 ID，以及翻译设置中的 API key 和业务空间。",
               "Check the voice ID, API key and workspace in translation settings."},
              english);
}

// Status 403 with code "1001" gives "HTTP 403, code 1001" as the argument for {0}; without a code
// it is just "HTTP 403".
std::string http_text(const VoiceManagerNotice::HttpFailure& failure, bool english) {
  std::string inner = "HTTP " + std::to_string(failure.status);
  if (failure.code) inner += ", code " + *failure.code;
  return api::phrase("音色查询失败（{0}）。", english, {inner});
}

}  // namespace

// There is no catch-all lambda, so a new kind of notice does not compile until it gets a branch
// here.
std::string voice_manager_notice_text(const VoiceManagerNotice& notice, bool english) {
  return std::visit(
      Overloaded{
          [](const VoiceManagerNotice::None&) { return std::string(); },
          [&](const VoiceManagerNotice::FixedText& fixed) { return fixed_text(fixed.text, english); },
          [&](const VoiceManagerNotice::WorkerFailure& worker) { return worker_text(worker.text, english); },
          [&](const VoiceManagerNotice::MissingKey&) { return pick(missing_key, english); },
          [&](const VoiceManagerNotice::NetworkFailure& network) {
            return network.timeout ? pick({"音色查询超时，请检查网络连接后重试。",
                                           "The voice query timed out. Check your connection and try again."},
                                          english)
                                   : pick({"无法连接音色服务，请检查网络连接。",
                                           "Could not connect to the voice service. Check your connection."},
                                          english);
          },
          [&](const VoiceManagerNotice::HttpFailure& http) { return http_text(http, english); },
          [&](const VoiceManagerNotice::InvalidMetadata&) {
            return pick({"音色服务返回的元数据无效，请重新查询状态。",
                         "The voice service returned invalid metadata. Check its status again."},
                        english);
          },
      },
      notice.value);
}

}  // namespace kelvra::app::voices
