/*
 * Runs one direction as a coroutine: it builds the drive loop's inputs, awaits the loop and its
 * usage record, then reports a failure before handing back the result.
 */
#include "engine/direction_task.h"

#include "base/redact.h"
#include "engine/failure_reason.h"
#include "engine/provider_event_handling.h"

namespace kelvra::engine {

std::string_view direction_label(api::MeetingDirection direction) {
  return direction == api::MeetingDirection::Speak ? "我说：" : "我听：";
}

boost::asio::awaitable<DriveResult> run_direction_task(DirectionTaskInputs inputs, DriveContext context) {
  // Held until the engine ends, so that without a provider the engine never
  // sees this placeholder stream end.
  auto placeholder = make_channel<providers::ProviderEvent>(1);
  // With a provider, the loop replaces the placeholder receiver by the session's own once
  // connected. The generation, direction and failure sender stay in `inputs` for the report below.
  DriveInputs drive{std::move(inputs.state),
                    direction_language_codes(inputs.kind, inputs.direction, inputs.languages),
                    std::move(inputs.capture),
                    std::move(placeholder.receiver),
                    std::move(inputs.stop),
                    std::move(inputs.provider),
                    std::move(inputs.playback),
                    std::move(inputs.captions)};
  DriveResult result = co_await drive_meeting_direction(std::move(drive), std::move(inputs.usage_init), context);
  { auto released = std::move(placeholder.sender); }

  // A run ended by the stop signal returns its state, which is ok, so it reports nothing.
  if (!result.ok()) {
    DirectionFailure failure{inputs.generation, inputs.direction,
                             std::string(direction_label(inputs.direction)) +
                                 redact_secrets(failure_notice_text(result.error()))};
    (void)co_await inputs.failures.send(std::move(failure));
  }
  { auto released = std::move(inputs.failures); }
  // The report only read the error, so the caller still gets it unredacted.
  co_return result;
}

}  // namespace kelvra::engine
