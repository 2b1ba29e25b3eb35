#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/devices/output_device_rows.h"
#include "app/devices/raised_notice.h"
#include "app/listen/listen_source.h"
#include "app/workers/input_choices.h"

namespace kelvra::app::devices {

// The meeting audio pickers as the UI thread keeps them: their rows, the
// row in use of each, and how ready each route is. One per window, made at
// start, changed only on the UI thread.
struct AudioRouteState {
  std::vector<workers::InputChoice> microphone_rows{workers::InputOff{}};
  std::size_t selected_microphone = 0;
  std::vector<listen::ListenSource> source_rows{listen::ListenOff{}};
  std::size_t selected_source = 0;
  std::vector<DeviceRow> output_rows;
  std::size_t selected_output = 0;

  bool meeting_bus_present = false;  // the Listen cable's capture end exists
  bool microphone_ready = false;     // the microphone can feed Speak
  bool source_ready = false;         // the other side's source can feed Listen
  bool virtual_mic_ready = false;    // the Speak cable's render end is open
  // ... and it is not, because its stream was lost or the server did not
  // answer: that says nothing about whether the cable is installed.
  bool virtual_mic_server_trouble = false;
  bool playback_ready = false;       // the output follower plays on the chosen output
  // The running meeting's capture of the other side ended on its own (a
  // long freeze or a restart of the sound server ends it); cleared by the
  // recovery that starts it again, a new choice of source, or the end.
  bool listen_capture_lost = false;
  // A start found the saved application not listed (an application is
  // listed only while it has a stream, so one that has not played yet reads
  // as missing): the meeting waits for it as for one whose capture ended.
  // Set by the start, taken over by the recovery.
  bool listen_app_awaited_at_start = false;
  bool microphone_follows_default = false;  // the saved microphone is the system's default

  // The catalog failure last logged; cleared by a catalog. A lasting failure
  // (no sound server) repeats with every request and is logged once.
  std::string logged_catalog_failure{};
  bool last_listing_failed = false;  // the newest answer was a failure
  // No sound server takes connections or answers, as the last listing or
  // question to it found: no route is ready then, whatever the followers
  // last reported.
  bool sound_server_down = false;
  bool sound_server_not_responding = false;  // ... because the one there does not answer
  std::chrono::steady_clock::time_point sound_server_down_at{};  // when that was first seen
  RaisedNotice listing_notice{};     // what that failure put up
  std::uint64_t answered_listings = 0;  // listings applied whole: each one a server that answered

  bool driver_installing = false;  // the virtual cable installation runs
  // The devices row says the virtual devices are missing: the Speak cable's
  // render end is not open on a server that answers, or its install failed.
  bool virtual_devices_missing = false;
  // A Hi-Fi Cable configuration runs: the setup's own, or a start's
  // preflight; it keeps the audio busy until its result.
  bool hifi_configuring = false;
  // A start's preflight, a cable test or a Hi-Fi Cable configuration
  // prepares the audio: nothing may start or change it until its result.
  bool audio_preparing = false;
  // The audio setup guide is open, as the window last reported.
  bool audio_setup_open = false;

  // The Hi-Fi Cable as the last cable detection found it.
  bool hifi_cable_ready = false;
  bool hifi_cable_missing = false;
  // The saved listen source is the meeting bus.
  bool listen_via_meeting_bus = false;

  bool speak_route_ready() const { return !sound_server_down && virtual_mic_ready && microphone_ready; }
  bool listen_route_ready() const { return !sound_server_down && playback_ready && source_ready; }
  bool any_route_ready() const { return speak_route_ready() || listen_route_ready(); }
  // A meeting direction has its input, so the meeting's time left is priced.
  bool any_input_ready() const { return microphone_ready || source_ready; }
  // Something holds the audio, so no start begins.
  bool audio_held() const { return audio_preparing || audio_setup_open; }
};

}  // namespace kelvra::app::devices
