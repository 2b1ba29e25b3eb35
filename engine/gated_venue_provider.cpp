/*
 * Brackets the wrapped connect with a close and an open of this output's gate; audio and close
 * pass straight through. The shared links hear of the attempt before it starts and of readiness
 * only after the inner connect succeeds, so a reconnect shuts the gate again first.
 */
#include "engine/gated_venue_provider.h"

#include "base/log.h"

namespace kelvra::engine {

using Clock = std::chrono::steady_clock;

GatedVenueProvider::GatedVenueProvider(std::unique_ptr<providers::TranslationProvider> inner,
                                       VenueGateLinks links, std::size_t output_index)
    : inner_(std::move(inner)), links_(std::move(links)), index_(output_index) {}

boost::asio::awaitable<Result<providers::SessionReady, providers::ProviderError>> GatedVenueProvider::connect(
    providers::SessionParams params, Sender<providers::ProviderEvent> events) {
  links_.gate->close(index_);
  links_.all_ready->send(false);
  links_.reports->connecting();
  const auto started = Clock::now();

  auto connected = co_await inner_->connect(std::move(params), std::move(events));
  // A failed connect leaves the gate closed and sends no ready report.
  if (!connected.ok()) co_return connected;

  const auto now = Clock::now();
  const std::size_t total = links_.gate->output_count();
  // The count includes this output: with three outputs, the second to become ready gives 2 against
  // 3, so all_ready is sent as false.
  const std::size_t open = links_.gate->open(index_, now);
  const bool all_ready = open == total;
  links_.all_ready->send(all_ready);
  const bool capture_started = links_.capture_started_at->get().has_value();
  const auto setup_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count();
  log::failure("KELVRA_VENUE output={} ready_outputs={} total_outputs={} setup_ms={}", index_ + 1, open, total,
               setup_ms);
  links_.reports->ready(all_ready, capture_started, now);
  co_return connected;
}

Result<void, providers::ProviderError> GatedVenueProvider::send_audio(providers::AudioFrame frame) {
  return inner_->send_audio(std::move(frame));
}

void GatedVenueProvider::close() { inner_->close(); }

void close_provider_if_present(const std::unique_ptr<providers::TranslationProvider>& provider) {
  if (provider) provider->close();
}

}  // namespace kelvra::engine
