#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "api/main_window.h"
#include "api/main_window_weak.h"
#include "app/devices/audio_route_state.h"
#include "app/devices/catalog_drain.h"
#include "app/devices/desktop_actions.h"
#include "app/devices/installed_cables.h"
#include "app/devices/sound_server_probe.h"
#include "app/devices/source_app_listing.h"
#include "app/meeting/meeting_stop_handler.h"
#include "app/controller/service_choice_handlers.h"
#include "app/controller/startup_parts.h"
#include "app/history/records_page.h"
#include "app/history/session_archive.h"
#include "app/managed/account_window_tasks.h"
#include "app/session/guarded.h"
#include "app/session/session_commands.h"
#include "app/session/shown_workspace.h"
#include "app/session/shown_page.h"
#include "app/session/venue_activity.h"
#include "app/store/settings.h"
#include "app/store/settings_store.h"
#include "app/store/shared_settings.h"
#include "app/voices/shown_voice_provider.h"
#include "app/workers/audio_catalog.h"
#include "app/workers/meeting_languages.h"
#include "app/workers/source_control.h"
#include "audio-routing/microphone_follower.h"
#include "audio-routing/output_follower.h"
#include "audio-routing/virtual_mic_follower.h"
#include "audio/capture_chunk.h"
#include "audio/playback_queue.h"
#include "audio/speak_monitor.h"
#include "base/channel.h"
#include "base/watch.h"
#include "engine/capture_sender.h"
#include "platform/linux/pulse_client.h"
#include "platform/linux/pulse_endpoint_format_control.h"
#include "providers/provider_factory.h"

namespace kelvra::app::controller {

// The sound server's client and its endpoint formats, shared with the
// workers of the cable setup and the start's preflight.
struct SoundServerControl {
  // `quit`: ends every wait on the server once the program quits.
  explicit SoundServerControl(std::stop_token quit = {}) : client({}, std::chrono::seconds(5), std::move(quit)) {}

  platform::PulseClient client;
  platform::PulseEndpointFormatControl formats{client};
};

// What start-up reads before it builds anything.
struct ProcessStart {
  std::vector<std::string> arguments;
  // The one store of settings.toml, which remembers how the file read.
  std::shared_ptr<store::SettingsStore> store;
  store::Settings settings;                          // as loaded
  std::optional<std::string> cable_failure;   // detection or route failure, shown as a notice
  store::Credentials stored_keys;                    // none when unreadable or not read yet
  bool credentials_readable = true;
  // Read once the user key's gate answers, off the UI thread.
  bool credentials_await_key = false;
  std::filesystem::path audio_host;           // the capture program
};

// The audio queues, the session's command channel and the two followers
// that play the queues.
struct AudioObjects {
  std::shared_ptr<audio::PlaybackQueue> queue_a;  // translated speech for the virtual microphone
  std::shared_ptr<audio::PlaybackQueue> queue_b;  // translated speech for the headphones
  session::NewSessionCommands session;                     // its receiver goes to the session thread
  std::shared_ptr<audio::SpeakMonitor> speak_monitor{};
  std::shared_ptr<audio_routing::VirtualMicFollower> virtual_mic{};  // none when it did not start
  bool virtual_mic_ready = false;
  std::shared_ptr<audio_routing::OutputFollower> output{};  // none when it did not start
  audio_routing::OutputFollowStatus output_status{};       // "未找到" without a follower
  bool playback_ready = false;
};

// Every long-lived object of the program, built once by run_kelvra in
// start-up order and released together after the shut-down. Handlers and
// timers installed on the window hold copies of the shared members. UI
// thread only; the members that threads share carry their own locks.
//
// Members are declared so that releasing them in reverse order stops the
// threads (catalog, source control, followers) before the window and its
// dispatcher go.
struct MainProgram {
  MainProgram(StartupParts& parts, ProcessStart process, AudioObjects audio);
  // Drops the window's handlers and the timers first: they share the
  // threads' handles, which then stop in member order while the window and
  // its dispatcher still exist, and a callback invoked afterwards does
  // nothing.
  ~MainProgram();
  MainProgram(const MainProgram&) = delete;
  MainProgram& operator=(const MainProgram&) = delete;

  StartupParts& parts;
  ProcessStart process;
  std::shared_ptr<store::SharedSettings> shared_settings;

  // The window (owned by its host, which goes last of what it serves).
  std::unique_ptr<ProgramWindow> window_host;
  std::shared_ptr<api::MainWindow> window;
  std::shared_ptr<api::UiDispatcher> dispatcher;
  api::MainWindowWeak weak_window;

  AudioObjects audio;

  std::shared_ptr<meeting::SessionClock> session_clock = std::make_shared<meeting::SessionClock>();
  std::shared_ptr<history::SharedSessionHistory> history;  // none when the folder was unreadable
  std::optional<std::filesystem::path> downloads;
  std::shared_ptr<history::RecordsMessage> records_message = std::make_shared<history::RecordsMessage>();
  std::shared_ptr<history::RecordSelection> record_selection = std::make_shared<history::RecordSelection>();

  // The device selection.
  std::optional<Receiver<audio::CaptureChunk>> microphone_capture;  // goes to the session thread
  // What the meeting's captures delivered: the sound server's answer to the probe.
  std::shared_ptr<engine::HeardAudio> heard_audio = std::make_shared<engine::HeardAudio>();
  std::shared_ptr<engine::CaptureSender> listen_capture =
      std::make_shared<engine::CaptureSender>(engine::capture_channel_capacity, Clock::system(), heard_audio);
  std::shared_ptr<devices::AudioRouteState> device_selection = std::make_shared<devices::AudioRouteState>();

  // Session state.
  std::shared_ptr<session::Guarded<api::ProviderKind>> selected_service;
  std::shared_ptr<store::SharedMeetingPair> meeting_language_pair = std::make_shared<store::SharedMeetingPair>();
  // The main page the window shows, recorded where it says it changed.
  std::shared_ptr<session::ShownPage> shown_page = std::make_shared<session::ShownPage>();
  std::shared_ptr<meeting::MeetingStart> meeting_start =
      std::make_shared<meeting::MeetingStart>(device_selection, shown_page);
  // The start's named actions, for the parts below the meeting.
  session::MeetingActions meeting_actions = meeting::meeting_actions(meeting_start);
  // Whether the venue runs, kept by the venue's refresh; false without a venue.
  std::shared_ptr<session::VenueActivity> venue_activity = std::make_shared<session::VenueActivity>();
  // The Qwen workspace as the window shows it.
  std::shared_ptr<session::ShownWorkspace> shown_workspace = std::make_shared<session::ShownWorkspace>();
  // The provider whose voices the voice pages show.
  std::shared_ptr<voices::ShownVoiceProvider> voice_provider = std::make_shared<voices::ShownVoiceProvider>();
  std::shared_ptr<meeting::MeetingStopContext> stop_context;  // what stop_capture_sources works on
  std::shared_ptr<session::Guarded<bool>> personal_mode;
  std::shared_ptr<StoredCredentials> stored_credentials = std::make_shared<StoredCredentials>();
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> provider_keys =
      std::make_shared<session::Guarded<providers::EnvProviderKeys>>();
  std::shared_ptr<managed::AccountWindow> account;  // its service is none when none could be built
  std::shared_ptr<workers::MeetingLanguageContext> meeting_languages;  // the language handlers' record
  std::shared_ptr<window::Toast> toast;                       // every toast of the window
  std::shared_ptr<devices::ClipboardCopier> clipboard_copier;  // none without a clipboard

  // Lists the capturable applications again for the listen-source picker,
  // a start and a Listen that starts again.
  std::shared_ptr<devices::SourceAppListing> source_apps;

  // The sound server the cable setup and the start's preflight work on.
  std::shared_ptr<SoundServerControl> sound_server;
  // The device-health timer's question to it while nothing else asks.
  std::shared_ptr<devices::SoundServerProbe> sound_server_probe;

  // Closes the venue's history record at exit; empty without a venue.
  std::function<Status()> finish_venue_history;
  // The installers' timers, kept until exit.
  std::vector<std::unique_ptr<api::UiTimer>> timers;
  // The catalog drain, which runs while the device handlers or the request
  // timer await an answer; none without a catalog worker.
  std::shared_ptr<devices::CatalogAnswerWait> catalog_answers;

  // The session thread's ends.
  std::optional<WatchSender<bool>> shutdown_watch;
  std::optional<Receiver<std::monostate>> shutdown_confirmation;

  // Threads the program joins when it releases them: declared last, so
  // they stop first.
  std::shared_ptr<audio_routing::MicrophoneFollower> microphone;
  std::shared_ptr<workers::SourceControl> source_control;
  std::shared_ptr<workers::AudioCatalogWorker> audio_catalog;
  std::unique_ptr<venue::VenueController> venue;  // none when it did not start
  std::unique_ptr<devices::InstalledCablesKeeper> installed_cables;
};

}  // namespace kelvra::app::controller
