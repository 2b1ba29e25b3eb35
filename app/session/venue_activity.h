#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "api/provider_kind.h"

namespace kelvra::app::session {

// Whether the venue runs, as the venue's refresh last showed it, and the
// service its view shows (`venue_provider_index`). The venue is their only
// writer; the guards of the meeting, the devices and the account ask
// whether it runs through `venue_running_query`, the account's pricing and
// node check ask its service. UI thread only.
struct VenueActivity {
  bool running = false;
  api::ProviderKind service = api::ProviderKind::DoubaoAst;
};

inline std::function<bool()> venue_running_query(std::shared_ptr<const VenueActivity> activity) {
  return [activity = std::move(activity)] { return activity->running; };
}

}  // namespace kelvra::app::session
