#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "api/meeting_direction.h"
#include "api/token_usage.h"
#include "base/channel.h"
#include "base/clock.h"
#include "providers/provider_event.h"
#include "providers/provider_kind.h"

namespace kelvra::engine {

// One direction's usage and billing record, as the history stores it.
struct UsageRecord {
  std::string id;
  std::string direction;  // "speak" or "listen"
  std::string model;
  std::uint64_t started_at_ms = 0;  // Unix milliseconds
  std::uint64_t ended_at_ms = 0;    // 0 until ended
  std::uint64_t connected_ms = 0;   // 0 when never connected
  std::optional<api::TokenUsage> tokens;
  bool finalized = false;             // the provider confirmed the end of its session
  std::optional<std::string> error;  // end reason, redacted

  bool operator==(const UsageRecord&) const = default;
};

// What the session loop gives a direction for its record.
struct UsageInit {
  std::string id;
  Sender<UsageRecord> records;  // unbounded
};

// The model name a record carries for `kind`.
std::string_view usage_model_name(providers::ProviderKind kind);

// Whether the service reports its final usage and confirms the end of a
// session after close. Gemini does neither, so nothing is waited for and no
// missing confirmation is held against its records.
bool confirms_session_end(providers::ProviderKind kind);

// Carries one direction's record from its start until it is sent on the
// usage channel, exactly once. Owned by the direction's drive loop on one
// task; dropping an unsent tracker finishes it ("session_interrupted" when
// nothing better is known). Move-only.
class UsageTracker {
 public:
  UsageTracker(UsageInit init, api::MeetingDirection direction, providers::ProviderKind kind, const Clock& clock);
  UsageTracker(UsageTracker&& other) noexcept;
  UsageTracker& operator=(UsageTracker&&) = delete;
  ~UsageTracker();

  const UsageRecord& record() const { return record_; }

  // The provider connected; the first call counts.
  void mark_connected();
  // Applies a usage report, notice, failure or end; other events change nothing.
  void apply(const providers::ProviderEvent& event);
  // Replaces any earlier end reason with `text`, redacted.
  void set_error(std::string_view text);
  // The direction ended normally: stamps the end times once.
  void mark_ended();
  // Stamps the end if needed, fills a missing end reason and sends the record
  // once; a closed channel loses it silently.
  void finish();

 private:
  void stamp_end();
  void apply_usage(const providers::ProviderEvent::Usage& report);

  UsageRecord record_;
  std::optional<Sender<UsageRecord>> records_;
  providers::ProviderKind kind_;
  const Clock* clock_;
  std::optional<std::chrono::steady_clock::time_point> connected_at_;
  std::set<std::string> seen_report_ids_;
  bool ended_ = false;
  bool ended_normally_ = false;
  bool sent_ = false;
};

UsageTracker start_usage_record(UsageInit init, api::MeetingDirection direction, providers::ProviderKind kind,
                                const Clock& clock = Clock::system());

}  // namespace kelvra::engine
