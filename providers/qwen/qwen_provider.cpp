/*
 * Opens and feeds live translation sessions over a WebSocket. start_session checks the languages,
 * picks the voice and the route, connects, runs the configuration handshake and, for a cloned
 * voice, checks the server's confirmation before streaming starts. The streaming hooks encode
 * outgoing PCM and parse incoming texts with the functions of qwen_messages.h. Each session has a
 * latency record shared by the reader's parser and send_audio; the member that points to it is
 * guarded by a mutex because the two may run on different threads.
 */
#include "providers/qwen/qwen_provider.h"

#include <algorithm>
#include <atomic>
#include <span>

#include "api/language_table.h"
#include "api/qwen_voices.h"
#include "base/log.h"
#include "providers/provider_failure_texts.h"
#include "providers/qwen/qwen_endpoint.h"
#include "providers/qwen/qwen_messages.h"
#include "providers/session_update_exchange.h"
#include "providers/websocket_connect.h"

namespace kelvra::providers {
namespace {

using boost::asio::awaitable;


// Numbers the sessions of the whole process for the diagnostic lines.
std::atomic<std::uint64_t> next_session_number{1};

bool listed(std::span<const std::string_view> codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// An id that doesn't normalise stays present instead of turning into none. Otherwise the session
// would quietly use the region's host, and the user would never learn that the id was wrong.
std::optional<std::string> normalized_workspace(std::optional<std::string> workspace_id) {
  if (!workspace_id) return std::nullopt;
  return api::normalize_qwen_workspace_id(*workspace_id).value_or(std::move(*workspace_id));
}

// The reader's parser: one event at most, with the latency notes taken
// before it goes out.
std::function<std::vector<ProviderEvent>(std::string_view)> reader_parser(std::shared_ptr<QwenLatencyRecord> record) {
  // The parser owns a share of the record, so its session's notes stay valid even after a later
  // session has replaced the provider's latency_.
  return [record = std::move(record)](std::string_view text) {
    QwenServerEvent event = parse_qwen_server_event(text);
    // Has to come before the conversion, which moves the contents out of `event`.
    note_qwen_latency(*record, event);
    std::vector<ProviderEvent> events;
    if (auto converted = qwen_provider_event(std::move(event))) events.push_back(std::move(*converted));
    return events;
  };
}

}  // namespace

QwenProvider::QwenProvider(std::optional<std::string> api_key, std::optional<std::string> workspace_id,
                           std::optional<api::QwenRegion> region, std::optional<std::string> voice,
                           std::optional<std::string> endpoint_override, ConnectionSettings settings)
    : KeyedServiceProvider(std::move(api_key), std::move(endpoint_override), std::move(settings)),
      voice_(voice.value_or(std::string(api::qwen_default_voice))),
      workspace_id_(normalized_workspace(std::move(workspace_id))),
      region_(region) {}

// The modes are tried in a fixed order, which decides the error when several problems coincide:
// with a relay, a saved clone and the real-time clone all set, the managed service refusal is
// reported. voice_ counts only when neither clone mode is on.
Result<std::string, ProviderError> QwenProvider::chosen_voice() const {
  if (relay_ && saved_clone_) {
    return fail(ProviderError::protocol(std::string(managed_clone_refused_text)));
  }
  if (realtime_clone_) {
    if (saved_clone_) return fail(ProviderError::protocol(std::string(qwen_voice_modes_combined_text)));
    return std::string(api::qwen_realtime_clone_voice);
  }
  if (saved_clone_) {
    if (!region_) return fail(ProviderError::protocol(std::string(qwen_region_missing_text)));
    // A saved clone is checked against the region and workspace of this provider; no workspace is
    // expressed as an empty string.
    const api::QwenVoiceScope scope{*region_, workspace_id_.value_or(std::string())};
    if (auto checked = api::validate_qwen_clone(*saved_clone_, scope); !checked) {
      return fail(ProviderError::protocol(checked.error().user_text));
    }
    return saved_clone_->voice_id;
  }
  if (!api::is_builtin_qwen_voice(voice_)) return fail(ProviderError::protocol(std::string(qwen_voice_unsupported_text)));
  return voice_;
}

Result<KeyedServiceProvider::Route, ProviderError> QwenProvider::session_route() const {
  // The relay comes first, so a session through it needs no key, region or workspace here.
  if (auto relay = relay_route()) return std::move(*relay);
  if (!api_key_) return fail(ProviderError::missing_key(ProviderKind::QwenLiveTranslate));
  auto url = qwen_endpoint_url(endpoint_override_, workspace_id_, region_, settings_.service_host);
  if (!url) return fail(url.error());
  // qwen_endpoint_url returns an override unchecked, so it is checked here, before the key is put
  // into a header meant for that address.
  if (endpoint_override_) {
    if (auto checked = check_endpoint_override(*url); !checked) return fail(checked.error());
  }
  // The key travels twice: in the header, and as the route's secret, which start_session hands to
  // the handshake and the streaming hooks.
  return Route{std::move(*url), {{"Authorization", "Bearer " + *api_key_}}, *api_key_};
}

// Copies the pointer under the lock, so the caller can use the record without holding it while a
// new session puts another in its place.
std::shared_ptr<QwenLatencyRecord> QwenProvider::latency() const {
  std::lock_guard lock(latency_lock_);
  return latency_;
}

awaitable<Result<SessionReady, ProviderError>> QwenProvider::start_session(SessionParams params,
                                                                           Sender<ProviderEvent> events) {
  // All checks of settings come before the first co_await, so a refused configuration opens no
  // connection.
  if (!listed(api::target_languages(ProviderKind::QwenLiveTranslate), params.target_language)) {
    co_return fail(ProviderError::protocol(std::string(qwen_target_unsupported_text)));
  }
  // Only checked: the service detects the spoken language itself.
  if (params.source_language && !listed(api::source_languages(ProviderKind::QwenLiveTranslate), *params.source_language)) {
    co_return fail(ProviderError::protocol(std::string(qwen_input_unsupported_text)));
  }
  auto voice = chosen_voice();
  if (!voice) co_return fail(voice.error());
  auto route = session_route();
  if (!route) co_return fail(route.error());

  auto connection = co_await connect_websocket(route->url, route->headers, *settings_.environment, *settings_.timings);
  if (!connection) co_return fail(connection.error());
  net::WebSocketStream& socket = connection->stream;
  // Taken only once connected: a failed connection uses up no number, but a session that fails in
  // the handshake does.
  const std::uint64_t session_number = next_session_number.fetch_add(1);

  std::string configuration = (realtime_clone_ ? qwen_realtime_clone_update(params.target_language)
                                               : qwen_session_update(params.target_language, *voice))
                                  .dump();
  // The reply text is kept because both the diagnostic line and the voice check below read it.
  auto updated = co_await run_session_update_handshake(socket, std::move(configuration), route->secret);
  if (!updated) co_return fail(updated.error());

  // Written before the voice check, so a session refused for its voice still leaves its
  // configuration line.
  log::failure(qwen_config_line(session_number, read_qwen_turn_detection(*updated), api::is_builtin_qwen_voice(*voice)));
  // Built-in voices start without this check; with a cloned voice, a reply that doesn't name it
  // ends the session before any audio is sent.
  if (saved_clone_ || realtime_clone_) {
    if (auto confirmed = check_qwen_voice_confirmation(*updated, *voice); !confirmed) co_return fail(confirmed.error());
  }

  // The record is published before streaming starts, so that the first frame sent afterwards
  // already finds it. The local pointer is moved into the parser only after latency_ has its own
  // share.
  auto record = std::make_shared<QwenLatencyRecord>(*settings_.clock, session_number);
  {
    std::lock_guard lock(latency_lock_);
    latency_ = record;
  }
  JsonSessionHooks hooks{write_qwen_audio_batch, qwen_session_finish().dump(), reader_parser(std::move(record)),
                         std::move(route->secret)};
  co_return start_streaming(std::move(socket), std::move(events), std::move(hooks), ProviderKind::QwenLiveTranslate);
}

Result<void, ProviderError> QwenProvider::send_audio(AudioFrame frame) {
  const std::uint32_t rate = input_sample_rate(ProviderKind::QwenLiveTranslate);
  // A frame with the wrong rate is refused before the stamp, so it can't count as the session's
  // first voiced input.
  if (frame.sample_rate != rate) return fail(ProviderError::sample_rate_mismatch(frame.sample_rate, rate));
  // Stamped whatever the push gives: the user spoke either way.
  if (auto record = latency(); record && frame.pcm) stamp_first_voice(*record, *frame.pcm);
  return push_provider_audio(*input_, std::move(frame));
}

}  // namespace kelvra::providers
