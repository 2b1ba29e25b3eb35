#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvra::app::listen {

// The odd byte a block ended with, waiting for the next block.
using PcmCarry = std::optional<std::uint8_t>;

// Samples from 16-bit signed little-endian PCM, value / 32768 (so -32768 is
// -1.0). A carried byte is the low byte of the first sample; an odd last
// byte goes into `carry`. An empty block changes nothing.
std::vector<float> pcm_s16le_to_f32(std::span<const std::uint8_t> bytes, PcmCarry& carry);

}  // namespace kelvra::app::listen
