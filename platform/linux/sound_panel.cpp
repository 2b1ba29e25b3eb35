#include "platform/sound_panel.h"

#include "platform/child_process.h"

namespace kelvra::platform {

Result<int> start_sound_panel() { return spawn_child("pavucontrol", {}, "pavucontrol"); }

}  // namespace kelvra::platform
