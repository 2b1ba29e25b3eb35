/*
 * Turns venue failures into the texts shown to the user. Device failures have fixed sentences,
 * while errors from the audio layer, the engine and the run go through the shared failure wording;
 * an output's number is put in front when one is known.
 */
#include "app/venue/venue_failures.h"

#include <array>
#include <string>

#include "api/runtime_text.h"
#include "app/devices/device_causes.h"
#include "base/log.h"
#include "base/redact.h"
#include "base/unicode_text.h"
#include "engine/failure_reason.h"

namespace kelvra::app::venue {
namespace {

using Failure = VenueDeviceFailure;

// Listed in the order of the enumeration. The size check below counts on DrainIncomplete being its
// last value: seven entries against 6 + 1.
constexpr std::array all_failures{
    Failure::InputUnavailable, Failure::SpeakerUnavailable, Failure::SpeakerShared,   Failure::InputInterrupted,
    Failure::SpeakerInterrupted, Failure::DrainInterrupted, Failure::DrainIncomplete,
};

// A failure added to the enumeration and not here fails to build.
static_assert(all_failures.size() == static_cast<std::size_t>(Failure::DrainIncomplete) + 1);

}  // namespace

// The span refers to a constant with static storage, so it stays valid for the whole program.
std::span<const VenueDeviceFailure> venue_device_failures() { return all_failures; }

std::string_view venue_device_failure_text(VenueDeviceFailure failure) {
  switch (failure) {
    case Failure::InputUnavailable: return "所选会场麦克风不可用，请重新选择";
    case Failure::SpeakerUnavailable: return "所选播报扬声器不可用，请重新选择";
    case Failure::SpeakerShared: return "每路输出请选择不同的扬声器";
    case Failure::InputInterrupted: return "会场采集设备已中断";
    case Failure::SpeakerInterrupted: return "扬声器已中断";
    case Failure::DrainInterrupted: return "扬声器在播放最后的译声时中断";
    case Failure::DrainIncomplete: return "扬声器未能播完最后的译声";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from a number.
  return "扬声器已中断";
}

// The reported text goes to the log, with secrets redacted and quoted; the user gets the wording
// chosen for its cause.
std::string venue_device_layer_text(std::string_view reported) {
  log::failure("KELVRA_VENUE device_failure={}", quoted_literal(redact_secrets(reported)));
  return std::string(devices::device_failure_text(reported));
}

std::string venue_output_failure_text(std::size_t output, std::string_view reason) {
  return api::phrase("输出 {0}：{1}", false, {std::to_string(output), reason});
}

std::string venue_failure_text(const engine::VenueFailure& failure) {
  const std::string reason = engine::failure_notice_text(failure.error);
  // Tests whether an output is present, not its number, so output 0 still gets its prefix.
  return failure.output ? venue_output_failure_text(*failure.output, reason) : reason;
}

// Wrapped as a protocol error so that a fixed text takes the same path to its wording as an engine
// failure.
std::string venue_run_failure_text(std::string_view fixed) {
  return engine::failure_notice_text(providers::ProviderError::protocol(std::string(fixed)));
}

}  // namespace kelvra::app::venue
