/*
 * Checks the four route ids as plain text, without asking whether such devices exist. Pair
 * completeness is settled first, then each configured id is tested for surrounding white space and
 * for reuse, and the first problem found is returned.
 */
#include "audio-routing/windows_audio_routes.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "base/unicode.h"

namespace kelvra::audio_routing {

bool routes_contain_endpoint(const WindowsAudioRoutes& routes, std::string_view id) {
  // An empty id is refused first, since it would otherwise equal any route left unconfigured.
  return !id.empty() && (id == routes.speak_render_id || id == routes.speak_capture_id ||
                         id == routes.listen_render_id || id == routes.listen_capture_id);
}

Status validate_windows_routes(const WindowsAudioRoutes& routes) {
  const bool speak_complete = !routes.speak_render_id.empty() && !routes.speak_capture_id.empty();
  const bool listen_complete = !routes.listen_render_id.empty() && !routes.listen_capture_id.empty();
  const bool speak_half = routes.speak_render_id.empty() != routes.speak_capture_id.empty();
  const bool listen_half = routes.listen_render_id.empty() != routes.listen_capture_id.empty();
  // A lone half pair is reported here: with just speak_render_id set, neither pair is complete.
  // The next check sees a half pair only beside a complete one.
  if (!speak_complete && !listen_complete) {
    return fail(ErrorKind::InvalidInput, "at least one complete Windows virtual cable pair is required");
  }
  if (speak_half || listen_half) {
    return fail(ErrorKind::InvalidInput, "Windows virtual cable render/capture IDs must be configured in pairs");
  }
  const std::array<std::pair<std::string_view, const std::string*>, 4> fields = {{
      {"speak_render_id", &routes.speak_render_id},
      {"speak_capture_id", &routes.speak_capture_id},
      {"listen_render_id", &routes.listen_render_id},
      {"listen_capture_id", &routes.listen_capture_id},
  }};
  for (std::size_t index = 0; index < fields.size(); ++index) {
    const auto& [name, id] = fields[index];
    if (id->empty()) continue;
    if (trim_unicode_white_space(*id).size() != id->size()) {
      return fail(ErrorKind::InvalidInput, fmt::format("Windows virtual audio route {} is malformed", name));
    }
    // Comparing with earlier entries covers each pair of fields once, ids of the same cable
    // included; an empty earlier entry cannot match, as this id is not empty.
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
      if (*fields[earlier].second == *id) {
        return fail(ErrorKind::InvalidInput,
                    fmt::format("Windows virtual audio endpoint {} is reused; Speak and Listen require separate cables",
                                *id));
      }
    }
  }
  return {};
}

}  // namespace kelvra::audio_routing
