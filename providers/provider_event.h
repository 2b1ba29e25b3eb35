#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "api/token_usage.h"
#include "providers/audio_frame.h"

namespace kelvra::providers {

enum class TranscriptStage : std::uint8_t {
  Delta = 0,    // an increment of the segment being spoken
  Partial = 1,  // an interim text of the segment
  Final = 2,    // the text of a finished segment (may be empty)
};

// What a running session reports to the engine, in arrival order.
struct ProviderEvent {
  // Token counts. `cumulative`: running totals that replace what was recorded;
  // otherwise increments. `response_id` is empty when the service gives none.
  struct Usage {
    api::TokenUsage usage;
    std::string response_id;
    bool cumulative = false;
  };
  // Translated speech at the session's output rate; the pcm may be empty.
  struct Audio {
    AudioFrame frame;
  };
  struct Transcript {
    std::string text;
    bool translated = false;  // false: the speaker's recognised text
    TranscriptStage stage = TranscriptStage::Delta;
  };
  // "goAway" or "usage_unavailable".
  struct Notice {
    std::string text;
  };
  // The session failed; the text is the reason shown to the user.
  struct Failed {
    std::optional<std::string> text;
  };
  // The service confirmed the end of the session.
  struct Ended {};

  std::variant<Usage, Audio, Transcript, Notice, Failed, Ended> value;
};

inline constexpr std::string_view notice_go_away = "goAway";
inline constexpr std::string_view notice_usage_unavailable = "usage_unavailable";

}  // namespace kelvra::providers
