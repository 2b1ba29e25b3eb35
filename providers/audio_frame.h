#pragma once

#include <cstdint>
#include <memory>

#include "base/pcm_batcher.h"

namespace kelvra::providers {

// One block of mono speech: 16-bit signed little-endian samples. The bytes
// are shared and immutable; the last holder releases them (a custom deleter
// of the shared pointer is the release hook).
struct AudioFrame {
  std::shared_ptr<const ByteBuffer> pcm = std::make_shared<const ByteBuffer>();
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 1;

  std::size_t byte_count() const { return pcm ? pcm->size() : 0; }
};

inline AudioFrame make_audio_frame(ByteBuffer pcm, std::uint32_t sample_rate) {
  return AudioFrame{std::make_shared<const ByteBuffer>(std::move(pcm)), sample_rate, 1};
}

}  // namespace kelvra::providers
