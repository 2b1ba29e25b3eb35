/*
 * Turns the outcome of reaching the sound server into two flags, kept alike in the route state and
 * the window, and words the trouble from the route state alone. The text is thus current only once
 * the latest outcome has been shown.
 */
#include "app/devices/sound_server_view.h"

#include <chrono>

#include "app/devices/catalog_drain.h"
#include "base/log.h"

namespace kelvra::app::devices {

using workers::SoundServerReach;

void show_sound_server_reach(api::MainWindow& window, AudioRouteState& routes, SoundServerReach reach) {
  const bool down = reach != SoundServerReach::Answers;
  const bool not_responding = reach == SoundServerReach::NotResponding;
  if (down != routes.sound_server_down || not_responding != routes.sound_server_not_responding) {
    log::failure("KELVRA_SOUND_SERVER {}", !down ? "answers" : not_responding ? "not responding" : "not running");
  }
  // Needs the old flag, so it comes before the update: a server going from not running to not
  // responding keeps its first time.
  if (down && !routes.sound_server_down) routes.sound_server_down_at = std::chrono::steady_clock::now();
  routes.sound_server_down = down;
  routes.sound_server_not_responding = not_responding;
  window.set_sound_server_down(down);
  window.set_sound_server_not_responding(not_responding);
  window.set_audio_routes_ready(routes.any_route_ready());
}

std::string_view sound_server_trouble_text(const AudioRouteState& routes) {
  if (!routes.sound_server_down) return {};
  return routes.sound_server_not_responding ? sound_server_not_responding_text : sound_server_down_text;
}

}  // namespace kelvra::app::devices
