/*
 * Connects to the compositor, lets it list its globals and reports whether a seat was among them;
 * the listener writes its finding through the data pointer into the caller's local flag.
 */
#include "ui/wayland_seat.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kelvra::ui {
namespace {

void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

// Does nothing but must exist: libwayland aborts when an event arrives for a null listener entry.
void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {.global = on_global, .global_remove = on_global_remove};

}  // namespace

std::optional<bool> wayland_compositor_offers_seat() {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return std::nullopt;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &seat);
  // One round trip: the compositor announces every global before it
  // answers the sync.
  const int answered = wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  // After a failed round trip the list may be incomplete, so a false flag would not prove that
  // there is no seat.
  if (answered < 0) return std::nullopt;
  return seat;
}

}  // namespace kelvra::ui
