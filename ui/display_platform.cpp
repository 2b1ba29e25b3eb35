/*
 * Derives Qt's platform and input method choices from environment variables, where an empty value
 * counts as unset. The input method decision takes a platform list of the same form and leaves the
 * question to the compositor for last.
 */
#include "ui/display_platform.h"

namespace kelvra::ui {
namespace {

bool is_set(const Environment& environment, const char* name) {
  auto value = environment.get(name);
  return value && !value->empty();
}

}  // namespace

std::optional<std::string> display_platforms(const Environment& environment) {
  if (auto chosen = environment.get("QT_QPA_PLATFORM"); chosen && !chosen->empty()) return *chosen;
  const bool wayland = is_set(environment, "WAYLAND_DISPLAY") || is_set(environment, "WAYLAND_SOCKET");
  const bool x11 = is_set(environment, "DISPLAY");
  if (wayland && x11) return "wayland;xcb";
  if (wayland) return "wayland";
  if (x11) return "xcb";
  return std::nullopt;
}

bool client_side_input_method(const Environment& environment) {
  auto module = environment.get("QT_IM_MODULE");
  return module && !module->empty() && *module != "wayland";
}

std::optional<std::string> input_method_override(const std::string& platforms, const Environment& environment,
                                                 const std::function<std::optional<bool>()>& seat_offered) {
  // The prefix test accepts a whole list such as "wayland;xcb", but not one that starts with
  // another platform.
  if (!platforms.starts_with("wayland") || client_side_input_method(environment)) return std::nullopt;
  // An empty answer also differs from false, so "compose" needs a definite no.
  if (seat_offered() != false) return std::nullopt;
  return "compose";
}

}  // namespace kelvra::ui
