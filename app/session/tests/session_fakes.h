/*
 * Test doubles for the two interfaces a session calls out to: one records what it is told, the
 * other answers from scripted fields and records the arguments it was given. Each guards its
 * recorded vectors with its own mutex and hands out copies, so a test can read them while the
 * session thread still adds to them. The scripted fields are plain public members that a test sets
 * without that mutex, so they belong before the calls that read them. Waiting is offered for
 * reports alone; recorded account calls are read as they stand.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/session/session_access.h"
#include "app/session/session_reports.h"

namespace kelvra::app::testing {

// Everything the loop reported, in order, with whether the stamps were
// still current when it arrived.
struct Report {
  enum class Kind { Started, Microphone, AccessFailure, ConnectionFailure, Captions, RecordLists };
  Kind kind;
  // Stays Speak for a report without a stamp, so it tells nothing about RecordLists; a
  // ConnectionFailure is filed under its speak stamp.
  api::MeetingDirection direction = api::MeetingDirection::Speak;  // by the counter stamped
  // Taken once on arrival and not updated when the direction moves on later; without a stamp it
  // stays false.
  bool current = false;
  // The defaults here and below let a report be built from its kind alone; each override then
  // fills just what it was given.
  std::string text{};
  float level = 0;
  api::CaptionRows rows{};
  api::TextList times{};
};

class FakeSessionReports final : public session::SessionReports {
 public:
  // The counters tell which direction a stamp belongs to.
  explicit FakeSessionReports(std::array<std::shared_ptr<audio::GenerationCounter>, 2> counters)
      : counters_(std::move(counters)) {}

  void show_session_started(session::GenerationStamp stamp) override { add({Report::Kind::Started}, stamp); }
  void show_microphone_status(session::GenerationStamp stamp, std::string text, float level) override {
    Report report{Report::Kind::Microphone};
    report.text = std::move(text);
    report.level = level;
    add(std::move(report), stamp);
  }
  void stop_on_access_failure(session::GenerationStamp stamp, std::string text) override {
    Report report{Report::Kind::AccessFailure};
    report.text = std::move(text);
    add(std::move(report), stamp);
  }
  // Two stamps meet in one flag: the listen side is stored here, and add() combines it with the
  // speak side. With speak current and listen outdated, the report ends up with current false.
  void show_connection_failure(session::GenerationStamp speak, session::GenerationStamp listen, std::string text,
                               std::shared_ptr<history::SharedSessionHistory>) override {
    Report report{Report::Kind::ConnectionFailure};
    report.text = std::move(text);
    report.current = listen.is_current();
    add(std::move(report), speak);
  }
  void show_caption_rows(session::GenerationStamp stamp, api::CaptionRows rows, api::TextList times,
                         std::string update_text) override {
    Report report{Report::Kind::Captions};
    report.rows = std::move(rows);
    report.times = std::move(times);
    report.text = std::move(update_text);
    add(std::move(report), stamp);
  }
  // There is no stamp to judge, so add() leaves direction and current at their defaults.
  void refresh_record_lists(std::shared_ptr<history::SharedSessionHistory>) override {
    add({Report::Kind::RecordLists}, std::nullopt);
  }

  std::vector<Report> reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  // Filters a copy, so the mutex is not held while the result is built; the order of arrival is
  // kept.
  std::vector<Report> of(Report::Kind kind) const {
    std::vector<Report> result;
    for (auto& report : reports()) {
      if (report.kind == kind) result.push_back(report);
    }
    return result;
  }
  // Waits up to 30 s for a report that `match` accepts.
  std::optional<Report> wait_for(const std::function<bool(const Report&)>& match) const {
    std::unique_lock lock(mutex_);
    std::optional<Report> found;
    // The predicate scans from the first report each time, so one that arrived before the call is
    // found at once. It runs with the mutex held: a `match` that calls reports() or of() on this
    // object would deadlock.
    changed_.wait_for(lock, std::chrono::seconds(30), [&] {
      for (auto& report : reports_) {
        if (match(report)) {
          // Copied out, because a later push_back may reallocate the vector once the lock is gone.
          found = report;
          return true;
        }
      }
      return false;
    });
    // Still empty when the 30 s ran out.
    return found;
  }
  // Returns the oldest report of the kind, so a second call gives the same one again; to wait for
  // a later one, pass a condition that tells them apart.
  std::optional<Report> wait_for(Report::Kind kind) const {
    return wait_for([kind](const Report& report) { return report.kind == kind; });
  }

 private:
  // The single way into reports_: it completes the report from the stamp, then appends it and
  // wakes the waiting tests.
  void add(Report report, std::optional<session::GenerationStamp> stamp) {
    if (stamp) {
      // The direction follows from which counter object the stamp points to, not from its value. A
      // counter that is neither of the two would be filed as Speak.
      report.direction = stamp->counter == counters_[1] ? api::MeetingDirection::Listen : api::MeetingDirection::Speak;
      // For a ConnectionFailure the flag already holds the listen side, so both must be current;
      // for the other kinds the stamp alone decides.
      report.current = stamp->is_current() && (report.kind != Report::Kind::ConnectionFailure || report.current);
    }
    std::lock_guard lock(mutex_);
    reports_.push_back(std::move(report));
    changed_.notify_all();
  }

  // Index 0 is speak and index 1 is listen, the order in which the constructor's caller has to
  // pass them.
  std::array<std::shared_ptr<audio::GenerationCounter>, 2> counters_;
  mutable std::mutex mutex_;
  // Mutable like the mutex, so that the const wait_for can block on it.
  mutable std::condition_variable changed_;
  std::vector<Report> reports_;
};

// The account service as a start sees it, scripted per call. The provider
// of a managed session comes from `make_provider`.
class FakeSessionAccess final : public session::SessionAccess {
 public:
  using ProviderSource = std::function<std::unique_ptr<providers::TranslationProvider>(
      providers::ProviderKind, const providers::EnvProviderKeys&, const providers::ProviderOptions&)>;

  // Reset it to play an account without a cached token.
  std::optional<std::string> token = "managed-token";
  Result<std::string> relay_url = std::string("ws://127.0.0.1:9/v1/proxy/doubao/realtime");
  // Returned in place of a managed provider; the options of the failed call are recorded all the
  // same.
  std::optional<Error> config_error;
  // Returned by session_access_context after the admission has been recorded.
  std::optional<Error> access_error;
  // Must be set before a managed provider is requested without config_error, since calling an
  // empty std::function throws.
  ProviderSource make_provider;
  std::function<void()> on_token;  // runs inside cached_access_token

  std::optional<std::string> cached_access_token() override {
    // Runs before the token is read, so the hook can still change what this very call returns. No
    // lock is held, so it may also use the accessors below.
    if (on_token) on_token();
    return token;
  }
  Result<std::string> managed_relay_url(std::string_view relay_name) override {
    std::lock_guard lock(mutex_);
    relay_names_.emplace_back(relay_name);
    return relay_url;
  }
  Result<std::unique_ptr<providers::TranslationProvider>> managed_translation_config(
      providers::ProviderKind kind, const providers::EnvProviderKeys& keys, const providers::ProviderOptions& options,
      store::NodePreference) override {
    {
      // The lock ends with this block, before make_provider runs: the source may take locks of its
      // own or read this fake without a deadlock.
      std::lock_guard lock(mutex_);
      managed_options_.push_back(options);
    }
    if (config_error) return fail(*config_error);
    return make_provider(kind, keys, options);
  }
  // Hands the given provider straight back when access is granted; on access_error it is dropped
  // together with the parameter.
  Result<std::unique_ptr<providers::TranslationProvider>> session_access_context(
      std::unique_ptr<providers::TranslationProvider> provider, bool personal, providers::ProviderKind,
      bool key_present, std::shared_ptr<const session::StartAdmission> admission) override {
    std::lock_guard lock(mutex_);
    admissions_.push_back({personal, key_present, admission});
    if (access_error) return fail(*access_error);
    return provider;
  }
  // Starts no refresh. The stop is kept so that a test can play the refresh's part itself, at a
  // moment it chooses.
  void spawn_account_refresh(boost::asio::any_io_executor, bool, std::shared_ptr<const audio::GenerationCounter>,
                             std::uint64_t generation, session::DirectionStop stop,
                             std::shared_ptr<session::SessionReports>) override {
    std::lock_guard lock(mutex_);
    refreshes_.push_back({generation, std::move(stop)});
  }

  // Holds a share of the admission, so it stays alive for as long as the fake or a copied list
  // does.
  struct Admission {
    bool personal;
    bool key_present;
    std::shared_ptr<const session::StartAdmission> admission;
  };
  struct Refresh {
    std::uint64_t generation;
    session::DirectionStop stop;
  };
  std::vector<Admission> admissions() const {
    std::lock_guard lock(mutex_);
    return admissions_;
  }
  std::vector<Refresh> refreshes() const {
    std::lock_guard lock(mutex_);
    return refreshes_;
  }
  std::vector<providers::ProviderOptions> managed_options() const {
    std::lock_guard lock(mutex_);
    return managed_options_;
  }
  std::vector<std::string> relay_names() const {
    std::lock_guard lock(mutex_);
    return relay_names_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Admission> admissions_;
  std::vector<Refresh> refreshes_;
  std::vector<providers::ProviderOptions> managed_options_;
  std::vector<std::string> relay_names_;
};

}  // namespace kelvra::app::testing
