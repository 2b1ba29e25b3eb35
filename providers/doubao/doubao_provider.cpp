/*
 * Opens a session with the Doubao interpretation service and hands the running connection to
 * background tasks. start_session settles everything that can be refused locally first (languages,
 * voice, key, endpoint), so such an error costs no connection. It then connects, sends the start
 * message and waits for the service's confirmation; only after that do the session tasks take over
 * the socket and the audio writer become available to send_audio. The route's secret travels along
 * so that failure texts can be cleaned of it.
 */
#include "providers/doubao/doubao_provider.h"

#include "api/language_table.h"
#include "base/uuid.h"
#include "providers/doubao/doubao_requests.h"
#include "providers/doubao/doubao_responses.h"
#include "providers/doubao/doubao_session_tasks.h"
#include "providers/doubao/protobuf_wire.h"
#include "providers/provider_failure_texts.h"
#include "providers/websocket_connect.h"

namespace kelvra::providers {

using boost::asio::awaitable;

namespace {


// Waits for SessionStarted. Messages before it (usage, speech, subtitles)
// are dropped. A text frame is scanned like a binary one, but none that
// carries an event gets here: every event number is over 127, so its varint
// is not UTF-8, and the WebSocket layer fails such a text frame as RFC 6455
// requires, which ends the wait with that read failure.
awaitable<Result<void, ProviderError>> await_session_started(net::WebSocketStream& socket, std::string_view secret) {
  for (;;) {
    ServerFrameRead read = co_await read_server_frame(socket);
    if (auto* frame = std::get_if<ServerFrame>(&read)) {
      // An absent event number compares unequal to both constants, so such a frame falls through
      // to the next read.
      const auto event = find_varint_field(frame->bytes, 2);
      if (event == doubao_event::session_started) co_return Result<void, ProviderError>();
      if (event == doubao_event::session_failed) {
        // The service's message may quote the credential, so the secret goes along to be removed
        // from the text.
        co_return fail(ProviderError::protocol(session_failed_text(frame->bytes, secret)));
      }
      continue;
    }
    if (auto* close = std::get_if<ServerClose>(&read)) co_return fail(ProviderError::network(relay_close_text(close->frame)));
    if (auto* failure = std::get_if<ReadFailure>(&read)) co_return fail(start_read_error(*failure));
    // Neither a frame, a close nor a read failure is left here: the stream ended before the
    // service confirmed the session.
    co_return fail(connection_error(ConnectionFailure::Dropped, "closed before SessionStarted"));
  }
}

}  // namespace

Result<std::string, ProviderError> doubao_endpoint(const std::optional<std::string>& endpoint_override,
                                                   std::string_view host) {
  if (!endpoint_override) return "wss://" + std::string(host) + "/api/v4/ast/v2/translate";
  if (endpoint_override->find("/api/v3/realtime/dialogue") != std::string::npos) {
    return fail(ProviderError::protocol(std::string(doubao_dialogue_endpoint_text)));
  }
  return *endpoint_override;
}

DoubaoProvider::DoubaoProvider(std::optional<std::string> api_key, std::optional<std::string> endpoint_override,
                               ConnectionSettings settings)
    : KeyedServiceProvider(std::move(api_key), std::move(endpoint_override), std::move(settings)) {}

awaitable<Result<SessionReady, ProviderError>> DoubaoProvider::start_session(SessionParams params,
                                                                             Sender<ProviderEvent> events) {
  // In a bilingual session "zhen" replaces both languages, and whatever the caller set as source
  // or target is ignored.
  std::string source = params.bilingual ? "zhen" : params.source_language.value_or("zh");
  std::string target = params.bilingual ? "zhen" : params.target_language;
  if (!params.bilingual) {
    // An empty voice id counts as no fixed voice, the same reading build_fixed_voice_start has, so
    // the language check and the start message agree on which voice is in use.
    const bool fixed_voice = fixed_voice_ && !fixed_voice_->empty();
    if (!api::language_codes_match(ProviderKind::DoubaoAst, fixed_voice, source, target)) {
      co_return fail(ProviderError::protocol(std::string(doubao_language_unsupported_text)));
    }
  }

  const std::string session_id = new_uuid_v4().to_string();
  // A cloned voice is refused as soon as a relay is set, before its readiness is looked at.
  if (relay_ && cloned_voice_) {
    co_return fail(ProviderError::protocol(std::string(managed_clone_refused_text)));
  }
  // A cloned voice takes precedence: when both are set, the fixed voice is not sent.
  auto start = cloned_voice_ ? build_cloned_voice_start(session_id, source, target, *cloned_voice_)
                             : build_fixed_voice_start(session_id, source, target, fixed_voice_);
  if (!start) co_return fail(start.error());

  // With a relay route, the personal key, the endpoint override and the service host are not
  // consulted; a missing key is therefore an error only without one.
  std::optional<Route> route = relay_route();
  if (!route) {
    if (!api_key_) co_return fail(ProviderError::missing_key(ProviderKind::DoubaoAst));
    const std::string host = settings_.service_host.empty() ? std::string(doubao_default_host) : settings_.service_host;
    auto url = doubao_endpoint(endpoint_override_, host);
    if (!url) co_return fail(url.error());
    // Only a URL supplied from outside goes through this check; the one built from the host does
    // not.
    if (endpoint_override_) {
      if (auto checked = check_endpoint_override(*url); !checked) co_return fail(checked.error());
    }
    HeaderList headers{{"X-Api-Key", *api_key_}, {"X-Api-Resource-Id", std::string(doubao_resource_id)}};
    // The key is stored twice, as a header and as the secret to strip from failure texts.
    route = Route{std::move(*url), std::move(headers), *api_key_};
  }

  auto connection = co_await connect_websocket(route->url, route->headers, *settings_.environment, *settings_.timings);
  if (!connection) co_return fail(connection.error());
  // A reference into `connection`, which must stay alive until the stream is moved into the
  // session tasks below.
  net::WebSocketStream& socket = connection->stream;

  // The result is the error itself, so a value here means failure, the reverse of the Result
  // checks around it.
  if (auto error = co_await send_binary_frame(socket, *start)) {
    co_return fail(connection_error(ConnectionFailure::Broken, *error));
  }
  // This wait must end before the session tasks start: their reader reads from the same socket,
  // and only one read may be in flight.
  if (auto started = co_await await_session_started(socket, route->secret); !started) {
    co_return fail(started.error());
  }

  // The connection is kept after the finish message as long as a caller
  // waits for the final usage.
  DoubaoTaskSettings task_settings{std::move(route->secret), settings_.idle_timer,
                                   settings_.environment->contains("KELVRA_AUDIO_DIAGNOSTICS"),
                                   settings_.timings->final_usage_wait};
  // From here on `socket` is moved from and must not be used. The shared `closed` flag is how the
  // tasks learn that the session is being ended: they then send the finish message and treat a
  // close by the service as expected.
  SessionAudio writer =
      start_doubao_session_tasks(std::move(socket), std::move(events), input_->closed, std::move(task_settings));
  // Installed last, so an earlier failure leaves no writer behind for a session that never
  // started.
  install_audio_writer(*input_, std::move(writer));
  co_return session_ready_for(ProviderKind::DoubaoAst);
}

Result<void, ProviderError> DoubaoProvider::send_audio(AudioFrame frame) {
  return send_provider_audio(*input_, std::move(frame), doubao_sample_rate);
}

}  // namespace kelvra::providers
