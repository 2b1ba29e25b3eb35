#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "audio/reference_clip.h"
#include "base/channel.h"
#include "base/result.h"

// The bodies of the voice-reference steps. Each runs on a
// "kelvra-reference-io" thread that the voice-reference code starts, performs
// one step with the operation it is given, and sends exactly one message on
// that code's result channel: the step's product or a small failure code,
// which the voice-reference code turns into a text. A receiver that is gone
// drops the message, and with it whatever the step started.
namespace kelvra::app::workers {

// What one step sends: its product, or a failure code.
template <class Product>
using ReferenceStepOutcome = Result<Product, std::uint8_t>;

// The preview could not be started.
inline constexpr std::uint8_t reference_preview_failed_code = 11;

// The failure code of a recording failure kind: kinds 0 to 7 give kind + 1,
// 8 gives 9, 13 gives 14, any other kind 10.
std::uint8_t recording_failure_code(std::uint8_t kind);

// The checks of a finished clip, in order: a rate below 24,000 Hz gives 6,
// shorter than 3 s 7, longer than 60 s 8, and a clip whose base64 text would
// make its data URI reach 10,000,000 characters 14. Nothing when accepted;
// exactly 3 s and exactly 60 s are accepted.
std::optional<std::uint8_t> reference_clip_check(const audio::ReferenceClip& clip);

namespace detail {

template <class Message, class Product>
void send_step_outcome(Sender<Message>& results, ReferenceStepOutcome<Product> outcome) {
  (void)results.send_blocking(Message(std::move(outcome)));
}

// Sends what a start produced, or the code `failure_code` gives its error.
template <class Message, class Started, class FailureCode>
void send_started(Sender<Message>& results, Started started, FailureCode failure_code) {
  using Product = typename Started::value_type;
  if (!started) {
    send_step_outcome<Message, Product>(results, fail(failure_code(started.error())));
    return;
  }
  send_step_outcome<Message, Product>(results, std::move(started).value());
}

}  // namespace detail

// `start_preview` is `() -> Result<Preview, E>`: plays the clip on the
// listen output. Any failure is code 11.
template <class Message, class StartPreview>
void run_start_preview_step(Sender<Message> results, StartPreview start_preview) {
  detail::send_started(results, start_preview(), [](const auto&) { return reference_preview_failed_code; });
}

// `start_recording` is `() -> Result<Recording, Kind>` with a recording
// failure kind that converts to its number.
template <class Message, class StartRecording>
void run_start_recording_step(Sender<Message> results, StartRecording start_recording) {
  detail::send_started(results, start_recording(),
                       [](auto kind) { return recording_failure_code(static_cast<std::uint8_t>(kind)); });
}

// `finish_recording` is `() -> Result<audio::ReferenceClip, Kind>`; the clip
// checks follow unless `skip_checks`. The product is the clip, shared and
// read-only.
template <class Message, class FinishRecording>
void run_finish_recording_step(Sender<Message> results, FinishRecording finish_recording, bool skip_checks) {
  using Clip = std::shared_ptr<const audio::ReferenceClip>;
  auto finished = finish_recording();
  if (!finished) {
    const auto kind = static_cast<std::uint8_t>(finished.error());
    detail::send_step_outcome<Message, Clip>(results, fail(recording_failure_code(kind)));
    return;
  }
  if (!skip_checks) {
    if (std::optional<std::uint8_t> refused = reference_clip_check(finished.value())) {
      detail::send_step_outcome<Message, Clip>(results, fail(*refused));
      return;
    }
  }
  detail::send_step_outcome<Message, Clip>(
      results, Clip(std::make_shared<const audio::ReferenceClip>(std::move(finished).value())));
}

}  // namespace kelvra::app::workers
