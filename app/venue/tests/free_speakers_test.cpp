#include "app/venue/free_speakers.h"

#include <gtest/gtest.h>

namespace kelvra::app::venue {
namespace {

TEST(FreeSpeakers, VenueSpeakersLeaveOutWhatOtherOutputsUse) {
  const std::vector<OutputDeviceEntry> devices = {
      {"default", "Default"}, {"uid:X", "X"}, {"uid:Y", "Y"}, {"uid:gone", "Gone"}, {"other", "Other"}};
  const OutputCatalog catalog{{"X", "Y"}, "Y"};
  auto ids = [](const std::vector<OutputDeviceEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.id);
    return out;
  };
  const std::vector<std::string> first_uses_x = {"uid:X"};
  EXPECT_EQ(ids(collect_free_speakers(devices, "uid:Y", catalog, first_uses_x)),
            (std::vector<std::string>{"default", "uid:Y", "uid:gone", "other"}));
  // Its own choice stays even when another output uses it too.
  EXPECT_EQ(ids(collect_free_speakers(devices, "uid:X", catalog, first_uses_x)),
            (std::vector<std::string>{"default", "uid:X", "uid:Y", "uid:gone", "other"}));
  // "default" resolves to Y, which another output uses.
  const std::vector<std::string> other_uses_y = {"uid:Y"};
  EXPECT_EQ(ids(collect_free_speakers(devices, "", catalog, other_uses_y)),
            (std::vector<std::string>{"uid:X", "uid:gone", "other"}));
  // Nothing resolves against an empty catalog.
  EXPECT_EQ(ids(collect_free_speakers(devices, "", OutputCatalog{}, other_uses_y)), ids(devices));
}

}  // namespace
}  // namespace kelvra::app::venue
