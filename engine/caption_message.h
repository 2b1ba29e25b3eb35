#pragma once

#include <string>

#include "api/meeting_direction.h"
#include "providers/provider_event.h"

namespace kelvra::engine {

// A transcript on its way from a drive loop to the caption forwarder.
struct CaptionMessage {
  api::MeetingDirection direction = api::MeetingDirection::Speak;
  std::string text;
  bool translated = false;  // false: the speaker's own words
  providers::TranscriptStage stage = providers::TranscriptStage::Delta;

  bool operator==(const CaptionMessage&) const = default;
};

}  // namespace kelvra::engine
