#include "ui/wayland_globals.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kelvra::ui {
namespace {

void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  auto& globals = *static_cast<WaylandGlobals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0) globals.seat = true;
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0 ||
      std::strcmp(interface, "org_kde_kwin_server_decoration_manager") == 0) {
    globals.decorates_windows = true;
  }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {.global = on_global, .global_remove = on_global_remove};

}  // namespace

std::optional<WaylandGlobals> wayland_compositor_globals() {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return std::nullopt;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  WaylandGlobals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &globals);
  // One round trip: the compositor announces every global before it
  // answers the sync.
  const int answered = wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (answered < 0) return std::nullopt;
  return globals;
}

}  // namespace kelvra::ui
