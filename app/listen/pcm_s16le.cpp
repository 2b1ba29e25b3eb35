/*
 * Turns byte blocks cut at any point into whole samples, passing a split sample's first byte from
 * call to call through the caller's carry.
 */
#include "app/listen/pcm_s16le.h"

namespace kelvra::app::listen {
namespace {

float sample_of(std::uint8_t low, std::uint8_t high) {
  const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  return static_cast<float>(value) / 32768.0f;
}

}  // namespace

std::vector<float> pcm_s16le_to_f32(std::span<const std::uint8_t> bytes, PcmCarry& carry) {
  std::vector<float> samples;
  if (bytes.empty()) return samples;
  samples.reserve((bytes.size() + 1) / 2);
  std::size_t next = 0;
  if (carry) {
    samples.push_back(sample_of(*carry, bytes[0]));
    carry.reset();
    next = 1;
  }
  for (; next + 1 < bytes.size(); next += 2) samples.push_back(sample_of(bytes[next], bytes[next + 1]));
  // Blocks of 3 and then 1 bytes give one sample each: the third byte waits here and is the next
  // call's low byte.
  if (next < bytes.size()) carry = bytes[next];
  return samples;
}

}  // namespace kelvra::app::listen
