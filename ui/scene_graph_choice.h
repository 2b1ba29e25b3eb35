#pragma once

namespace kelvra::ui {

// Picks Qt Quick's scene graph backend once the application object exists
// and before any window: the software backend on the offscreen platform
// (it has no GPU context) and where OpenGL is a software rasteriser (Mesa's
// llvmpipe, softpipe or swrast: virtual machines, remote desktops, Xvfb).
// There Qt Quick's OpenGL path redraws the whole window on the CPU for
// every frame, while its software backend repaints only the items that
// changed. A backend the user named (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is
// left alone.
void choose_scene_graph_backend();

// Before the application object: a change is drawn in the event loop's next
// turn instead of after Qt's default 5 ms wait, which costs the UI thread a
// second wake-up for every frame (the platforms that pace frames themselves,
// Wayland, and OpenGL's swap, keep their pacing). A delay the user set
// (QT_QPA_UPDATE_IDLE_TIME) is left alone.
void draw_changes_in_the_next_turn();

}  // namespace kelvra::ui
