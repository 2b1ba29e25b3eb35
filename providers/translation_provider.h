#pragma once

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/result.h"
#include "providers/audio_frame.h"
#include "providers/provider_error.h"
#include "providers/provider_event.h"
#include "providers/provider_kind.h"

namespace kelvra::providers {

// What one session is asked to do.
struct SessionParams {
  std::string target_language;  // already in the form the service expects
  std::optional<std::string> source_language;  // nothing: the service detects it
  bool bilingual = false;  // two-way Chinese–English (Doubao only)
  ProviderKind provider_kind = ProviderKind::DoubaoAst;
};

// What a successful connect reports.
struct SessionReady {
  std::chrono::milliseconds audio_tick{0};
  std::uint32_t input_sample_rate = 0;
  std::uint32_t output_sample_rate = 0;
  bool ready_flag = true;

  bool operator==(const SessionReady&) const = default;
};

// The ready record every session of `kind` completes its connect with.
SessionReady session_ready_for(ProviderKind kind);

// One interpretation service.
//
// connect() runs on the caller's single-threaded runtime: it opens the
// connection, performs the handshake, starts the session's tasks on the same
// runtime and completes; events then arrive on `events` until the session
// ends. On failure everything acquired is released and `events` is dropped.
// The same object may be connected again after a session ended.
//
// send_audio() and close() may be called from any thread and never wait.
// send_audio() refuses a frame at a rate other than the provider's with
// SampleRateMismatch. close() marks the provider closed and wakes the
// session's writer, which sends the service's closing message.
class TranslationProvider {
 public:
  virtual ~TranslationProvider() = default;

  virtual boost::asio::awaitable<Result<SessionReady, ProviderError>> connect(
      SessionParams params, Sender<ProviderEvent> events) = 0;
  virtual Result<void, ProviderError> send_audio(AudioFrame frame) = 0;
  virtual void close() = 0;
};

// The value of the top-level "type" member of a JSON message, when the text is
// JSON and that member is a string.
std::optional<std::string> json_event_type(std::string_view text);

}  // namespace kelvra::providers
