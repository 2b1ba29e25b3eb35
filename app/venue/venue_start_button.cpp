/*
 * Picks the start button's label and look from the run's phase and readiness, and writes them to
 * the window when they differ from what it last showed.
 */
#include "app/venue/venue_start_button.h"

#include <utility>

#include "app/venue/venue_refresh.h"

namespace kelvra::app::venue {

api::StartOffer venue_start_button(VenuePhase phase, bool audio_ready, bool start_allowed,
                                   std::string_view server_trouble) {
  // The order is the priority. Connecting is tested before the wider active test so that it offers
  // cancel, not stop.
  if (phase == VenuePhase::Connecting) return {"取消", api::StartLook::Cancel};
  if (venue_run_active(phase)) return {"停止", api::StartLook::Stop};
  if (phase == VenuePhase::Failed) return {"重新开始", api::StartLook::Retry};
  // No audio source the user could choose helps then.
  if (!server_trouble.empty()) return {std::string(server_trouble), api::StartLook::Start};
  if (!audio_ready) return {"选择音频来源", api::StartLook::Start};
  if (start_allowed) return {"开始口译", api::StartLook::Start};
  return {"设置密钥以开始", api::StartLook::Remedy};
}

void show_venue_start(api::MainWindow& window, VenueViewState& view, api::StartOffer button) {
  // Skips the window calls for an unchanged button. The offer is moved into shown_start last,
  // since the label is still read above it.
  if (view.shown_start == button) return;
  window.set_venue_start_look(static_cast<int>(button.look));
  window.set_venue_start_label(button.label);
  view.shown_start = std::move(button);
}

}  // namespace kelvra::app::venue
