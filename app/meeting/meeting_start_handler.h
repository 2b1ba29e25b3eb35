#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/devices/audio_route_state.h"
#include "app/devices/audio_setup_results.h"
#include "app/devices/source_app_listing.h"
#include "app/workers/audio_catalog.h"
#include "app/managed/account_window_tasks.h"
#include "app/managed/managed_money.h"
#include "app/meeting/meeting_stop_handler.h"
#include "app/session/guarded.h"
#include "app/session/shown_workspace.h"
#include "app/window/ui_worker.h"
#include "app/workers/meeting_languages.h"
#include "audio-routing/audio_routing.h"
#include "platform/endpoint_format_control.h"
#include "providers/provider_factory.h"
#include "providers/provider_kind.h"

namespace kelvra::app::meeting {

// What the audio preflight before a start from the meeting bus reaches. The
// worker keeps the formats until it ends; the routing and threads referenced
// are the process's start-up parts, which last until it ends.
struct MeetingPreflight {
  std::shared_ptr<api::UiDispatcher> dispatcher;
  const audio_routing::AudioRouting* routing = nullptr;
  std::shared_ptr<platform::EndpointFormatControl> formats;
  std::shared_ptr<devices::AudioSetupRoutes> setup;
  window::WorkerThreads* threads = &window::WorkerThreads::system();
  // Asked after a failed preflight: whether the sound server caused it.
  workers::SoundServerCheck server_reach;
};

// What the meeting start handlers share on top of the stop handlers'.
struct MeetingStartContext {
  explicit MeetingStartContext(MeetingStopContext session) : session(std::move(session)) {}

  MeetingStopContext session;
  std::shared_ptr<devices::AudioRouteState> routes;
  std::shared_ptr<workers::MeetingLanguageContext> languages;
  std::shared_ptr<session::Guarded<api::ProviderKind>> service;  // the selected service, shared with the service handlers
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> personal_keys;  // shared with the key handlers and the session
  // The last access decision, used while no account profile is known.
  std::shared_ptr<session::Guarded<bool>> personal_key_mode;
  std::shared_ptr<managed::AccountWindow> account;  // its service is none without a service address
  MeetingPreflight preflight;
  std::function<bool()> venue_running = [] { return false; };  // asked of the venue
  // The key editor of a refused start opens on the shown workspace.
  std::shared_ptr<const session::ShownWorkspace> workspace = std::make_shared<const session::ShownWorkspace>();
  // Finds a saved application afresh before its start; none: the rows as
  // they stand.
  std::shared_ptr<devices::SourceAppListing> apps;
};

// Which directions a start can open.
struct DirectionsReady {
  bool speak = false;
  bool listen = false;
  // Listen waits for the saved application, which is not listed yet.
  bool listen_awaits_app = false;
};

// UI thread only.

// The start control: the press, its guards, the start prefetch, then
// either the session start at once or, for the meeting bus while signed in
// with funds, first the Hi-Fi Cable preflight, whose result finishes the
// start.
void on_start_pressed(const api::MainWindowWeak& weak, const MeetingStartContext& context);

// The device refresh ended: a start that waited for it begins its session.
void on_devices_refreshed(const api::MainWindowWeak& weak, const MeetingStartContext& context);

// The start_meeting_session callback: guards, the language check, the
// access readiness, then (for a saved application, once the applications
// are listed again and the rows show what runs now) the history record and
// a pending start for each direction whose audio route is ready. A refused
// start returns to Idle.
void begin_meeting_session(const api::MainWindowWeak& weak, const MeetingStartContext& context);

// The part of a start after readiness: opens the history record and, for
// each ready route, sends Stop with a new generation, records the pending
// start and points the direction's capture at the selected input. Nothing
// happens when no route is ready. `managed` picks the record's access label.
void start_meeting_directions(const api::MainWindowWeak& weak, const MeetingStartContext& context,
                              providers::ProviderKind service, bool managed);
// ... for the directions `ready` names.
void start_meeting_directions(const api::MainWindowWeak& weak, const MeetingStartContext& context,
                              providers::ProviderKind service, bool managed, DirectionsReady ready);

// The texts and actions of a blocked start, by why it is blocked. False for
// ready.
bool show_start_blocked(api::MainWindow& window, MeetingStart& start, const std::shared_ptr<managed::AccountWindow>& account,
                        const session::ShownWorkspace& workspace, managed::StartReadiness readiness);

}  // namespace kelvra::app::meeting
