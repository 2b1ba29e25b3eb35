#pragma once

#include <atomic>
#include <memory>

#include "providers/translation_provider.h"

namespace kelvra::engine {

// Makes closing a venue output's session happen once per connection: the
// drive loop closes on every way out, and dropping the wrapper (when the
// venue's stop cuts the loop short) closes too. Each connect arms it again.
class VenueOutputProvider final : public providers::TranslationProvider {
 public:
  explicit VenueOutputProvider(std::unique_ptr<providers::TranslationProvider> inner);
  ~VenueOutputProvider() override;

  boost::asio::awaitable<Result<providers::SessionReady, providers::ProviderError>> connect(
      providers::SessionParams params, Sender<providers::ProviderEvent> events) override;
  Result<void, providers::ProviderError> send_audio(providers::AudioFrame frame) override;
  void close() override;

 private:
  std::unique_ptr<providers::TranslationProvider> inner_;
  std::atomic<bool> closed_{false};
};

}  // namespace kelvra::engine
