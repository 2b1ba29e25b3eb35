#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace kelvra::audio_routing {

// The speak and listen cable routes as four endpoint ids, each exactly as
// the audio library reports it; empty means not configured. Speak: the
// program plays translated speech into `speak_render_id`, meeting programs
// record it from `speak_capture_id`. Listen: meeting programs play into
// `listen_render_id`, the program captures from `listen_capture_id`.
struct WindowsAudioRoutes {
  std::string speak_render_id;
  std::string speak_capture_id;
  std::string listen_render_id;
  std::string listen_capture_id;

  bool operator==(const WindowsAudioRoutes&) const = default;
};

// True when `id` is not empty and is one of the four ids.
bool routes_contain_endpoint(const WindowsAudioRoutes& routes, std::string_view id);

// At least one complete pair, the other pair complete or empty, no id with
// surrounding white space, no id twice. Fails with the first problem's text.
Status validate_windows_routes(const WindowsAudioRoutes& routes);

}  // namespace kelvra::audio_routing
