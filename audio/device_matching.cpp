/*
 * Turns the library's device entries into AudioDevice records and finds the records a selector
 * names. Entries are filtered first, then converted in order, and matching works on the finished
 * records, so a selector is compared with decoded text and not with the library's raw bytes.
 */
#include "audio/device_matching.h"

#include <limits>
#include <string>
#include <string_view>

#include "audio/audio_failure_texts.h"
#include "base/unicode.h"

namespace kelvra::audio {

namespace {

// A null label thus becomes an empty one, while a null id becomes the empty id that
// device_from_info refuses.
std::string decode_lossy(const char* raw) { return raw == nullptr ? std::string() : utf8_lossy(raw); }

}  // namespace

Result<AudioDevice> device_from_info(const cubeb_device_info& info, StreamDirection direction) {
  std::string id = decode_lossy(info.device_id);
  if (id.empty()) return fail(ErrorKind::InvalidInput, "device has no stable identifier");
  // Checked before the narrowing cast below, which would turn 65536 channels into 0; 65535 still
  // passes.
  if (info.max_channels > std::numeric_limits<std::uint16_t>::max()) {
    return fail(ErrorKind::InvalidInput, std::string(channel_count_invalid_text));
  }
  return AudioDevice{
      .id = std::move(id),
      .label = decode_lossy(info.friendly_name),
      .rate = info.default_rate,
      .channels = static_cast<std::uint16_t>(info.max_channels),
      .direction = direction,
      .is_default = (info.preferred & CUBEB_DEVICE_PREF_MULTIMEDIA) != 0,
  };
}

namespace {

// The stand-in sink a server makes while it has none ("Dummy Output", from
// module-always-sink: PipeWire's PulseAudio service and a stock PulseAudio
// load it), and its monitor: no device anyone can hear or speak into.
bool is_stand_in_sink(const cubeb_device_info& info) {
  const std::string_view id = info.device_id == nullptr ? std::string_view() : std::string_view(info.device_id);
  return id == "auto_null" || id == "auto_null.monitor";
}

}  // namespace

// The pointers lead into the collection's own array and are valid only until it is destroyed.
std::vector<const cubeb_device_info*> enabled_devices(const cubeb_device_collection& collection) {
  std::vector<const cubeb_device_info*> enabled;
  for (std::size_t i = 0; i < collection.count; ++i) {
    if (collection.device[i].state == CUBEB_DEVICE_STATE_ENABLED && !is_stand_in_sink(collection.device[i])) {
      enabled.push_back(&collection.device[i]);
    }
  }
  return enabled;
}

Result<std::vector<AudioDevice>> collect_device_records(
    std::span<const cubeb_device_info* const> entries, StreamDirection direction) {
  std::vector<AudioDevice> records;
  records.reserve(entries.size());
  for (const cubeb_device_info* entry : entries) {
    auto record = device_from_info(*entry, direction);
    if (!record) return fail(std::move(record).error());
    records.push_back(std::move(record).value());
  }
  return records;
}

Result<std::vector<AudioDevice>> collect_device_records(const cubeb_device_collection& collection,
                                                        StreamDirection direction) {
  // The temporary vector lives until the call returns, and the records own their strings, so
  // nothing returned refers to the collection.
  return collect_device_records(enabled_devices(collection), direction);
}

std::vector<std::size_t> matching_device_positions(std::span<const AudioDevice> records,
                                                   const DeviceSelector& selector) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Labels need not be unique: for "USB", "HDMI", "USB" the name "USB" gives positions 0 and 2.
    // An empty text matches records with an empty label.
    const std::string& field =
        selector.kind == DeviceSelector::Kind::Id ? records[i].id : records[i].label;
    if (field == selector.text) positions.push_back(i);
  }
  return positions;
}

}  // namespace kelvra::audio
