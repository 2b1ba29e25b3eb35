#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "providers/connection_settings.h"
#include "providers/json_socket_tasks.h"
#include "providers/managed_relay.h"
#include "providers/provider_audio_input.h"
#include "providers/translation_provider.h"

namespace kelvra::providers {

// The provider object of the keyed services (OpenAI, Gemini, Doubao): a
// personal key, an optional complete endpoint URL used in place of the
// default one, the managed relay when the session goes through it, and the
// audio input.
//
// A session task refers to this object until connect() completes; the
// writer and reader it starts hold only the socket, the channels and the
// closed flag. close() and send_audio() may be called from any thread.
class KeyedServiceProvider : public TranslationProvider {
 public:
  KeyedServiceProvider(std::optional<std::string> api_key, std::optional<std::string> endpoint_override,
                       ConnectionSettings settings);

  // Set by the factory before the first connect, never during one.
  void set_relay(std::optional<ManagedRelay> relay) { relay_ = std::move(relay); }

  // The service's start_session under one deadline, timings.session_start,
  // from the first name lookup to the service's ready event: a peer that
  // answers the upgrade and then trickles its first message, or only pings,
  // would otherwise hold the start for as long as it likes. At the deadline
  // the start is cancelled, which closes what it opened, and the result is
  // Network with the TimedOut text.
  boost::asio::awaitable<Result<SessionReady, ProviderError>> connect(SessionParams params,
                                                                      Sender<ProviderEvent> events) final;

  // Marks the provider closed; the writer sends the closing message at once.
  // Also before connect; a later handshake clears it.
  void close() override;

 protected:
  // Where a session connects and what it must keep out of error texts.
  struct Route {
    std::string url;
    HeaderList headers;
    std::string secret;  // the key, or the relay's access token
  };
  // The relay's URL and headers, when the session goes through the relay.
  std::optional<Route> relay_route() const;

  // The service's own start: the checks, the opening, the handshake, then
  // start_streaming. Runs under connect's deadline; a cancelled start
  // leaves the provider as it was.
  virtual boost::asio::awaitable<Result<SessionReady, ProviderError>> start_session(SessionParams params,
                                                                                    Sender<ProviderEvent> events) = 0;

  // Hands the open, set-up socket to the writer and reader, installs the
  // new writer (clearing `closed`) and reports the service ready.
  SessionReady start_streaming(net::WebSocketStream socket, Sender<ProviderEvent> events, JsonSessionHooks hooks,
                               ProviderKind kind);

  std::optional<std::string> api_key_;
  std::optional<std::string> endpoint_override_;
  std::optional<ManagedRelay> relay_;
  ConnectionSettings settings_;
  std::shared_ptr<ProviderAudioInput> input_ = std::make_shared<ProviderAudioInput>();
};

// A ws:// endpoint override to a host other than a loopback one would carry
// the key in the clear: Protocol "endpoint override must use wss:// unless it
// names a loopback host". Unparsable URLs are left to the connection step.
Result<void, ProviderError> check_endpoint_override(std::string_view url);

}  // namespace kelvra::providers
