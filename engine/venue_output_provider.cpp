/*
 * Passes calls through to the wrapped provider and lets one atomic flag decide whether a close
 * still reaches it.
 */
#include "engine/venue_output_provider.h"

namespace kelvra::engine {

VenueOutputProvider::VenueOutputProvider(std::unique_ptr<providers::TranslationProvider> inner)
    : inner_(std::move(inner)) {}

VenueOutputProvider::~VenueOutputProvider() { close(); }

boost::asio::awaitable<Result<providers::SessionReady, providers::ProviderError>> VenueOutputProvider::connect(
    providers::SessionParams params, Sender<providers::ProviderEvent> events) {
  // Cleared before the inner connect starts, so a close that comes while connecting is still
  // forwarded.
  closed_.store(false);
  co_return co_await inner_->connect(std::move(params), std::move(events));
}

Result<void, providers::ProviderError> VenueOutputProvider::send_audio(providers::AudioFrame frame) {
  return inner_->send_audio(std::move(frame));
}

void VenueOutputProvider::close() {
  // exchange sets the flag and returns its old value in one step, so of two racing closers only
  // one forwards.
  if (!closed_.exchange(true)) inner_->close();
}

}  // namespace kelvra::engine
