#include <algorithm>
#include <utility>

#include "app/controller/startup_steps.h"
#include "base/log.h"

namespace kelvra::app::controller {
namespace {

// Room in each playback queue, in samples.
constexpr std::uint64_t playback_queue_samples = 5'760'000;

void start_virtual_mic(AudioObjects& audio, const audio_routing::AudioRouting& routing) {
  auto started = audio_routing::spawn_virtual_mic_follow(routing, audio.queue_a);
  if (!started) {
    log::failure("KELVRA_VIRTUAL_MIC {}", started.error().user_text);
    return;
  }
  audio.virtual_mic = std::move(started.value());
  const audio_routing::VirtualMicStatus status = audio_routing::virtual_mic_follow_status(*audio.virtual_mic);
  if (status.ready) {
    audio.virtual_mic_ready = true;
    log::status("KELVRA_OUTPUT opened=KelvraVirtualMic rate={}", status.rate);
  } else if (status.error) {
    log::failure("KELVRA_OUTPUT {}", *status.error);
  }
}

void start_output(AudioObjects& audio, const audio_routing::AudioRouting& routing, const store::Settings& settings) {
  auto started = audio_routing::spawn_output_follow(routing, audio.queue_b, settings.listen_output, audio.speak_monitor);
  if (!started) {
    log::failure("KELVRA_HEADPHONES {}", started.error().user_text);
    return;
  }
  audio.output = std::move(started.value());
  audio.output_status = audio_routing::device_follow_status(*audio.output);
  audio.playback_ready = audio.output_status.ready && audio.output_status.preference == settings.listen_output;
}

}  // namespace

AudioObjects start_audio_objects(const store::Settings& settings, const audio_routing::AudioRouting& routing) {
  auto queue_a = audio::new_playback_queue(playback_queue_samples);
  auto queue_b = audio::new_playback_queue(playback_queue_samples);
  queue_b->set_speaker_volume(settings.speaker_volume);
  AudioObjects audio{queue_a, queue_b, session::new_session_commands(session::session_command_capacity, queue_a, queue_b)};
  audio.speak_monitor =
      audio::new_monitor(audio.session.commands.generations[static_cast<std::size_t>(api::MeetingDirection::Speak)],
                         settings.speak_monitor_enabled, settings.speak_monitor_volume);
  session::set_speak_monitor(audio.session.commands, audio.speak_monitor);
  start_virtual_mic(audio, routing);
  start_output(audio, routing, settings);
  return audio;
}

}  // namespace kelvra::app::controller
