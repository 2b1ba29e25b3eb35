// Any bytes through the reference clip parser: it must refuse or measure,
// never read outside the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/reference_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto clip = kelvra::audio::parse_reference_wav(std::vector<std::uint8_t>(data, data + size));
  if (clip) {
    // The measurements stay within what the format allows.
    if (clip->peak > 1.0f || clip->rms > clip->peak * 1.001f || clip->data_offset + 2 * clip->sample_count > size) {
      __builtin_trap();
    }
  }
  return 0;
}
