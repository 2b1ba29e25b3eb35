#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace kelvra::app::listen {

// What the meeting bus learned of the Listen cable's capture ends across
// meetings: one that stayed dead through its reopens stays so for as long
// as its server runs (PipeWire's, after a raised graph cycle), while the
// sink it belongs to plays on. A server is known by its cookie, which each
// one draws as it starts. Any thread.
class MeetingBusMemory {
 public:
  // `capture_id` of the server `cookie` delivered nothing through its reopens.
  void found_dead(std::uint32_t cookie, const std::string& capture_id);
  // ... delivers again.
  void found_alive(std::uint32_t cookie, const std::string& capture_id);
  bool dead(std::uint32_t cookie, const std::string& capture_id) const;
  // Whether anything is remembered at all (asking the server for its
  // cookie is then worth it).
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::uint32_t> cookie_;  // the server the ends below belong to
  std::set<std::string> dead_;
};

}  // namespace kelvra::app::listen
