/*
 * Checks which devices count as virtual, by parts of the label or by an exact id, and that
 * filtering keeps the others in their order.
 */
#include "audio-routing/virtual_device_filter.h"

#include <gtest/gtest.h>

namespace kelvra::audio_routing {
namespace {

// A type of the test's own: the filter accepts a vector of it through its id and label members,
// and the defaulted equality lets whole vectors be compared.
struct Entry {
  std::string id;
  std::string label;
  bool operator==(const Entry&) const = default;
};

TEST(VirtualDeviceFilter, RecognisesVirtualDevicesByIdAndName) {
  struct Row {
    Entry entry;
    bool is_virtual;
  };
  // The id "x" matches nothing, so in those rows the label decides. Cable names match in any case,
  // product names only as written. The first KelvraVirtualMic2ch_UID row reuses the label refused
  // just above it, so there the id decides; one trailing space undoes that match.
  const Row rows[] = {
      {{"{0.0.1}", "CABLE Output (VB-Audio Virtual Cable)"}, true},
      {{"x", "vb-audio point"}, true},
      {{"x", "My VIRTUAL CABLE"}, true},
      {{"x", "cable input 2"}, true},
      {{"x", "Cable Output"}, true},
      {{"x", "Hi-Fi Cable Input"}, true},
      {{"x", "HIFI CABLE"}, true},
      {{"x", "VoiceMeeter Aux"}, true},
      {{"x", "CABLE-A Input"}, true},
      {{"x", "Speakers (KelvraMeetingBus)"}, true},
      {{"x", "Hi-Fi-Cable"}, false},  // a hyphen where the space belongs
      {{"x", "kelvravirtualmic"}, false},  // the product names are case-sensitive
      {{"KelvraVirtualMic2ch_UID", "kelvravirtualmic"}, true},
      {{"KelvraVirtualMic2ch_UID ", "Microphone"}, false},  // exact ids only
      {{"TavrinVirtualAudio2ch_UID", ""}, true},
      {{"x", "Microphone Array (Realtek)"}, false},
      {{"x", "Überkabel"}, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(is_virtual_audio_device(row.entry.id, row.entry.label), row.is_virtual)
        << "'" << row.entry.id << "' '" << row.entry.label << "'";
  }
}

TEST(VirtualDeviceFilter, KeepsPhysicalDevicesInOrder) {
  const std::vector<Entry> devices = {
      {"1", "Headphones"}, {"2", "CABLE Input (VB-Audio Virtual Cable)"}, {"3", "Speakers"}};
  EXPECT_EQ(without_virtual_audio_devices(devices), (std::vector<Entry>{{"1", "Headphones"}, {"3", "Speakers"}}));
  EXPECT_TRUE(without_virtual_audio_devices(std::vector<Entry>{}).empty());
}

}  // namespace
}  // namespace kelvra::audio_routing
