#include "ui/wayland_globals.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace kelvra::ui {
namespace {

// A compositor answers a new toplevel's first commit at once; one that has
// not within this long is taken for one that leaves the frame to Qt.
constexpr auto probe_deadline = std::chrono::seconds(2);

// What the registry offers that the probe needs, bound at version 1.
struct Registry {
  WaylandGlobals globals;
  wl_compositor* compositor = nullptr;
  xdg_wm_base* shell = nullptr;
  zxdg_decoration_manager_v1* decorations = nullptr;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto& found = *static_cast<Registry*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0) found.globals.seat = true;
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && found.compositor == nullptr) {
    found.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  }
  if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && found.shell == nullptr) {
    found.shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
  // KDE's manager is not among them: Qt 6.4's client has no code for it.
  if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 && found.decorations == nullptr) {
    found.decorations = static_cast<zxdg_decoration_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
  }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {.global = on_global, .global_remove = on_global_remove};

void on_ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }

const xdg_wm_base_listener shell_listener = {.ping = on_ping};

// What the compositor said of the probe toplevel.
struct ProbeAnswer {
  std::uint32_t mode = 0;  // 0: no decoration configure came
  bool configured = false;
};

void on_decoration_mode(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
  static_cast<ProbeAnswer*>(data)->mode = mode;
}

const zxdg_toplevel_decoration_v1_listener decoration_listener = {.configure = on_decoration_mode};

// The decoration's configure comes before the surface's, which ends it.
void on_surface_configure(void* data, xdg_surface*, std::uint32_t) {
  static_cast<ProbeAnswer*>(data)->configured = true;
}

const xdg_surface_listener surface_listener = {.configure = on_surface_configure};

void on_toplevel_configure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void on_toplevel_close(void*, xdg_toplevel*) {}

// Bound at version 1: the later events never come.
const xdg_toplevel_listener toplevel_listener = {.configure = on_toplevel_configure,
                                                 .close = on_toplevel_close,
                                                 .configure_bounds = nullptr,
                                                 .wm_capabilities = nullptr};

// Dispatches the compositor's events until `answer` is configured; false
// when the connection fails or the deadline passes first.
bool dispatch_until_configured(wl_display* display, const ProbeAnswer& answer) {
  const auto deadline = std::chrono::steady_clock::now() + probe_deadline;
  while (!answer.configured) {
    if (wl_display_dispatch_pending(display) < 0) return false;
    if (answer.configured) break;
    if (wl_display_flush(display) < 0 && errno != EAGAIN) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    if (wl_display_prepare_read(display) != 0) continue;
    pollfd waiting{wl_display_get_fd(display), POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left));
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return false;
    }
    if (wl_display_read_events(display) < 0) return false;
  }
  return true;
}

// A toplevel that never gets a buffer, so it is never seen: whether the
// compositor draws its frame, asked as Qt 6.4 asks (no preferred mode, so
// the compositor's own preference decides).
bool compositor_draws_the_frame(wl_display* display, const Registry& registry) {
  if (registry.compositor == nullptr || registry.shell == nullptr || registry.decorations == nullptr) return false;
  xdg_wm_base_add_listener(registry.shell, &shell_listener, nullptr);
  ProbeAnswer answer;
  wl_surface* surface = wl_compositor_create_surface(registry.compositor);
  xdg_surface* shell_surface = xdg_wm_base_get_xdg_surface(registry.shell, surface);
  xdg_surface_add_listener(shell_surface, &surface_listener, &answer);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell_surface);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, &answer);
  zxdg_toplevel_decoration_v1* decoration =
      zxdg_decoration_manager_v1_get_toplevel_decoration(registry.decorations, toplevel);
  zxdg_toplevel_decoration_v1_add_listener(decoration, &decoration_listener, &answer);
  wl_surface_commit(surface);
  const bool answered = dispatch_until_configured(display, answer);
  zxdg_toplevel_decoration_v1_destroy(decoration);
  xdg_toplevel_destroy(toplevel);
  xdg_surface_destroy(shell_surface);
  wl_surface_destroy(surface);
  return answered && answer.mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

void release(Registry& registry) {
  if (registry.decorations != nullptr) zxdg_decoration_manager_v1_destroy(registry.decorations);
  if (registry.shell != nullptr) xdg_wm_base_destroy(registry.shell);
  if (registry.compositor != nullptr) wl_compositor_destroy(registry.compositor);
}

}  // namespace

std::optional<WaylandGlobals> wayland_compositor_globals() {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return std::nullopt;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  Registry registry;
  wl_registry* listing = wl_display_get_registry(display);
  wl_registry_add_listener(listing, &registry_listener, &registry);
  // One round trip: the compositor announces every global before it
  // answers the sync.
  const int answered = wl_display_roundtrip(display);
  if (answered >= 0) registry.globals.decorates_windows = compositor_draws_the_frame(display, registry);
  release(registry);
  wl_registry_destroy(listing);
  wl_display_flush(display);
  wl_display_disconnect(display);
  if (answered < 0) return std::nullopt;
  return registry.globals;
}

}  // namespace kelvra::ui
