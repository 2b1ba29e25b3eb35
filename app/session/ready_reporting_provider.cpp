/*
 * Puts a wrapper around a translation provider that times its connect and, on success, logs the
 * elapsed milliseconds and posts a notice carrying the generation and direction fixed at
 * construction.
 */
#include "app/session/ready_reporting_provider.h"

#include <chrono>

#include "app/session/start_mark.h"
#include "base/log.h"

namespace kelvra::app::session {

ReadyReportingProvider::ReadyReportingProvider(std::unique_ptr<providers::TranslationProvider> inner,
                                               Sender<ReadyNotice> ready, std::uint64_t generation,
                                               api::MeetingDirection direction)
    : inner_(std::move(inner)), ready_(std::move(ready)), notice_{generation, direction} {}

boost::asio::awaitable<Result<providers::SessionReady, providers::ProviderError>> ReadyReportingProvider::connect(
    providers::SessionParams params, Sender<providers::ProviderEvent> events) {
  const auto began = std::chrono::steady_clock::now();
  auto result = co_await inner_->connect(std::move(params), std::move(events));
  // A failed connect goes back unchanged, with neither log line nor notice, so a notice implies
  // that the inner connect succeeded.
  if (!result) co_return result;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  log::failure("KELVRA_START phase=ready direction={} elapsed_ms={} mark_ms={}",
               api::meeting_direction_name(notice_.direction), elapsed, start_mark_ms());
  (void)ready_.try_send(notice_);
  // The notice was tried without waiting and its outcome dropped, so a full or closed channel does
  // not turn a successful connect into an error.
  co_return result;
}

Result<void, providers::ProviderError> ReadyReportingProvider::send_audio(providers::AudioFrame frame) {
  return inner_->send_audio(std::move(frame));
}

void ReadyReportingProvider::close() { inner_->close(); }

}  // namespace kelvra::app::session
