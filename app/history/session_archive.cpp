/*
 * Holds all sessions in memory, newest first, and mirrors each to one JSON file named after its
 * id. Starting and closing a session write at once and report the result, while captions and bills
 * change memory and queue a write; both ways go through the same writer. The active session is
 * remembered by id, not by index, because inserting at the front and deleting shift the indexes.
 * Captions reach only the active session, but a bill can reach any session by its id.
 */
#include "app/history/session_archive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/formats/rfc3339.h"
#include "app/history/session_document.h"
#include "base/atomic_file.h"
#include "base/check.h"
#include "base/log.h"
#include "base/uuid.h"

namespace kelvra::app::history {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t max_session_file_bytes = 64 * 1024 * 1024;

// The id becomes part of a file name, so only letters, digits, '-' and '.' pass; a slash would
// lead to another folder.
bool is_session_id(std::string_view id) {
  if (id.empty()) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
}

formats::UtcTime utc_now(const Clock& clock) {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(clock.system_now());
}

std::optional<Session> read_session_file(const fs::path& path) {
  auto text = read_regular_file(path, max_session_file_bytes);
  if (!text || !text->has_value()) return std::nullopt;
  auto session = read_session(**text);
  // file_of derives the path from the id, so the two must agree. A copy named "x copy.json" that
  // holds id x is refused; otherwise two sessions would share an id and saving or deleting one
  // would touch the file of the other.
  if (!session || !is_session_id(session->id) || path.stem().string() != session->id) return std::nullopt;
  return std::move(*session);
}

}  // namespace

// Only the clock's address is kept, so the clock must outlive the archive.
SessionArchive::SessionArchive(fs::path folder, const Clock& clock, std::vector<Session> sessions)
    : folder_(std::move(folder)),
      clock_(&clock),
      sessions_(std::move(sessions)),
      last_write_(clock.steady_now()),
      writer_(std::make_unique<SessionFileWriter>()) {}

Result<SessionArchive> SessionArchive::load(const fs::path& folder, const Clock& clock) {
  if (auto status = create_private_folder(folder); !status) return fail(std::move(status.error()));
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return fail(make_error(ErrorKind::Io, fmt::format("cannot list {}: {}", folder.string(), error.message())));
  std::vector<Session> sessions;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    const fs::directory_entry& entry = *entries;
    std::error_code type_error;
    // is_regular_file follows links, so links need their own test.
    if (!entry.is_regular_file(type_error) || entry.is_symlink(type_error)) continue;
    if (entry.path().extension() != ".json") continue;
    if (auto session = read_session_file(entry.path())) {
      sessions.push_back(std::move(*session));
    } else {
      // One bad file does not stop the loading; it is left on disk and does not appear in the
      // archive.
      log::failure("KELVRA_ARCHIVE skipped unreadable session {}", entry.path().string());
    }
  }
  // A failed increment also turns the iterator into the end, so the loop can finish as if all were
  // read. Without this test a partial listing would pass as the whole archive.
  if (error) return fail(make_error(ErrorKind::Io, fmt::format("cannot list {}: {}", folder.string(), error.message())));
  // The lists shown to the user rely on this order. Sessions with equal starts stay in the order
  // the folder listed them.
  std::stable_sort(sessions.begin(), sessions.end(),
                   [](const Session& a, const Session& b) { return a.started_at > b.started_at; });
  return SessionArchive(folder, clock, std::move(sessions));
}

std::optional<std::size_t> SessionArchive::index_of(std::string_view id) const {
  for (std::size_t i = 0; i < sessions_.size(); ++i) {
    if (sessions_[i].id == id) return i;
  }
  return std::nullopt;
}

// The pointer leads into the vector, so starting or deleting a session can make it invalid.
const Session* SessionArchive::find(std::string_view id) const {
  const auto index = index_of(id);
  return index ? &sessions_[*index] : nullptr;
}

Status SessionArchive::begin_history_record(std::string provider, store::AccessMode access, std::string direction,
                                            std::string source_code, std::string target_code) {
  // The listen codes stay empty here, which makes the transcript use the speak pair reversed for
  // the other party.
  return begin_session_record("meeting", std::move(provider), access, std::move(direction),
                              {std::move(source_code), std::move(target_code), {}, {}});
}

Status SessionArchive::begin_history_record_with_context(std::string provider, store::AccessMode access,
                                                         std::string direction, HistoryLanguageContext context) {
  return begin_session_record("meeting", std::move(provider), access, std::move(direction), std::move(context));
}

Status SessionArchive::begin_venue_history_record(std::string provider, store::AccessMode access, std::string source_text,
                                                  std::string target_text) {
  // Built before the two texts are moved away below.
  std::string direction = source_text + " → " + target_text;
  return begin_session_record("venue", std::move(provider), access, std::move(direction),
                              {std::move(source_text), std::move(target_text), {}, {}});
}

Status SessionArchive::begin_session_record(std::string mode, std::string provider, store::AccessMode access,
                                            std::string direction, HistoryLanguageContext codes) {
  // If the running session cannot be saved, no new one begins and the old one stays active.
  if (auto status = close_active_session(); !status) return status;
  Session session;
  session.started_at = utc_now(*clock_);
  // The random part keeps ids apart even for sessions with the same time stamp. The id must
  // satisfy is_session_id, or the file would be skipped at the next load.
  session.id = formats::session_id_stamp(session.started_at) + "-" + new_uuid_v4().to_simple_string();
  session.mode = std::move(mode);
  session.source_code = std::move(codes.source_code);
  session.target_code = std::move(codes.target_code);
  session.listen_source_code = std::move(codes.listen_source_code);
  session.listen_target_code = std::move(codes.listen_target_code);
  session.provider = std::move(provider);
  session.access = access;
  session.direction = std::move(direction);
  // Copied before the session is moved into the vector.
  active_ = session.id;
  // The front keeps the newest-first order without sorting, and explains the index 0 saved below.
  sessions_.insert(sessions_.begin(), std::move(session));
  // Caption times are measured on the steady clock, so setting the system time during a session
  // does not shift them.
  active_started_ = clock_->steady_now();
  last_write_ = *active_started_;
  // If this write fails the caller gets the error, but the session is already active in memory and
  // goes on recording.
  return save_session_file(0);
}

// `rows` is the full list of captions so far, not just the new ones; rows and stored captions are
// matched by position.
Status SessionArchive::record_caption(std::span<const CaptionRow> rows) {
  if (!active_) return {};
  const auto index = index_of(*active_);
  if (!index) return {};
  const auto now = clock_->steady_now();
  // Clamped at 0 before the cast, since a negative count would become a huge unsigned one.
  const std::uint64_t elapsed_ms =
      active_started_ ? static_cast<std::uint64_t>(std::max<std::int64_t>(
                            0, std::chrono::duration_cast<std::chrono::milliseconds>(now - *active_started_).count()))
                      : 0;
  std::vector<Caption>& captions = sessions_[*index].captions;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A known caption takes the new texts but keeps its first time. With three stored and four
    // rows given, only the fourth gets the current elapsed time.
    if (i < captions.size()) {
      captions[i].mine = rows[i].mine;
      captions[i].original = rows[i].original;
      captions[i].translation = rows[i].translation;
    } else {
      captions.push_back({rows[i].mine, rows[i].original, rows[i].translation, elapsed_ms});
    }
  }
  // A shorter list removes the captions at the end.
  if (captions.size() > rows.size()) captions.resize(rows.size());

  // Limits how often a long session is rewritten. Captions held back here stay in memory and go
  // out with the next write, at the latest when the session is closed.
  if (std::chrono::floor<std::chrono::seconds>(now - last_write_) < caption_write_interval) return {};
  queue_session_file(*index);
  last_write_ = now;
  return {};
}

Status SessionArchive::record_usage_bill(std::string_view session_id, const ArchivedBill& bill) {
  const auto index = index_of(session_id);
  if (!index) return {};
  std::vector<ArchivedBill>& bills = sessions_[*index].bills;
  // A bill with a known id replaces the earlier one, so repeated reports of one connection are not
  // counted twice.
  auto same = std::find_if(bills.begin(), bills.end(), [&](const ArchivedBill& b) { return b.id == bill.id; });
  if (same != bills.end()) {
    *same = bill;
  } else {
    bills.push_back(bill);
  }
  // Bills skip the caption interval and leave last_write_ alone.
  queue_session_file(*index);
  return {};
}

Status SessionArchive::close_active_session() {
  if (!active_) return {};
  if (const auto index = index_of(*active_)) {
    sessions_[*index].ended_at = utc_now(*clock_);
    // On failure active_ stays set, so a later call tries again with a new end time.
    if (auto status = save_session_file(*index); !status) return status;
  }
  active_.reset();
  active_started_.reset();
  return {};
}

Status SessionArchive::delete_session(std::string_view id) {
  // Deleting the active session would leave active_ naming a session that is gone.
  if (active_ && *active_ == id) return fail(ErrorKind::Refused, "不能删除进行中的会话");
  const auto index = index_of(id);
  if (!index) return fail(ErrorKind::InvalidInput, "会话不存在");
  // Taken before the erase, which destroys the session the path is built from.
  const fs::path file = file_of(sessions_[*index]);
  // A write still queued would bring the file back.
  (void)writer_->settle(file);
  // The file goes first: if that fails, a missing file included, the session stays in memory and
  // in the lists.
  if (::unlink(file.c_str()) != 0) return fail(file_error("cannot delete", file, errno));
  sessions_.erase(sessions_.begin() + static_cast<std::ptrdiff_t>(*index));
  return {};
}

fs::path SessionArchive::file_of(const Session& session) const { return folder_ / (session.id + ".json"); }

void SessionArchive::queue_session_file(std::size_t index) {
  KELVRA_CHECK(index < sessions_.size(), "session index");
  const Session& session = sessions_[index];
  // The document text is made now, so later changes to the session need another queued write.
  writer_->queue(file_of(session), write_session_document(session));
}

Status SessionArchive::save_session_file(std::size_t index) {
  KELVRA_CHECK(index < sessions_.size(), "session index");
  const Session& session = sessions_[index];
  return writer_->write(file_of(session), write_session_document(session));
}

Status SessionArchive::settle_writes() { return writer_->settle_all(); }

}  // namespace kelvra::app::history
