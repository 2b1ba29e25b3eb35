#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/token_usage.h"
#include "app/formats/utc_time.h"
#include "app/store/settings.h"

namespace kelvra::app::history {

// One caption line of a history session.
struct Caption {
  bool mine = false;  // the user's own speech (the speak direction)
  std::string original;
  std::string translation;
  // From the session's begin to when the line was first recorded.
  std::uint64_t elapsed_ms = 0;

  bool operator==(const Caption&) const = default;
};

// One direction's finished usage record with the run's personal-API flag;
// bills are matched by `id`.
struct ArchivedBill {
  std::string id;
  std::string direction;  // "speak" or "listen"
  std::string model;
  std::uint64_t started_at_ms = 0;  // Unix milliseconds
  std::uint64_t ended_at_ms = 0;    // Unix milliseconds
  std::uint64_t connected_ms = 0;
  std::optional<api::TokenUsage> tokens{};
  bool finalized = false;
  std::optional<std::string> error{};  // end reason when the usage is not final
  bool personal_api = false;

  bool operator==(const ArchivedBill&) const = default;
};

// One meeting or venue run, stored as sessions/<id>.json.
struct Session {
  std::string mode;  // "meeting" or "venue"
  std::string source_code;
  std::string target_code;
  std::string listen_source_code;
  std::string listen_target_code;
  std::string id;
  formats::UtcTime started_at{};
  std::optional<formats::UtcTime> ended_at{};  // none while open or never closed
  std::string provider;  // the model's name
  // How the service was reached; none in a file written before it was
  // stored, whose `provider` text carries the label.
  std::optional<store::AccessMode> access{};
  std::string direction;
  std::vector<Caption> captions;
  std::vector<ArchivedBill> bills;

  bool operator==(const Session&) const = default;
};

}  // namespace kelvra::app::history
