#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace kelvra::audio_host {

// Sums several record streams of one format into one. Each stream arrives in
// its own bursts, so frames wait until every source has them; a source that
// falls further behind than the lag limit (a stalled or suspended sink) no
// longer holds the others back and is heard as silence for what it misses.
// A source that has delivered nothing yet holds nothing back: its audio
// joins the mix from its first frame on. One thread only.
class StreamMixer {
 public:
  StreamMixer(std::uint16_t channels, std::size_t lag_limit_frames, std::size_t capacity_frames);

  void add_source(std::uint32_t id);
  // What the source still holds is dropped.
  void remove_source(std::uint32_t id);
  std::size_t source_count() const { return sources_.size(); }
  std::size_t capacity_frames() const { return capacity_frames_; }

  // Frames the source can still take before its oldest would go; 0 for an
  // unknown source.
  std::size_t room(std::uint32_t id) const;

  // Interleaved samples, a whole number of frames, for a known source. Past
  // the capacity the oldest frames go; returns how many went.
  std::size_t append(std::uint32_t id, std::span<const float> samples);
  std::size_t append_silence(std::uint32_t id, std::size_t frames);

  // Replaces `out` with the frames that are ready, at most `max_frames`,
  // summed over the sources; the rest stay for the next call.
  void mix(std::vector<float>& out, std::size_t max_frames = SIZE_MAX);
  // Frames a mix would hand on now.
  std::size_t ready_frames() const;

 private:
  std::size_t trim(std::vector<float>& pending);

  const std::uint16_t channels_;
  const std::size_t lag_limit_frames_;
  const std::size_t capacity_frames_;
  struct Source {
    std::vector<float> pending;
    bool heard = false;  // has delivered a frame
  };
  std::map<std::uint32_t, Source> sources_;
};

}  // namespace kelvra::audio_host
