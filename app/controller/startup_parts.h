#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "app/controller/program_window.h"
#include "app/listen/listen_source_start.h"
#include "app/session/meeting_session.h"
#include "platform/linux/cable_autostart.h"
#include "app/venue/venue_controller.h"
#include "app/workers/audio_catalog.h"
#include "app/workers/source_control.h"
#include "audio-routing/audio_routing.h"
#include "base/clock.h"
#include "base/environment.h"
#include "base/timings.h"
#include "platform/linux/single_instance.h"
#include "platform/running_program.h"
#include "platform/secret_store.h"
#include "platform/user_key_gate.h"
#include "platform/url_opener.h"
#include "providers/voice_enrollment/enrollment_route.h"

namespace kelvra::app::controller {

// Starts the session thread; throws std::system_error when no thread can
// be made (as std::thread does).
using SessionThreadStart = std::function<void(session::MeetingSessionInputs, Sender<std::monostate>)>;

// What the listen-source control switches.
using ListenCaptureFactory = std::function<std::unique_ptr<workers::ListenCapture>(std::unique_ptr<listen::ListenSourceState>)>;

// Starts the audio catalog worker; fails when its thread cannot be made.
using AudioCatalogStart =
    std::function<Result<std::unique_ptr<workers::AudioCatalogWorker>>(workers::CatalogGathering, workers::SoundServerCheck)>;

// Starts the venue page's controller; the system's text when a worker
// cannot be started.
using VenueStart = std::function<Result<std::unique_ptr<venue::VenueController>, std::string>(venue::VenueControllerParts)>;

// What the main routine is built from: the program passes the real parts,
// tests pass fakes and local peers. Every referenced object outlives the
// routine and every thread it leaves running.
struct StartupParts {
  WindowToolkit toolkit;
  const Environment& environment;
  const platform::SecretStore& secrets;
  // The gate `secrets` waits at; none: the key is always at hand, and the
  // stored keys are read before the window opens.
  platform::UserKeyGate* user_key_gate = nullptr;
  const Clock& clock = Clock::system();
  std::shared_ptr<const Timings> timings = std::make_shared<Timings>();
  audio_routing::AudioRouting routing;
  // Made first in the start-up, among its reads of the sound server, into
  // `routing.device_changes`; none: `routing` keeps what it has.
  std::function<std::shared_ptr<const audio::DeviceChanges>()> watch_device_changes{};
  session::ProviderFactory provider_factory = session::default_provider_factory();
  SessionThreadStart start_session_thread = app::session::start_session_thread;
  ListenCaptureFactory listen_capture = workers::listen_source_capture;
  AudioCatalogStart spawn_audio_catalog = app::workers::spawn_audio_catalog;
  VenueStart spawn_venue_catalog = app::venue::spawn_venue_catalog;
  std::shared_ptr<platform::UrlOpener> url_opener{};  // the user's browser
  // Where voice creation requests go; tests: the local voice services.
  providers::EnrollmentRoute voice_enrollment_route{};
  std::int32_t own_pid = 0;  // never offered as a listen source
  // The program's own file: the capture program and the driver setup stand
  // beside it. Tests that run the routine in their own process name a
  // program folder here.
  std::function<std::optional<std::filesystem::path>()> program_path = platform::running_program_path;
  // The listing mode of "--list-audio-devices"; its exit code.
  std::function<int()> list_audio_devices{};
  // The login entry that brings installed cables back while the program is
  // closed; none in tests, which keep out of the user's autostart folder.
  std::shared_ptr<const platform::CableAutostart> cable_autostart{};
  // The program's one-instance guard, which shows the window when another
  // start asks; none in tests, which run beside each other.
  std::shared_ptr<platform::InstanceGuard> instance{};
  // The program's quit: requested by SIGINT or SIGTERM (the program passes
  // ui::quit_signal_source) and once the window has closed. The
  // sound-server clients built with its token (the routing's cables, the
  // program's own) and the start-up's waits stop then, so neither the start
  // nor a thread the shut-down joins hangs on a server that does not answer.
  std::stop_source quit{};
};

}  // namespace kelvra::app::controller
