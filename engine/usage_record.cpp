/*
 * Builds one direction's usage record from provider events and sends it a single time.
 * Construction stamps the start, mark_connected starts the connected span, and apply folds usage,
 * notices, failures and session ends into the record. finish stamps the end, decides whether a
 * reason is missing and hands the record to the channel; the destructor calls it too, so a dropped
 * tracker still reports. A normal stop has to call mark_ended before finish, or the missing
 * confirmation may count as an interruption.
 */
#include "engine/usage_record.h"

#include <cmath>
#include <type_traits>
#include <variant>

#include "base/redact.h"

namespace kelvra::engine {
namespace {

using providers::ProviderEvent;
using providers::ProviderKind;

bool valid_counter(double value) { return std::isfinite(value) && value >= 0.0; }

bool all_counters_valid(api::TokenUsage usage) {
  bool valid = true;
  usage.for_each_counter([&](const std::optional<double>& counter) {
    if (counter && !valid_counter(*counter)) valid = false;
  });
  return valid;
}

// Rounds toward zero, so 1,999 microseconds give 1 ms. A negative span becomes 0, because the cast
// to unsigned would turn it into a huge number.
std::uint64_t elapsed_ms(std::chrono::steady_clock::duration elapsed) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

std::string_view usage_model_name(ProviderKind kind) { return providers::provider_model_id(kind); }

bool confirms_session_end(ProviderKind kind) { return kind != ProviderKind::GeminiLiveTranslate; }

// Keeps a pointer to the clock, not a copy, so the clock must outlive the tracker and whatever it
// is moved into.
UsageTracker::UsageTracker(UsageInit init, api::MeetingDirection direction, ProviderKind kind, const Clock& clock)
    : records_(std::move(init.records)), kind_(kind), clock_(&clock) {
  record_.id = std::move(init.id);
  record_.direction = direction == api::MeetingDirection::Speak ? "speak" : "listen";
  record_.model = std::string(usage_model_name(kind));
  record_.started_at_ms = clock.unix_ms();
}

UsageTracker::UsageTracker(UsageTracker&& other) noexcept
    : record_(std::move(other.record_)),
      records_(std::move(other.records_)),
      kind_(other.kind_),
      clock_(other.clock_),
      connected_at_(other.connected_at_),
      seen_report_ids_(std::move(other.seen_report_ids_)),
      ended_(other.ended_),
      ended_normally_(other.ended_normally_),
      sent_(other.sent_) {
  other.sent_ = true;  // the moved-from shell sends nothing
  // A moved-from optional still holds a value, so the sender left behind is dropped explicitly.
  other.records_.reset();
}

UsageTracker::~UsageTracker() { finish(); }

void UsageTracker::mark_connected() {
  if (!connected_at_) connected_at_ = clock_->steady_now();
}

void UsageTracker::apply(const ProviderEvent& event) {
  std::visit(
      [&](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, ProviderEvent::Usage>) {
          apply_usage(value);
        } else if constexpr (std::is_same_v<Value, ProviderEvent::Notice>) {
          if (value.text == providers::notice_usage_unavailable) set_error(providers::notice_usage_unavailable);
        } else if constexpr (std::is_same_v<Value, ProviderEvent::Failed>) {
          // A failure without text leaves the reason open, and finish may then fill it in.
          if (value.text) set_error(*value.text);
        } else if constexpr (std::is_same_v<Value, ProviderEvent::Ended>) {
          record_.finalized = true;
        }
      },
      event.value);
}

// A report id counts as seen only once its report was applied, so an invalid
// report cannot shadow a valid one that reuses its id.
void UsageTracker::apply_usage(const ProviderEvent::Usage& report) {
  if (!report.response_id.empty() && seen_report_ids_.contains(report.response_id)) return;
  const auto reported_total = api::usage_reported(report.usage);
  if (!all_counters_valid(report.usage) || !reported_total || !valid_counter(*reported_total)) {
    set_error(providers::notice_usage_unavailable);
    return;
  }
  // Increments are summed and cumulative reports replace: increments of 100 and 50 record 150, and
  // so do snapshots of 100 and then 150.
  if (!report.cumulative) {
    if (!record_.tokens) record_.tokens = api::TokenUsage{};
    api::add_token_usage(*record_.tokens, report.usage);
  } else {
    const auto recorded_total = record_.tokens ? api::usage_reported(*record_.tokens) : std::nullopt;
    // After a recorded total of 150, a snapshot of 120 is refused and the 150 stays; an equal
    // total is accepted. The early return also leaves the refused report's id unseen.
    if (recorded_total && *recorded_total > *reported_total) {
      set_error("usage_snapshot_regressed");
      return;
    }
    record_.tokens = report.usage;
  }
  if (!report.response_id.empty()) seen_report_ids_.insert(report.response_id);
}

void UsageTracker::set_error(std::string_view text) { record_.error = redact_secrets(text); }

// The first call fixes both times. The connected span comes from the steady clock, so a change of
// the wall clock cannot distort it: connected at 2,000 ms and ended at 5,500 ms gives 3,500.
void UsageTracker::stamp_end() {
  if (ended_) return;
  record_.connected_ms = connected_at_ ? elapsed_ms(clock_->steady_now() - *connected_at_) : 0;
  record_.ended_at_ms = clock_->unix_ms();
  ended_ = true;
}

void UsageTracker::mark_ended() {
  if (ended_) return;
  stamp_end();
  ended_normally_ = true;
}

void UsageTracker::finish() {
  stamp_end();
  if (sent_) return;
  // A service that never confirms an end cannot be held to one after a
  // normal stop; anything else unconfirmed and unexplained was interrupted.
  const bool confirmation_expected = confirms_session_end(kind_) || !ended_normally_;
  // With no end event and no error, a provider that confirms its end gets this reason even after
  // mark_ended; GeminiLiveTranslate gets it only when mark_ended did not come first.
  if (!record_.finalized && !record_.error && confirmation_expected) set_error("session_interrupted");
  if (records_) (void)records_->try_send(record_);
  records_.reset();
  sent_ = true;
}

UsageTracker start_usage_record(UsageInit init, api::MeetingDirection direction, ProviderKind kind,
                                const Clock& clock) {
  return UsageTracker(std::move(init), direction, kind, clock);
}

}  // namespace kelvra::engine
