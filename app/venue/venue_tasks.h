#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/venue/venue_state.h"
#include "audio/capture_chunk.h"
#include "base/channel.h"
#include "engine/caption_message.h"
#include "engine/venue_chunk.h"
#include "engine/venue_input_gate.h"

namespace kelvra::app::venue {

// Root mean square of every sample of a chunk (all channels), 0 for none.
float venue_input_level(std::span<const float> samples);

// Takes the room microphone's chunks: counts them for the input level and
// the captured frames, and passes on to the engine only what was captured
// once capture had started and every output was ready. Ends with its input
// or the engine.
boost::asio::awaitable<void> venue_capture_task(VenueShares shares, std::uint64_t generation,
                                                Receiver<audio::CaptureChunk> capture,
                                                std::shared_ptr<const engine::CaptureStartMark> capture_started_at,
                                                std::shared_ptr<const engine::VenueInputGate> gate,
                                                Sender<engine::VenueChunk> engine);

// One output's captions into its caption history, published in the venue
// state after every event; with several outputs the recorded rows carry
// the target language ("[en] ..."). Ends with its input.
boost::asio::awaitable<void> venue_caption_task(std::string source_language, std::string target_language,
                                                Receiver<engine::CaptionMessage> captions, VenueShares shares,
                                                std::size_t output_count, std::uint64_t generation,
                                                std::size_t output_index);

}  // namespace kelvra::app::venue
