#pragma once

#include <cubeb/cubeb.h>

#include <cstddef>
#include <span>
#include <vector>

#include "audio/audio_device.h"
#include "base/result.h"

namespace kelvra::audio {

// One library entry as an AudioDevice. Fails with "device has no stable
// identifier" (no id, or an empty one) or "invalid channel count" (more than
// 65535). Id and label are decoded as UTF-8 with bad bytes replaced.
Result<AudioDevice> device_from_info(const cubeb_device_info& info, StreamDirection direction);

// The entries whose state is enabled, in enumeration order; disabled and
// unplugged endpoints are never listed or matched, nor the server's
// stand-in "auto_null" ("Dummy Output") and its monitor.
std::vector<const cubeb_device_info*> enabled_devices(const cubeb_device_collection& collection);

// The records of `entries` in the same order, or the first entry's failure:
// one unusable endpoint fails the whole list rather than vanishing from it.
Result<std::vector<AudioDevice>> collect_device_records(
    std::span<const cubeb_device_info* const> entries, StreamDirection direction);
// The same over the enabled entries of a whole collection.
Result<std::vector<AudioDevice>> collect_device_records(const cubeb_device_collection& collection,
                                                        StreamDirection direction);

// Positions (ascending) of the records whose id (selector Id) or label
// (selector Name) equals the selector's text byte for byte.
std::vector<std::size_t> matching_device_positions(std::span<const AudioDevice> records,
                                                   const DeviceSelector& selector);

}  // namespace kelvra::audio
