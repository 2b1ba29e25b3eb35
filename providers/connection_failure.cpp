/*
 * Turns a low-level connection error into one of a few kinds, and a kind into the text the user
 * sees. Both the log name and the text come from one table, so they cannot drift apart. The lower
 * layer's detail goes to the log only, and the returned error carries the table's text.
 */
#include "providers/connection_failure.h"

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>

#include "base/log.h"
#include "base/redact.h"
#include "base/unicode_text.h"

namespace kelvra::providers {
namespace {

struct FailureRow {
  ConnectionFailure failure;
  std::string_view name;  // for the log
  std::string_view text;
};

// The first row also serves as the fallback of row_of, so its place matters. A new kind needs a
// row here, or it would be reported as dropped.
constexpr FailureRow rows[] = {
    {ConnectionFailure::Dropped, "dropped", "翻译服务连接已中断"},
    {ConnectionFailure::TimedOut, "timed_out", "连接翻译服务超时，请检查网络后重试"},
    {ConnectionFailure::ProxyTimedOut, "proxy_timed_out", "通过代理连接翻译服务超时，请检查代理设置后重试"},
    {ConnectionFailure::TooLarge, "too_large", "翻译服务发来的数据超出上限"},
    {ConnectionFailure::Unreachable, "unreachable", "无法连接翻译服务，请检查网络后重试"},
    {ConnectionFailure::ProxyFailed, "proxy_failed", "无法通过代理连接翻译服务，请检查代理设置后重试"},
    {ConnectionFailure::Broken, "broken", "翻译服务连接出错"},
};

const FailureRow& row_of(ConnectionFailure failure) {
  for (const FailureRow& row : rows) {
    if (row.failure == failure) return row;
  }
  return rows[0];
}

}  // namespace

std::string_view connection_failure_text(ConnectionFailure failure) { return row_of(failure).text; }

ConnectionFailure connection_failure_of(const boost::system::error_code& ec, ConnectionFailure otherwise) {
  namespace http = boost::beast::http;
  namespace websocket = boost::beast::websocket;
  // Beast's own stream timers and the system's TCP timeout report different codes for the same
  // cause.
  if (ec == boost::beast::error::timeout || ec == boost::asio::error::timed_out) return ConnectionFailure::TimedOut;
  if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow ||
      ec == http::error::body_limit || ec == http::error::header_limit || ec == http::error::buffer_overflow) {
    return ConnectionFailure::TooLarge;
  }
  // The code alone does not tell an opening from an open link or a proxy, so the caller names the
  // kind.
  return otherwise;
}

std::string reported_connection_failure(ConnectionFailure failure, std::string_view detail) {
  const FailureRow& row = row_of(failure);
  // Redaction comes before quoting, so it works on the detail as it was passed in.
  log::failure("KELVRA_CONNECTION failure={} detail={}", row.name, quoted_literal(redact_secrets(detail)));
  return std::string(row.text);
}

ProviderError connection_error(ConnectionFailure failure, std::string_view detail) {
  return ProviderError::network(reported_connection_failure(failure, detail));
}

}  // namespace kelvra::providers
