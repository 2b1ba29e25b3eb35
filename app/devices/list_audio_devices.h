#pragma once

#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "app/workers/audio_catalog.h"
#include "audio/audio_device.h"
#include "base/result.h"

namespace kelvra::app::devices {

// True when any argument (bad UTF-8 replaced) is exactly
// "--list-audio-devices": no prefix, no suffix, no other spelling.
bool has_list_audio_devices_flag(std::span<const std::string> arguments);

// "KELVRA_DEVICE direction=Input id="..." label="..." rate=48000 channels=2"
std::string device_line(const audio::AudioDevice& device);

// The listing mode: one standard-output line per endpoint (inputs, then
// outputs), or "KELVRA_DEVICES " + the failure on standard error, led by
// the sound server's state where that is the cause (`server`, what was
// found of it after the failure). Returns the exit code: 0, or 1 when the
// listing failed, so that a script can tell a failure from an empty list.
int run_list_audio_devices(const Result<std::vector<audio::AudioDevice>>& endpoints,
                           workers::SoundServerReach server = workers::SoundServerReach::Answers);
// Lists through the process's audio controller, whose waits `quit` ends
// (set_process_audio_quit): once it is requested the mode ends with 0 and
// says nothing more. After a failure the server is asked once whether it
// answers, for at most a second.
int run_list_audio_devices(const std::stop_token& quit);

}  // namespace kelvra::app::devices
