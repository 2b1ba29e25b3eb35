#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/window_types.h"
#include "app/history/session_file_writer.h"
#include "app/history/session_record.h"
#include "base/clock.h"
#include "base/result.h"

namespace kelvra::app::history {

// One row of the caller's live caption list.
using CaptionRow = api::CaptionRow;

// The four language codes of a run whose directions have languages of
// their own.
struct HistoryLanguageContext {
  std::string source_code;
  std::string target_code;
  std::string listen_source_code;
  std::string listen_target_code;
};

// The session history: every session file of the `sessions` folder in
// memory, newest first, and the one being recorded. Not thread-safe: every
// call is made under the shared history lock (SharedSessionHistory). Files
// are written by the archive's SessionFileWriter, in order: as
// <id>.json.tmp, flushed and renamed over <id>.json, and the folder
// flushed. The calls the session thread makes for every caption and bill
// only queue their write; the others wait for the file they write, so
// their status is the write's. Errors are kind Io with the system's
// wording, except the two texts of delete_session; they are returned,
// never shown here (a queued write's failure is logged by the writer).
// Destroying the archive writes everything still queued.
class SessionArchive {
 public:
  // Creates the folder (0700) when missing and reads every regular
  // `*.json` file directly in it (other entries are skipped silently). A
  // file that does not read as a session, whose id is empty or holds
  // anything but ASCII letters, digits, "-" and ".", or whose name is not
  // the id, stays on disk and is reported as "KELVRA_ARCHIVE skipped
  // unreadable session <path>" on standard error. Fails only when the
  // folder cannot be created or listed.
  static Result<SessionArchive> load(const std::filesystem::path& folder, const Clock& clock = Clock::system());

  // Close the active session (its error stops the begin), then start and
  // write a new one: id "<UTC start %Y%m%dT%H%M%S.mmmZ>-<32 hex digits>".
  // A failed write keeps the new session in memory, active.
  // `provider` is the model's name; `access` how it was reached, worded
  // only when shown.
  Status begin_history_record(std::string provider, store::AccessMode access, std::string direction,
                              std::string source_code, std::string target_code);
  Status begin_history_record_with_context(std::string provider, store::AccessMode access, std::string direction,
                                           HistoryLanguageContext context);
  // Mode "venue"; the direction is "<source> → <target>".
  Status begin_venue_history_record(std::string provider, store::AccessMode access, std::string source_text,
                                    std::string target_text);

  // Mirrors the caller's caption list into the active session (a caption
  // keeps the elapsed time it was first recorded with; surplus captions are
  // dropped) and writes it at most once every 2 whole seconds; a change
  // held back reaches the disk with a later write. Nothing without an
  // active session. Queues the write; does not wait for the disk.
  Status record_caption(std::span<const CaptionRow> rows);

  // Replaces the bill with the same id in the named session (active or
  // not) or appends it, and queues that session's write at once. An
  // unknown session id changes nothing.
  Status record_usage_bill(std::string_view session_id, const ArchivedBill& bill);

  // Stamps the end time of the active session and writes it; a failed
  // write leaves it active. Nothing without an active session.
  Status close_active_session();

  // Deletes <id>.json and then forgets the session. Refused with
  // "不能删除进行中的会话" (kind Refused) for the active session and
  // "会话不存在" (kind InvalidInput) for an unknown id; a failed delete
  // (the file already gone included) keeps the session.
  Status delete_session(std::string_view id);

  // Writes the session at `index` of sessions().
  Status save_session_file(std::size_t index);

  // Waits until every queued write is on disk; the first failure among
  // them since the last call.
  Status settle_writes();

  const std::vector<Session>& sessions() const { return sessions_; }
  const std::optional<std::string>& active() const { return active_; }
  const Session* find(std::string_view id) const;
  const std::filesystem::path& folder() const { return folder_; }

  // Captions change many times a second; the whole file is rewritten at
  // most this often for them.
  static constexpr std::chrono::seconds caption_write_interval{2};

 private:
  SessionArchive(std::filesystem::path folder, const Clock& clock, std::vector<Session> sessions);

  Status begin_session_record(std::string mode, std::string provider, store::AccessMode access, std::string direction,
                              HistoryLanguageContext codes);
  std::optional<std::size_t> index_of(std::string_view id) const;
  std::filesystem::path file_of(const Session& session) const;
  void queue_session_file(std::size_t index);

  std::filesystem::path folder_;
  const Clock* clock_;
  std::vector<Session> sessions_;
  std::optional<std::string> active_;
  std::chrono::steady_clock::time_point last_write_;
  std::optional<std::chrono::steady_clock::time_point> active_started_;
  std::unique_ptr<SessionFileWriter> writer_;
};

// The store shared by the UI, session and venue threads behind the shared
// history lock. Nothing unwinds through the lock here (no exceptions), so a
// holder that fails ends the process rather than leaving it poisoned.
class SharedSessionHistory {
 public:
  explicit SharedSessionHistory(SessionArchive archive) : archive_(std::move(archive)) {}

  class Locked {
   public:
    SessionArchive* operator->() const { return archive_; }
    SessionArchive& operator*() const { return *archive_; }

   private:
    friend class SharedSessionHistory;
    Locked(std::mutex& mutex, SessionArchive& archive) : lock_(mutex), archive_(&archive) {}
    std::unique_lock<std::mutex> lock_;
    SessionArchive* archive_;
  };

  // Held for a whole operation, file writes included.
  Locked lock_session_history() { return Locked(mutex_, archive_); }

 private:
  std::mutex mutex_;
  SessionArchive archive_;
};

}  // namespace kelvra::app::history
