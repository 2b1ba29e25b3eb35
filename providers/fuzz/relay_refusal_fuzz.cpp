// What the relay says when it refuses a session: the body of a refused
// upgrade, or the reason of a close frame. The first byte picks which (bit
// 0: a close frame; bit 1: the relay, not another service; bit 2: the
// refusal has no body), the next two are the status or close code, the rest
// is the body or the reason. The text the window shows never carries the
// peer's bytes: it is the status's or the code's text, or else a table's,
// which no status or code changes and which holds none of those bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/check.h"
#include "base/unicode.h"
#include "providers/managed_relay.h"

namespace {

void check_shown(const std::string& text, const std::string& without_peer_bytes, const std::string& other_number,
                 std::string_view peer_bytes) {
  KELVRA_CHECK(kelvra::is_valid_utf8(text), "a shown text that is not UTF-8");
  if (text == without_peer_bytes) return;
  KELVRA_CHECK(text == other_number, "the peer's bytes changed a status's text");
  KELVRA_CHECK(text.find(peer_bytes) == std::string::npos, "the peer's bytes shown");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t choice = data[0];
  const auto number = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
  const auto other_number = static_cast<std::uint16_t>(number ^ 1);
  const std::string peer_bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

  if (choice & 1) {
    using kelvra::providers::relay_close_text;
    using kelvra::providers::CloseFrame;
    check_shown(relay_close_text(CloseFrame{number, peer_bytes}), relay_close_text(CloseFrame{number, ""}),
                relay_close_text(CloseFrame{other_number, peer_bytes}), peer_bytes);
    return 0;
  }
  const bool managed_relay = (choice & 2) != 0;
  const std::optional<std::string> body = (choice & 4) ? std::nullopt : std::optional<std::string>(peer_bytes);
  const auto refusal = [managed_relay](std::uint16_t status, std::optional<std::string> refusal_body) {
    const kelvra::providers::HandshakeFailure failure{
        .description = "bad handshake", .http_status = status, .body = std::move(refusal_body)};
    return kelvra::providers::relay_refusal_error(failure, managed_relay).text;
  };
  const std::string text = refusal(number, body);
  check_shown(text, refusal(number, std::nullopt), refusal(other_number, body), peer_bytes);
  if (!managed_relay) {
    KELVRA_CHECK(text == "翻译服务拒绝连接（HTTP " + std::to_string(number) + "）", "another service's refusal");
  }
  return 0;
}
