#include "ui/display_platform.h"

#include <gtest/gtest.h>

namespace kelvra::ui {
namespace {

TEST(DisplayPlatforms, WaylandFirstThenX11AndTheUsersChoiceStands) {
  struct Row {
    const char* name;
    FakeEnvironment environment;
    std::optional<std::string> platforms;
  };
  const Row rows[] = {
      {"both", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "wayland;xcb"},
      {"wayland only", {{"WAYLAND_DISPLAY", "wayland-0"}}, "wayland"},
      {"a socket handed over", {{"WAYLAND_SOCKET", "5"}}, "wayland"},
      {"x11 only", {{"DISPLAY", ":0"}}, "xcb"},
      {"empty values name nothing", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}}, std::nullopt},
      {"nothing", {}, std::nullopt},
      {"the user's choice", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "xcb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(display_platforms(row.environment), row.platforms);
  }
}

TEST(DisplayPlatforms, ClientSideInputMethods) {
  EXPECT_TRUE(client_side_input_method(FakeEnvironment{{"QT_IM_MODULE", "fcitx"}}));
  EXPECT_TRUE(client_side_input_method(FakeEnvironment{{"QT_IM_MODULE", "ibus"}}));
  EXPECT_FALSE(client_side_input_method(FakeEnvironment{{"QT_IM_MODULE", "wayland"}}));
  EXPECT_FALSE(client_side_input_method(FakeEnvironment{{"QT_IM_MODULE", ""}}));
  EXPECT_FALSE(client_side_input_method(FakeEnvironment{}));
}

}  // namespace
}  // namespace kelvra::ui
