/*
 * Turns a relayed session's identity into upgrade headers, and a closed or refused connection into
 * the text the user reads. Closes and refusals have separate tables because one code can need
 * different words: INSUFFICIENT_BALANCE says after a close that translation has stopped, but on a
 * refusal only asks for a top-up. A code without a row falls back to a text with the close or HTTP
 * number.
 */
#include "providers/managed_relay.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

#include "providers/connection_failure.h"
#include "providers/service_json.h"

namespace kelvra::providers {
namespace {

struct CodeText {
  std::string_view code;
  std::string_view text;
};

// Looked up by the close frame's reason, which must equal a code exactly, case included.
constexpr std::array close_texts = {
    CodeText{"UNAUTHORIZED", "登录或使用授权已失效，请重新登录后重试"},
    CodeText{"SESSION_REVOKED", "登录或使用授权已失效，请重新登录后重试"},
    CodeText{"NODE_OWNER_FENCED", "翻译节点已停止服务，请重新开始翻译"},
    CodeText{"NODE_LEASE_EXPIRED", "翻译节点已停止服务，请重新开始翻译"},
    CodeText{"USAGE_OWNER_MISMATCH", "翻译节点已停止服务，请重新开始翻译"},
    CodeText{"DATABASE_TRANSIENT", "计费服务暂不可用，翻译连接已中断，请稍后重试"},
    CodeText{"BILLING_UNAVAILABLE", "计费服务暂不可用，翻译连接已中断，请稍后重试"},
    CodeText{"INSUFFICIENT_BALANCE", "余额不足，翻译已停止，请充值后重试"},
    CodeText{"USAGE_JOURNAL_FAILED", "计费服务异常，翻译已停止，请稍后重试"},
    CodeText{"RECONCILIATION_FAILED", "计费服务异常，翻译已停止，请稍后重试"},
};

// Looked up by the "code" member of a refusal's JSON body.
constexpr std::array refusal_texts = {
    CodeText{"UNAUTHORIZED", "登录已失效，请重新登录"},
    CodeText{"SESSION_REVOKED", "登录已失效，请重新登录"},
    CodeText{"NODE_CAPACITY", "所选翻译节点暂不可用，请稍后重试或选择其他节点"},
    CodeText{"NODE_DRAINING", "所选翻译节点暂不可用，请稍后重试或选择其他节点"},
    CodeText{"NODE_NOT_READY", "所选翻译节点暂不可用，请稍后重试或选择其他节点"},
    CodeText{"NODE_NOT_ENABLED", "此账号尚未开放上海节点，请选择自动或新加坡"},
    CodeText{"INSUFFICIENT_BALANCE", "余额不足，请充值后重试"},
    CodeText{"SESSION_RUN_CONFLICT", "上一场翻译仍在结算，请稍后重新开始"},
    CodeText{"SESSION_NODE_CONFLICT", "上一场翻译仍在结算，请稍后重新开始"},
};

// In bytes, inclusive: a body of 8,192 is still parsed, one of 8,193 is treated as having no code.
constexpr std::size_t max_refusal_body = 8'192;

// The returned view points at a string literal in the table, so it stays valid after the call.
std::optional<std::string_view> find_text(const auto& table, std::string_view code) {
  for (const auto& row : table) {
    if (row.code == code) return row.text;
  }
  return std::nullopt;
}

// Nothing for a body that is missing, empty, too long, not a JSON object, or without a string
// "code"; the caller then reports the HTTP status instead.
std::optional<std::string> refusal_code(const std::optional<std::string>& body) {
  if (!body || body->empty() || body->size() > max_refusal_body) return std::nullopt;
  auto document = parse_service_json(*body);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  auto code = document.find("code");
  if (code == document.end() || !code->is_string()) return std::nullopt;
  return code->get<std::string>();
}

}  // namespace

HeaderList relay_request_headers(const ManagedRelay& relay) {
  HeaderList headers;
  headers.emplace_back("Authorization", "Bearer " + relay.access_token);
  headers.emplace_back("X-Kelvra-Direction",
                       relay.direction == api::MeetingDirection::Speak ? "speak" : "listen");
  headers.emplace_back("X-Kelvra-Mode", relay.mode);
  if (relay.session_run) headers.emplace_back("X-Kelvra-Session-Run", *relay.session_run);
  return headers;
}

std::string relay_close_text(const std::optional<CloseFrame>& frame) {
  if (!frame) return std::string(connection_failure_text(ConnectionFailure::Dropped));
  // The peer's reason is only a lookup key and is never shown: code 1011 with an unlisted or empty
  // reason gives the text below with 1011 in it.
  if (auto text = find_text(close_texts, frame->reason)) return std::string(*text);
  return "翻译服务连接已关闭（代码 " + std::to_string(frame->code) + "）";
}

ProviderError relay_refusal_error(const HandshakeFailure& failure, bool managed_relay) {
  // Must come first, since both fallback texts below read the status.
  if (!failure.http_status) return ProviderError::network(failure.description);
  if (!managed_relay) {
    return ProviderError::network("翻译服务拒绝连接（HTTP " + std::to_string(*failure.http_status) + "）");
  }
  // A listed code gives a Protocol error, anything else a Network one. Status 402 with
  // {"code":"INSUFFICIENT_BALANCE"} gives the top-up text; 402 with an unlisted code gives the
  // "HTTP 402" text.
  if (auto code = refusal_code(failure.body)) {
    if (auto text = find_text(refusal_texts, *code)) return ProviderError::protocol(std::string(*text));
  }
  return ProviderError::network("翻译节点拒绝连接（HTTP " + std::to_string(*failure.http_status) + "）");
}

}  // namespace kelvra::providers
