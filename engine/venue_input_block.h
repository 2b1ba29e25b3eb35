#pragma once

#include <cstdint>
#include <vector>

namespace kelvra::engine {

// One block of room audio meant for one venue output, as the venue runtime
// delivers it on that output's channel.
//
// TODO: the venue runtime defines its input blocks when it is built; this
// holds only what the output pipeline reads of them.
struct VenueInputBlock {
  std::vector<float> samples;  // interleaved
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 1;
};

}  // namespace kelvra::engine
