#include "app/venue/free_speakers.h"

#include <gtest/gtest.h>

#include "audio-routing/device_preference.h"

namespace kelvra::app::venue {
namespace {

using audio_routing::device_preference_from_text;
using audio_routing::DevicePreference;

// Choices written as the settings file stores them.
std::vector<DevicePreference> choices(std::initializer_list<const char*> texts) {
  std::vector<DevicePreference> out;
  for (const char* text : texts) out.push_back(device_preference_from_text(text));
  return out;
}

std::vector<std::string> texts(const VenueDeviceRows& rows) {
  std::vector<std::string> out;
  for (const VenueDeviceRow& row : rows) out.push_back(audio_routing::device_preference_text(row.choice));
  return out;
}

TEST(FreeSpeakers, VenueSpeakersLeaveOutWhatOtherOutputsUse) {
  VenueDeviceRows devices;
  for (const char* text : {"default", "uid:X", "uid:Y", "uid:gone", "other"}) {
    devices.push_back({device_preference_from_text(text), text});
  }
  const OutputCatalog catalog{{"X", "Y"}, "Y"};
  const auto first_uses_x = choices({"uid:X"});
  EXPECT_EQ(texts(collect_free_speakers(devices, DevicePreference::id("Y"), catalog, first_uses_x)),
            (std::vector<std::string>{"default", "uid:Y", "uid:gone", "other"}));
  // Its own choice stays even when another output uses it too.
  EXPECT_EQ(texts(collect_free_speakers(devices, DevicePreference::id("X"), catalog, first_uses_x)),
            (std::vector<std::string>{"default", "uid:X", "uid:Y", "uid:gone", "other"}));
  // The system default resolves to Y, which another output uses.
  const auto other_uses_y = choices({"uid:Y"});
  EXPECT_EQ(texts(collect_free_speakers(devices, DevicePreference::unchosen(), catalog, other_uses_y)),
            (std::vector<std::string>{"uid:X", "uid:gone", "other"}));
  // Nothing resolves against an empty catalog.
  EXPECT_EQ(texts(collect_free_speakers(devices, DevicePreference::unchosen(), OutputCatalog{}, other_uses_y)),
            texts(devices));
}

}  // namespace
}  // namespace kelvra::app::venue
