/*
 * Checks how relay settings become request headers, and how a close frame or a refused handshake
 * becomes the text a user sees. The header test changes one relay in place, while the other two
 * run tables of input and expected result. The OpenAI session tests expect the same wording when a
 * server closes or refuses, so a changed text has to change there as well.
 */
#include "providers/managed_relay.h"

#include <gtest/gtest.h>

namespace kelvra::providers {
namespace {

TEST(RelayHeaders, SessionRunIsLastAndOptional) {
  ManagedRelay relay{"wss://node/v1/proxy/qwen/realtime", "tok", std::nullopt, "managed",
                     api::MeetingDirection::Listen};
  HeaderList expected = {{"Authorization", "Bearer tok"},
                         {"X-Kelvra-Direction", "listen"},
                         {"X-Kelvra-Mode", "managed"}};
  EXPECT_EQ(relay_request_headers(relay), expected);

  // Both changes reuse the earlier list: the direction alters the entry at index 1 where it
  // stands, and the run id adds a fourth entry. Comparing whole lists makes the header order part
  // of the contract.
  relay.session_run = "run-1";
  relay.direction = api::MeetingDirection::Speak;
  expected[1].second = "speak";
  expected.emplace_back("X-Kelvra-Session-Run", "run-1");
  EXPECT_EQ(relay_request_headers(relay), expected);
}

TEST(RelayCloseText, ReasonsAreMatchedExactly) {
  struct Row {
    std::optional<CloseFrame> frame;
    const char* expected;
  };
  // Code 4001 covers several causes, so the reason picks the text, and its case matters:
  // UNAUTHORIZED has its own message, while unauthorized falls back to the generic one with the
  // number.
  const Row rows[] = {
      {std::nullopt, "翻译服务连接已中断"},
      {CloseFrame{4001, "UNAUTHORIZED"}, "登录或使用授权已失效，请重新登录后重试"},
      {CloseFrame{4001, "SESSION_REVOKED"}, "登录或使用授权已失效，请重新登录后重试"},
      {CloseFrame{4001, "NODE_LEASE_EXPIRED"}, "翻译节点已停止服务，请重新开始翻译"},
      {CloseFrame{4001, "BILLING_UNAVAILABLE"}, "计费服务暂不可用，翻译连接已中断，请稍后重试"},
      {CloseFrame{4001, "INSUFFICIENT_BALANCE"}, "余额不足，翻译已停止，请充值后重试"},
      {CloseFrame{4001, "RECONCILIATION_FAILED"}, "计费服务异常，翻译已停止，请稍后重试"},
      {CloseFrame{4001, "unauthorized"}, "翻译服务连接已关闭（代码 4001）"},
      {CloseFrame{4001, "x"}, "翻译服务连接已关闭（代码 4001）"},
      {CloseFrame{1000, ""}, "翻译服务连接已关闭（代码 1000）"},
  };
  for (const auto& row : rows) EXPECT_EQ(relay_close_text(row.frame), row.expected);
}

TEST(RelayRefusal, BodyCodesMapOnlyForTheRelay) {
  const std::string draining = R"({"code":"NODE_DRAINING"})";
  struct Row {
    const char* name;
    HandshakeFailure failure;
    bool relay;
    ProviderError expected;
  };
  // Listed codes give protocol errors, and the HTTP fallbacks give network errors. The oversized
  // row pads a valid body with 8,200 spaces and the nested one adds 64 arrays beside a valid code,
  // so both would map like "known code" if size and depth had no limit. With no HTTP status, the
  // failure's own message passes through.
  const Row rows[] = {
      {"known code", {"declined", 403, draining}, true,
       ProviderError::protocol("所选翻译节点暂不可用，请稍后重试或选择其他节点")},
      {"balance", {"declined", 402, R"({"code":"INSUFFICIENT_BALANCE","x":1})"}, true,
       ProviderError::protocol("余额不足，请充值后重试")},
      {"not enabled", {"declined", 403, R"({"code":"NODE_NOT_ENABLED"})"}, true,
       ProviderError::protocol("此账号尚未开放上海节点，请选择自动或新加坡")},
      {"conflict", {"declined", 409, R"({"code":"SESSION_NODE_CONFLICT"})"}, true,
       ProviderError::protocol("上一场翻译仍在结算，请稍后重新开始")},
      {"oversized body", {"declined", 403, draining + std::string(8'200, ' ')}, true,
       ProviderError::network("翻译节点拒绝连接（HTTP 403）")},
      {"nested too deep", {"declined", 403, R"({"code":"NODE_DRAINING","x":)" + std::string(64, '[') + std::string(64, ']') + "}"},
       true, ProviderError::network("翻译节点拒绝连接（HTTP 403）")},
      {"numeric code", {"declined", 401, R"({"code":401})"}, true,
       ProviderError::network("翻译节点拒绝连接（HTTP 401）")},
      {"not json", {"declined", 502, "<html>"}, true, ProviderError::network("翻译节点拒绝连接（HTTP 502）")},
      {"no body", {"declined", 503, std::nullopt}, true, ProviderError::network("翻译节点拒绝连接（HTTP 503）")},
      {"unlisted code", {"declined", 400, R"({"code":"OTHER"})"}, true,
       ProviderError::network("翻译节点拒绝连接（HTTP 400）")},
      {"not the relay", {"upgrade declined", 403, draining}, false, ProviderError::network("翻译服务拒绝连接（HTTP 403）")},
      {"no HTTP answer", {"connection refused", std::nullopt, std::nullopt}, true,
       ProviderError::network("connection refused")},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(relay_refusal_error(row.failure, row.relay), row.expected) << row.name;
  }
}

}  // namespace
}  // namespace kelvra::providers
