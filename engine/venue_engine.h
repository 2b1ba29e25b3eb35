#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "audio/playback_forwarder.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/watch.h"
#include "engine/caption_message.h"
#include "engine/drive_loop.h"
#include "engine/venue_chunk.h"
#include "providers/translation_provider.h"

namespace kelvra::engine {

// Room audio an output's pipeline may fall behind by before the engine
// waits for it (and after Timings::venue_output_backlog gives up).
inline constexpr std::size_t venue_output_chunk_capacity = 32;

// Where one output's translated speech and captions go.
struct VenueDelivery {
  std::optional<Sender<audio::TranslatedAudio>> playback;
  std::optional<Sender<CaptionMessage>> captions;
};

// One output of a venue run, handed to its pipeline.
struct VenueOutputSetup {
  providers::SessionParams params;  // the target must not be blank
  std::unique_ptr<providers::TranslationProvider> provider;
  VenueDelivery delivery;
};

// Why a venue run failed: the output it came from (numbered from 1) when
// one did, and the error, so that the window words both in its language.
struct VenueFailure {
  std::optional<std::size_t> output;
  providers::ProviderError error;
  bool operator==(const VenueFailure&) const = default;
};

// Success: whether the stop signal ended the engine (false: every output's
// pipeline ended by itself). Failures carry Protocol errors with their text.
using VenueEngineOutcome = Result<bool, VenueFailure>;

// Runs one pipeline per output and copies every chunk of room audio to each
// of them, until the stop signal (true, or its sender gone), the end of
// every pipeline, a pipeline's failure or an output that stays backed up.
// Waits for its pipelines before it returns; abandoned, it aborts them.
// Runs on the calling coroutine's single-threaded runtime.
boost::asio::awaitable<VenueEngineOutcome> start_venue_engine(std::vector<VenueOutputSetup> outputs,
                                                              Receiver<VenueChunk> chunks, WatchReceiver<bool> stop,
                                                              DriveContext context = {});

}  // namespace kelvra::engine
