#include "platform/sound_panel.h"

#include <string>
#include <vector>

#include "platform/child_process.h"

namespace kelvra::platform {

namespace {

struct SoundPanel {
  const char* program;
  std::vector<std::string> arguments;
};

}  // namespace

Result<int> start_sound_panel() {
  // pavucontrol first: it shows every stream, the cables' included. Then the
  // desktops' own panels, which show the devices.
  const SoundPanel panels[] = {
      {"pavucontrol", {}},
      {"pavucontrol-qt", {}},
      {"gnome-control-center", {"sound"}},
      {"systemsettings", {"kcm_pulseaudio"}},
  };
  Result<int> first = fail(ErrorKind::NotSupported, "no sound panel");
  bool tried = false;
  for (const SoundPanel& panel : panels) {
    auto started = spawn_child(panel.program, panel.arguments, panel.program);
    if (started) return started;
    if (!tried) first = std::move(started);
    tried = true;
  }
  return first;
}

}  // namespace kelvra::platform
