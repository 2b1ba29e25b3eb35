/*
 * Checks, from made-up environments, which Qt platform plugins are picked and whether the input
 * method is overridden. Two tests use tables or single values for the platform list and for input
 * methods that run inside the client; the last feeds a platform list and an environment into the
 * override, with a callback standing for the question about a seat. No display is needed, as the
 * environment and the seat's answer are passed in.
 */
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
  // Qt tries a semicolon-separated list from left to right, so "wayland;xcb" falls back to X11. No
  // value means that nothing names a display.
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

TEST(DisplayPlatforms, ComposeStandsInOnlyOnAWaylandCompositorWithoutASeat) {
  const FakeEnvironment none;
  const FakeEnvironment fcitx{{"QT_IM_MODULE", "fcitx"}};
  const FakeEnvironment wayland_method{{"QT_IM_MODULE", "wayland"}};
  struct Row {
    const char* name;
    const char* platforms;
    // A reference, so the environments above must outlive the rows.
    const FakeEnvironment& environment;
    // Three answers: a seat, no seat, or nothing when no compositor could be asked; of these, no
    // seat alone leads to "compose".
    std::optional<bool> seat;
    std::optional<std::string> method;
    bool asks;
  };
  const Row rows[] = {
      {"no seat", "wayland;xcb", none, false, "compose", true},
      {"no seat, the compositor's method asked for", "wayland", wayland_method, false, "compose", true},
      {"a seat: the compositor's method stays", "wayland", none, true, std::nullopt, true},
      {"no compositor to ask", "wayland;xcb", none, std::nullopt, std::nullopt, true},
      {"fcitx5 asked for: kept, nothing asked", "wayland", fcitx, false, std::nullopt, false},
      {"X11: nothing asked", "xcb", none, false, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Records whether the callback ran: with fcitx or on X11 the override must be settled without
    // asking, even though the row's answer would be false.
    bool asked = false;
    const auto seat = [&] {
      asked = true;
      return row.seat;
    };
    EXPECT_EQ(input_method_override(row.platforms, row.environment, seat), row.method);
    EXPECT_EQ(asked, row.asks);
  }
}

}  // namespace
}  // namespace kelvra::ui
