#pragma once

#include <cstdint>
#include <vector>

namespace kelvra::engine {

// Room audio on its way from the venue's capture task to the engine, which
// copies it once for every output's pipeline.
struct VenueChunk {
  std::vector<float> samples;  // interleaved
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 1;
};

}  // namespace kelvra::engine
