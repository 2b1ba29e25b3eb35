#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace kelvra::app::session {

// Whether the venue runs, as the venue's refresh last showed it. The venue
// is its only writer; the guards of the meeting, the devices and the
// account ask it through `venue_running_query`. UI thread only.
struct VenueActivity {
  bool running = false;
};

inline std::function<bool()> venue_running_query(std::shared_ptr<const VenueActivity> activity) {
  return [activity = std::move(activity)] { return activity->running; };
}

}  // namespace kelvra::app::session
