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

namespace kelvra::ui {
namespace {

// The interfaces the fake announces; only their names are read.
constexpr wl_interface seat{"wl_seat", 7, 0, nullptr, 0, nullptr};
constexpr wl_interface shell{"xdg_wm_base", 4, 0, nullptr, 0, nullptr};
constexpr wl_interface xdg_decorations{"zxdg_decoration_manager_v1", 1, 0, nullptr, 0, nullptr};
constexpr wl_interface kde_decorations{"org_kde_kwin_server_decoration_manager", 1, 0, nullptr, 0, nullptr};

// A compositor's registry and nothing else: a Wayland server on a socket
// of the test's own, run by a thread of its own, announcing `globals`.
class FakeRegistry {
 public:
  FakeRegistry(const std::filesystem::path& socket_path, const std::vector<const wl_interface*>& globals)
      : display_(wl_display_create()) {
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening, 4) != 0 ||
        wl_display_add_socket_fd(display_, listening) != 0) {
      ADD_FAILURE() << "the fake registry has no socket";
    }
    for (const wl_interface* global : globals) {
      wl_global_create(display_, global, global->version, nullptr, [](wl_client*, void*, uint32_t, uint32_t) {});
    }
    serving_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (!stop_) {
        wl_event_loop_dispatch(loop, 20);
        wl_display_flush_clients(display_);
      }
    });
  }
  ~FakeRegistry() {
    stop_ = true;
    serving_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  FakeRegistry(const FakeRegistry&) = delete;
  FakeRegistry& operator=(const FakeRegistry&) = delete;

 private:
  wl_display* display_;
  std::atomic<bool> stop_{false};
  std::thread serving_;
};

// WAYLAND_DISPLAY names `path` while it lives; the suite's other cases find
// the environment as it was.
class WaylandDisplayNamed {
 public:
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
  std::optional<std::string> before_;
};

// Only a compositor that draws frames itself lets the program drop the
// buffer integration that Qt's own frame needs (scene_graph_choice.h).
TEST(WaylandGlobals, TellsTheSeatAndWhetherTheCompositorDrawsTheFrame) {
  ASSERT_EQ(getenv("WAYLAND_SOCKET"), nullptr);
  struct Row {
    const char* name;
    std::vector<const wl_interface*> globals;
    bool seat;
    bool decorates;
  };
  const Row rows[] = {
      {"weston and mutter: the client draws its frame", {&seat, &shell}, true, false},
      {"sway: xdg decorations", {&seat, &shell, &xdg_decorations}, true, true},
      {"KDE's manager, no seat", {&shell, &kde_decorations}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const kelvra::testing::TemporaryFolder folder("kelvra-wayland");
    const std::filesystem::path socket = folder.path() / "wayland-fake";
    const FakeRegistry registry(socket, row.globals);
    const WaylandDisplayNamed named(socket);
    const std::optional<WaylandGlobals> globals = wayland_compositor_globals();
    ASSERT_TRUE(globals.has_value());
    EXPECT_EQ(globals->seat, row.seat);
    EXPECT_EQ(globals->decorates_windows, row.decorates);
  }
  // Nobody there: nothing is known, and the frame stays the window's.
  const kelvra::testing::TemporaryFolder folder("kelvra-wayland");
  const WaylandDisplayNamed named(folder.path() / "nobody");
  EXPECT_FALSE(wayland_compositor_globals().has_value());
}

}  // namespace
}  // namespace kelvra::ui
