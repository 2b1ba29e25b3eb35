#pragma once

#include <cstdint>
#include <memory>

#include "api/meeting_direction.h"
#include "base/channel.h"
#include "providers/translation_provider.h"

namespace kelvra::app::session {

// A started direction's service session is up.
struct ReadyNotice {
  std::uint64_t generation = 0;
  api::MeetingDirection direction = api::MeetingDirection::Speak;

  bool operator==(const ReadyNotice&) const = default;
};

// Wraps a direction's provider: once a connect succeeds it writes
// "KELVRA_START phase=ready direction=..." to standard error and sends its
// notice on `ready`. Audio and close pass through.
class ReadyReportingProvider final : public providers::TranslationProvider {
 public:
  ReadyReportingProvider(std::unique_ptr<providers::TranslationProvider> inner, Sender<ReadyNotice> ready,
                         std::uint64_t generation, api::MeetingDirection direction);

  boost::asio::awaitable<Result<providers::SessionReady, providers::ProviderError>> connect(
      providers::SessionParams params, Sender<providers::ProviderEvent> events) override;
  Result<void, providers::ProviderError> send_audio(providers::AudioFrame frame) override;
  void close() override;

 private:
  std::unique_ptr<providers::TranslationProvider> inner_;
  Sender<ReadyNotice> ready_;
  ReadyNotice notice_;
};

}  // namespace kelvra::app::session
