#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "base/watch.h"
#include "engine/venue_input_gate.h"
#include "providers/translation_provider.h"

namespace kelvra::engine {

// What a venue output's connects tell the run's shared state; the venue
// keeps it current for one run generation and ignores the reports of an
// older one.
class VenueConnectReports {
 public:
  virtual ~VenueConnectReports() = default;
  // The output's session begins (re)connecting.
  virtual void connecting() = 0;
  // The output's session is ready at `now`; `all_ready` when every output
  // is, `capture_started` once the room microphone runs.
  virtual void ready(bool all_ready, bool capture_started, std::chrono::steady_clock::time_point now) = 0;
};

// What the gated providers of one venue run share.
struct VenueGateLinks {
  std::shared_ptr<VenueInputGate> gate;
  std::shared_ptr<WatchSender<bool>> all_ready;  // true while every output is ready
  std::shared_ptr<CaptureStartMark> capture_started_at;
  std::shared_ptr<VenueConnectReports> reports;
};

// One venue output's provider: while its session connects the output's
// gate is closed; once ready it opens it, says whether every output is now
// ready, writes the output's setup time and reports to the venue state.
// Parameters, events and results pass through unchanged.
class GatedVenueProvider final : public providers::TranslationProvider {
 public:
  GatedVenueProvider(std::unique_ptr<providers::TranslationProvider> inner, VenueGateLinks links,
                     std::size_t output_index);

  boost::asio::awaitable<Result<providers::SessionReady, providers::ProviderError>> connect(
      providers::SessionParams params, Sender<providers::ProviderEvent> events) override;
  Result<void, providers::ProviderError> send_audio(providers::AudioFrame frame) override;
  void close() override;

 private:
  std::unique_ptr<providers::TranslationProvider> inner_;
  VenueGateLinks links_;
  std::size_t index_;
};

// Closes the provider an output slot still holds; an empty slot is left alone.
void close_provider_if_present(const std::unique_ptr<providers::TranslationProvider>& provider);

}  // namespace kelvra::engine
