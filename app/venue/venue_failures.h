#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/venue_engine.h"

namespace kelvra::app::venue {

// Why a venue run cannot use its devices, in the user's terms. The device
// layer's own texts (ids, library codes) stay in the log.
enum class VenueDeviceFailure {
  InputUnavailable,    // the capture device is not listed
  SpeakerUnavailable,  // an output's speaker is not listed
  SpeakerShared,       // two outputs chose one speaker
  InputInterrupted,    // the capture stream stopped during the run
  SpeakerInterrupted,  // an output's stream stopped during the run
  DrainInterrupted,    // a speaker stopped while the last speech played
  DrainIncomplete,     // the speakers did not play out the last speech in time
};

// Every failure, in declaration order.
std::span<const VenueDeviceFailure> venue_device_failures();

// The failure's text in Chinese, as the phrase table has it. Never empty.
std::string_view venue_device_failure_text(VenueDeviceFailure failure);

// The words for a failure the device layer reported (a listing, an
// opening): its device cause, after `reported` is logged as
// KELVRA_VENUE device_failure="…".
std::string venue_device_layer_text(std::string_view reported);

// "输出 {0}：{1}" with the output's number and `reason`.
std::string venue_output_failure_text(std::size_t output, std::string_view reason);

// The window's text for a run the engine ended: the reason worded as a
// meeting direction's failure, after "输出 N：" when an output failed.
std::string venue_failure_text(const engine::VenueFailure& failure);

// The words for one of the run's own fixed English texts (a task that
// ended): its reason, after the text is logged.
std::string venue_run_failure_text(std::string_view fixed);

}  // namespace kelvra::app::venue
