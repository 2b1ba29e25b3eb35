#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "base/channel.h"
#include "base/result.h"
#include "base/watch.h"
#include "engine/drive_loop.h"
#include "engine/venue_chunk.h"

namespace kelvra::engine {

// Capacity of a venue output's capture and caption channels.
inline constexpr std::size_t venue_channel_capacity = 128;

// Everything one venue output's pipeline owns.
struct VenueOutputInputs {
  providers::SessionParams params;
  std::unique_ptr<providers::TranslationProvider> provider;
  Receiver<VenueChunk> input;  // ends when the venue runtime drops its sender
  std::optional<Sender<audio::TranslatedAudio>> playback;
  std::optional<Sender<CaptionMessage>> captions;
  WatchReceiver<bool> stop;  // the venue's stop signal; true means stop
  std::uint64_t output_index = 0;
};

struct VenueOutputResult {
  std::uint64_t output_index = 0;
  // Success: whether the stop signal ended the output (false: the service did).
  Result<bool, providers::ProviderError> stopped;
};

// Runs one venue output: checks its target language, forwards the room audio
// into a drive loop run as a Speak direction without usage record, forwards
// its captions, and races it all against the venue's stop signal. Runs on
// the calling coroutine's single-threaded runtime; its two forwarding tasks
// are aborted before it returns.
boost::asio::awaitable<VenueOutputResult> run_venue_output(VenueOutputInputs inputs, DriveContext context = {});

// Completes once the stop value is true or its sender is gone.
Wait<void> wait_for_stop(WatchReceiver<bool> stop);

// Room audio into the drive loop's capture channel as microphone blocks
// without origin; ends with the input or the loop.
boost::asio::awaitable<void> forward_venue_input(Receiver<VenueChunk> input, Sender<CapturedAudio> capture);

// The loop's captions to the venue's display (dropped without one); ends
// when the loop's side is gone and drained, or the display is gone.
boost::asio::awaitable<void> forward_venue_transcripts(Receiver<CaptionMessage> captions,
                                                       std::optional<Sender<CaptionMessage>> display);

}  // namespace kelvra::engine
