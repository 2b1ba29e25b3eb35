/*
 * Checks what wayland_compositor_globals() reports by letting it connect to a small Wayland server
 * inside the test process. Each table row says which globals the server announces; the probe finds
 * the server through WAYLAND_DISPLAY, and its requests run as static callbacks on the server's own
 * thread. Those callbacks reach the server object through the resource's user data, record the
 * toplevel being built and answer its commit with configure events. The test then compares the
 * reported seat and frame verdict with the row, and the number of answered commits with the
 * toplevels expected.
 */
#include "ui/wayland_globals.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/temporary_folder.h"
#include "xdg-decoration-unstable-v1-server-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace kelvra::ui {
namespace {

// Announced by name only; a client that binds them gets nothing.
constexpr wl_interface seat{"wl_seat", 7, 0, nullptr, 0, nullptr};
// The interface's version must be at least the one passed to wl_global_create, which is 1 for both
// of these. The empty request and event tables suffice because no resource of these types is ever
// made.
constexpr wl_interface kde_decorations{"org_kde_kwin_server_decoration_manager", 1, 0, nullptr, 0, nullptr};

// What the fake compositor offers: a seat, a shell (wl_compositor and
// xdg_wm_base) for toplevels, and a decoration manager that answers a
// toplevel's first commit with `decoration_mode` (0: no answer at all,
// only the surface's configure).
struct Offer {
  bool seat = false;
  bool shell = false;
  bool xdg_decorations = false;
  // Reaches a client only through a decoration object, so it has no effect unless xdg_decorations
  // is set too.
  std::uint32_t decoration_mode = 0;
  bool kde_decorations = false;
};

// A compositor's registry and as much of a shell as a toplevel that is
// configured but never drawn needs: a Wayland server on a socket of the
// test's own, run by a thread of its own.
class FakeCompositor {
 public:
  // The socket listens before the constructor returns, so a probe can connect at once: the
  // connection waits in the backlog until the serving thread first dispatches.
  FakeCompositor(const std::filesystem::path& socket_path, const Offer& offer)
      : display_(wl_display_create()), offer_(offer) {
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the copy stops one byte short of the array, which keeps the path
    // terminated; the path has to fit in sun_path.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    // Once added, the descriptor belongs to the display, which closes it when destroyed. A
    // constructor cannot use gtest's ASSERT macros, so a failure is only recorded here.
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening, 4) != 0 ||
        wl_display_add_socket_fd(display_, listening) != 0) {
      ADD_FAILURE() << "the fake compositor has no socket";
    }
    // A bind handler that creates no resource; the lambda captures nothing, so it converts to the
    // plain function pointer libwayland takes.
    const auto nothing = [](wl_client*, void*, uint32_t, uint32_t) {};
    if (offer.seat) wl_global_create(display_, &seat, 1, nullptr, nothing);
    if (offer.kde_decorations) wl_global_create(display_, &kde_decorations, 1, nullptr, nothing);
    if (offer.shell) {
      // `this` comes back as the bind function's data argument. That is how the static callbacks
      // first get hold of the compositor.
      wl_global_create(display_, &wl_compositor_interface, 1, this, bind_compositor);
      wl_global_create(display_, &xdg_wm_base_interface, 1, this, bind_shell);
    }
    if (offer.xdg_decorations) {
      wl_global_create(display_, &zxdg_decoration_manager_v1_interface, 1, this, bind_decorations);
    }
    // Started last, when all globals exist. A wl_display is not thread-safe, so from here until
    // the join only this thread may touch it.
    serving_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (!stop_) {
        // The 20 ms limit lets the loop notice stop_ even when no client sends anything. Events
        // posted by the callbacks sit in a buffer until the flush; without it the probe would wait
        // for answers that never leave.
        wl_event_loop_dispatch(loop, 20);
        wl_display_flush_clients(display_);
      }
    });
  }
  // The join comes first, so nothing else uses the display while it is torn down. Destroying the
  // clients runs the *_gone callbacks, which still write to toplevel_, so this has to happen while
  // the members are alive.
  ~FakeCompositor() {
    stop_ = true;
    serving_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  // The globals, the resources and the serving thread all hold this object's address.
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;

  // Toplevels configured so far (on the serving thread's side).
  int configured() const { return configured_; }

 private:
  // The one toplevel a probe makes; each part forgets itself as it goes.
  struct Toplevel {
    wl_resource* shell_surface = nullptr;
    wl_resource* toplevel = nullptr;
    wl_resource* decoration = nullptr;
  };

  // Works for resources created by make(), which stores the compositor as their user data.
  static FakeCompositor& of(wl_resource* resource) {
    return *static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
  }
  // Serves as the destroy request of every interface here; wl_resource_destroy then calls the
  // `gone` callback given to make(), if there is one.
  static void destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
  // `implementation` must be the request table that belongs to `interface`, as the void pointer
  // hides a mismatch. Table entries left null have no handler, so the probe must not send those
  // requests.
  static wl_resource* make(wl_client* client, const wl_interface* interface, uint32_t id, const void* implementation,
                           FakeCompositor* self, wl_resource_destroy_func_t gone = nullptr) {
    wl_resource* resource = wl_resource_create(client, interface, 1, id);
    wl_resource_set_implementation(resource, implementation, self, gone);
    return resource;
  }

  // A first commit is answered as compositors do: the decoration's mode,
  // then the toplevel's and the surface's configure.
  static void commit(wl_client*, wl_resource* surface) {
    FakeCompositor& self = of(surface);
    Toplevel& toplevel = self.toplevel_;
    // A surface without a toplevel gets no answer and is not counted.
    if (toplevel.toplevel == nullptr) return;
    // With mode 0 the decoration stays silent although the client asked for it, and only the
    // configure events below arrive.
    if (toplevel.decoration != nullptr && self.offer_.decoration_mode != 0) {
      zxdg_toplevel_decoration_v1_send_configure(toplevel.decoration, self.offer_.decoration_mode);
    }
    wl_array states;
    wl_array_init(&states);
    // A size of 0 by 0 with no states leaves the size to the client. The event is copied when
    // posted, so the array can be released right after.
    xdg_toplevel_send_configure(toplevel.toplevel, 0, 0, &states);
    wl_array_release(&states);
    // This event closes the configure sequence, so the decoration's mode and the toplevel's
    // configure must be sent before it.
    xdg_surface_send_configure(toplevel.shell_surface, wl_display_next_serial(self.display_));
    // Counted before the loop flushes the events, so a probe that has seen its configure finds it
    // included. Each answered commit counts, which equals the number of toplevels as long as each
    // is committed once.
    ++self.configured_;
  }
  static constexpr struct wl_surface_interface surface_requests = {
      .destroy = destroy, .attach = nullptr, .damage = nullptr, .frame = nullptr, .set_opaque_region = nullptr,
      .set_input_region = nullptr, .commit = commit, .set_buffer_transform = nullptr, .set_buffer_scale = nullptr,
      .damage_buffer = nullptr, .offset = nullptr};
  static void create_surface(wl_client* client, wl_resource* compositor, uint32_t id) {
    make(client, &wl_surface_interface, id, &surface_requests, &of(compositor));
  }
  static constexpr struct wl_compositor_interface compositor_requests = {.create_surface = create_surface,
                                                                         .create_region = nullptr};
  static void bind_compositor(wl_client* client, void* self, uint32_t, uint32_t id) {
    make(client, &wl_compositor_interface, id, &compositor_requests, static_cast<FakeCompositor*>(self));
  }

  // Runs on an explicit destroy as well as on a disconnect, and keeps commit() from sending to a
  // freed resource.
  static void toplevel_gone(wl_resource* resource) { of(resource).toplevel_.toplevel = nullptr; }
  static constexpr struct xdg_toplevel_interface toplevel_requests = {
      .destroy = destroy, .set_parent = nullptr, .set_title = nullptr, .set_app_id = nullptr,
      .show_window_menu = nullptr, .move = nullptr, .resize = nullptr, .set_max_size = nullptr,
      .set_min_size = nullptr, .set_maximized = nullptr, .unset_maximized = nullptr, .set_fullscreen = nullptr,
      .unset_fullscreen = nullptr, .set_minimized = nullptr};
  static void get_toplevel(wl_client* client, wl_resource* shell_surface, uint32_t id) {
    FakeCompositor& self = of(shell_surface);
    self.toplevel_.toplevel = make(client, &xdg_toplevel_interface, id, &toplevel_requests, &self, toplevel_gone);
  }
  static void ack_configure(wl_client*, wl_resource*, uint32_t) {}
  static void shell_surface_gone(wl_resource* resource) { of(resource).toplevel_.shell_surface = nullptr; }
  static constexpr struct xdg_surface_interface shell_surface_requests = {
      .destroy = destroy, .get_toplevel = get_toplevel, .get_popup = nullptr, .set_window_geometry = nullptr,
      .ack_configure = ack_configure};
  // The wl_surface argument is ignored: a commit on any surface answers for the one recorded
  // toplevel.
  static void get_xdg_surface(wl_client* client, wl_resource* shell, uint32_t id, wl_resource*) {
    FakeCompositor& self = of(shell);
    self.toplevel_.shell_surface =
        make(client, &xdg_surface_interface, id, &shell_surface_requests, &self, shell_surface_gone);
  }
  static void pong(wl_client*, wl_resource*, uint32_t) {}
  static constexpr struct xdg_wm_base_interface shell_requests = {
      .destroy = destroy, .create_positioner = nullptr, .get_xdg_surface = get_xdg_surface, .pong = pong};
  static void bind_shell(wl_client* client, void* self, uint32_t, uint32_t id) {
    make(client, &xdg_wm_base_interface, id, &shell_requests, static_cast<FakeCompositor*>(self));
  }

  // The client's wish is dropped, so the mode it hears is the one set by the table row.
  static void set_mode(wl_client*, wl_resource*, uint32_t) {}
  static void unset_mode(wl_client*, wl_resource*) {}
  static void decoration_gone(wl_resource* resource) { of(resource).toplevel_.decoration = nullptr; }
  static constexpr struct zxdg_toplevel_decoration_v1_interface decoration_requests = {
      .destroy = destroy, .set_mode = set_mode, .unset_mode = unset_mode};
  static void get_toplevel_decoration(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*) {
    FakeCompositor& self = of(manager);
    self.toplevel_.decoration = make(client, &zxdg_toplevel_decoration_v1_interface, id, &decoration_requests, &self,
                                     decoration_gone);
  }
  static constexpr struct zxdg_decoration_manager_v1_interface decorations_requests = {
      .destroy = destroy, .get_toplevel_decoration = get_toplevel_decoration};
  static void bind_decorations(wl_client* client, void* self, uint32_t, uint32_t id) {
    make(client, &zxdg_decoration_manager_v1_interface, id, &decorations_requests, static_cast<FakeCompositor*>(self));
  }

  wl_display* display_;
  // Const, so the serving thread reads it without a lock.
  const Offer offer_;
  // Used by the callbacks on the serving thread, and by the destructor's thread only after the
  // join.
  Toplevel toplevel_;
  // Written by the serving thread and read by the test's thread.
  std::atomic<int> configured_{0};
  std::atomic<bool> stop_{false};
  std::thread serving_;
};

// WAYLAND_DISPLAY names `path` while it lives; the suite's other cases find
// the environment as it was.
class WaylandDisplayNamed {
 public:
  // The old value is copied, since setenv may invalidate the pointer from getenv. libwayland takes
  // an absolute path in this variable as it stands, without XDG_RUNTIME_DIR.
  explicit WaylandDisplayNamed(const std::filesystem::path& path) {
    if (const char* value = getenv("WAYLAND_DISPLAY")) before_ = value;
    setenv("WAYLAND_DISPLAY", path.c_str(), 1);
  }
  ~WaylandDisplayNamed() {
    if (before_) {
      setenv("WAYLAND_DISPLAY", before_->c_str(), 1);
    } else {
      unsetenv("WAYLAND_DISPLAY");
    }
  }
  WaylandDisplayNamed(const WaylandDisplayNamed&) = delete;
  WaylandDisplayNamed& operator=(const WaylandDisplayNamed&) = delete;

 private:
  // Empty if the variable was unset, which differs from being set to an empty string.
  std::optional<std::string> before_;
};

// Only a compositor that answers that it draws a toplevel's frame itself
// lets the program drop the buffer integration that Qt's own frame needs
// (scene_graph_choice.h); a decoration manager in the registry is not
// enough, since its preference may be the client's.
TEST(WaylandGlobals, TellsTheSeatAndWhetherTheCompositorAnsweredThatItDrawsTheFrame) {
  // libwayland prefers WAYLAND_SOCKET to WAYLAND_DISPLAY, so with it set the probe would not reach
  // the fake compositor.
  ASSERT_EQ(getenv("WAYLAND_SOCKET"), nullptr);
  constexpr std::uint32_t client_side = ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
  constexpr std::uint32_t server_side = ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
  struct Row {
    const char* name;
    Offer offer;
    bool seat;
    bool decorates;
    int probes;  // toplevels the probe made
  };
  // Only the server-side answer yields `decorates`. Without an xdg decoration manager the probe is
  // expected to make no toplevel at all, hence 0 in the first and last rows.
  const Row rows[] = {
      {"weston and mutter: no decoration manager", {.seat = true, .shell = true}, true, false, 0},
      {"sway: answers server-side",
       {.seat = true, .shell = true, .xdg_decorations = true, .decoration_mode = server_side},
       true, true, 1},
      {"wayfire's default: answers client-side",
       {.seat = true, .shell = true, .xdg_decorations = true, .decoration_mode = client_side},
       true, false, 1},
      {"a manager that never says its mode",
       {.seat = true, .shell = true, .xdg_decorations = true, .decoration_mode = 0},
       true, false, 1},
      {"KDE's manager only, no seat", {.shell = true, .kde_decorations = true}, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const kelvra::testing::TemporaryFolder folder("kelvra-wayland");
    const std::filesystem::path socket = folder.path() / "wayland-fake";
    // Destruction runs in reverse: the environment is restored, then the server stops, then the
    // folder with its socket goes.
    const FakeCompositor compositor(socket, row.offer);
    const WaylandDisplayNamed named(socket);
    const std::optional<WaylandGlobals> globals = wayland_compositor_globals();
    ASSERT_TRUE(globals.has_value());
    EXPECT_EQ(globals->seat, row.seat);
    EXPECT_EQ(globals->decorates_windows, row.decorates);
    EXPECT_EQ(compositor.configured(), row.probes);
  }
  // Nobody there: nothing is known, and the frame stays the window's.
  const kelvra::testing::TemporaryFolder folder("kelvra-wayland");
  // No socket was created at this path, so the connection fails and the result is empty.
  const WaylandDisplayNamed named(folder.path() / "nobody");
  EXPECT_FALSE(wayland_compositor_globals().has_value());
}

}  // namespace
}  // namespace kelvra::ui
