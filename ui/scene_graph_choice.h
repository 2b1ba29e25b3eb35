#pragma once

#include <optional>
#include <string_view>

namespace kelvra::ui {

// The only argument of this program when it runs to tell its parent which
// OpenGL renderer the display gives.
inline constexpr std::string_view renderer_probe_argument = "--kelvra-renderer-probe";

// First thing in main() of a program that shows the window on a display:
// when started with `renderer_probe_argument`, this process writes
// "KELVRA_RENDERER platform=<Qt platform> name=<renderer in lower case,
// empty for no OpenGL>" on standard output and ends; otherwise it returns
// at once.
void answer_renderer_probe_if_asked(int argc, char** argv);

// Before the application object, with QT_QPA_PLATFORM set: asks a child
// of this program (see answer_renderer_probe_if_asked; it gets neither the
// launcher's activation token nor its startup id) which OpenGL renderer
// the display gives, so the driver never loads into this process,
// and logs "KELVRA_DISPLAY renderer=<name>". True where OpenGL is a software
// rasteriser or missing (Mesa's llvmpipe, softpipe or swrast: virtual
// machines, remote desktops, Xvfb); on X11 it then also keeps Qt's GLX
// support from starting (QT_XCB_GL_INTEGRATION=none unless set), which
// alone would load the whole driver, and on Wayland Qt's EGL buffer
// integration (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none unless set) where
// `wayland_compositor_decorates` (wayland_globals.h): elsewhere Qt 6.4 draws
// the window's frame only with it, and a window without a title bar and
// edges cannot be moved, resized or closed. Logs "KELVRA_DISPLAY frame=..."
// for Wayland's choice. None on the offscreen platform, where
// the user named a backend (QT_QUICK_BACKEND, QSG_RHI_BACKEND), or when no
// child answered within 5 s. Blocks for the child's start, a few hundred
// milliseconds.
std::optional<bool> ask_whether_opengl_renders_on_the_cpu(bool wayland_compositor_decorates);

// Picks Qt Quick's scene graph backend once the application object exists
// and before any window: the software backend on the offscreen platform (it
// has no GPU context) and where OpenGL renders on the CPU as asked before
// (asked again here, in this process, when that brought no answer). There
// Qt Quick's OpenGL path redraws the whole window on the CPU for every
// frame, while its software backend repaints only the items that changed.
// A backend the user named is left alone.
void choose_scene_graph_backend(std::optional<bool> renders_on_the_cpu_as_asked);

// Before the application object: a change is drawn in the event loop's next
// turn instead of after Qt's default 5 ms wait, which costs the UI thread a
// second wake-up for every frame (the platforms that pace frames themselves,
// Wayland, and OpenGL's swap, keep their pacing). A delay the user set
// (QT_QPA_UPDATE_IDLE_TIME) is left alone.
void draw_changes_in_the_next_turn();

}  // namespace kelvra::ui
