/*
 * Tests the session archive against real files: loading, beginning and closing sessions, captions,
 * bills, deletion, and what survives a sudden end. The archive keeps sessions in memory and hands
 * file writes to a writer, so a test that reads the disk first closes the session or calls
 * settle_writes. Time comes from a manual clock, which makes ids, time stamps and the write
 * throttle exact. Opening, recording and closing follow one order: a session must be active for
 * captions to count, while bills go to a session by id, finished or not.
 */
#include "app/history/session_archive.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <thread>

#include "app/formats/rfc3339.h"
#include "app/history/session_document.h"
#include "base/log.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::history {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::read_whole_file;

// clock_ is declared in the fixture so that it outlives the archives the tests make; they go on
// reading it after load, which is how advancing it moves the throttle.
class SessionArchiveTest : public ::testing::Test {
 protected:
  fs::path sessions() const { return folder_.path() / "Kelvra" / "sessions"; }
  // Each call opens the same folder afresh, so a second load sees what an earlier archive or
  // write_session left there.
  SessionArchive load() { return value_of(SessionArchive::load(sessions(), clock_)); }
  // Reads the file itself, past the archive's memory. A queued write may not be there yet, so
  // callers settle or close first.
  Session on_disk(const std::string& id) { return value_of(read_session(read_whole_file(sessions() / (id + ".json")))); }
  // File name and id are separate so that a test can make them disagree. The folder must exist
  // already, which a first load() takes care of.
  void write_session(const std::string& file_name, const std::string& id, const char* started_at) {
    Session session;
    session.id = id;
    session.started_at = value_of(formats::parse_rfc3339(started_at));
    std::ofstream(sessions() / file_name) << write_session_document(session);
  }
  static std::vector<CaptionRow> rows(std::initializer_list<const char*> originals) {
    std::vector<CaptionRow> result;
    // The translation is derived from the original, "a" giving "t:a", so the rows of one call can
    // be told apart.
    for (const char* original : originals) result.push_back({original, std::string("t:") + original, true});
    return result;
  }

  testing::TemporaryFolder folder_{"kelvra-history"};
  // This count of milliseconds is 2025-03-01T08:15:30.123Z, the stamp the id test expects.
  ManualClock clock_{std::chrono::system_clock::time_point(std::chrono::milliseconds(1'740'816'930'123))};
};

TEST_F(SessionArchiveTest, LoadKeepsWellFormedFilesNewestFirstAndReportsTheRest) {
  // The first load also creates the folder, open to its owner only, which the mode check below
  // relies on.
  EXPECT_TRUE(load().sessions().empty());
  struct stat info {};
  ASSERT_EQ(::stat(sessions().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  write_session("old.json", "old", "2025-01-01T00:00:00Z");
  // With its offset this is 2025-02-28T16:00:00Z, still later than "mid", so the order has to come
  // from the instant.
  write_session("new.json", "new", "2025-03-01T00:00:00+08:00");
  write_session("mid.json", "mid", "2025-02-01T00:00:00Z");
  // The upper-case extension, the .tmp file, the folder and the symbolic link are passed over
  // without a word. The mismatched name, the ill-formed id and the broken JSON are the ones that
  // get a log line.
  write_session("a.JSON", "a", "2025-04-01T00:00:00Z");
  write_session("b.json.tmp", "b", "2025-04-01T00:00:00Z");
  fs::create_directory(sessions() / "c.json");
  write_session("other-name.json", "d", "2025-04-01T00:00:00Z");
  write_session("bad id!.json", "bad id!", "2025-04-01T00:00:00Z");
  std::ofstream(sessions() / "broken.json") << "{";
  fs::create_symlink(sessions() / "new.json", sessions() / "link.json");

  // The capture must start before load(), which is what writes the lines.
  log::Capture capture;
  const SessionArchive archive = load();
  std::vector<std::string> ids;
  for (const Session& session : archive.sessions()) ids.push_back(session.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"new", "mid", "old"}));
  EXPECT_FALSE(archive.active());
  auto lines = capture.matching(log::Stream::Err, "KELVRA_ARCHIVE skipped unreadable session ");
  // Files are visited in no fixed order, so the lines are sorted before they are compared.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "KELVRA_ARCHIVE skipped unreadable session " + (sessions() / "bad id!.json").string(),
                       "KELVRA_ARCHIVE skipped unreadable session " + (sessions() / "broken.json").string(),
                       "KELVRA_ARCHIVE skipped unreadable session " + (sessions() / "other-name.json").string()}));
  EXPECT_TRUE(fs::exists(sessions() / "broken.json")) << "left on disk";
}

TEST_F(SessionArchiveTest, LoadFailsWhenTheFolderCannotBeMade) {
  // Only the parent is made; a plain file then takes the place of the sessions folder, so the
  // folder cannot be created.
  fs::create_directories(sessions().parent_path());
  std::ofstream(sessions()) << "a file";
  EXPECT_FALSE(SessionArchive::load(sessions(), clock_).ok());
}

TEST_F(SessionArchiveTest, BeginsInOneMillisecondGetTheirOwnIdsAndFiles) {
  SessionArchive archive = load();
  ASSERT_TRUE(archive.begin_history_record("Doubao AST 2.0", store::AccessMode::PersonalKey, "中文 ⇄ English", "zh", "en").ok());
  const std::string first = *archive.active();
  // The clock has not moved, so both ids carry the same stamp and only the part after the hyphen
  // can tell them apart. Beginning also closes the session that was active.
  ASSERT_TRUE(archive.begin_venue_history_record("p", store::AccessMode::Managed, "AUTO", "en / ja").ok());
  const std::string second = *archive.active();
  EXPECT_NE(first, second);
  // 20 characters of stamp, a hyphen and a suffix of 32 make 53.
  EXPECT_EQ(first.size(), 53u);
  EXPECT_EQ(first.substr(0, 21), "20250301T081530.123Z-");
  EXPECT_EQ(archive.sessions()[0].id, second);
  // The first was closed (and written) before the second began.
  EXPECT_EQ(on_disk(first).ended_at, formats::parse_rfc3339("2025-03-01T08:15:30.123Z"));
  EXPECT_EQ(on_disk(first).mode, "meeting");
  // Read with no settle_writes before it: begin has to have put the new session on disk by the
  // time it returns.
  const Session venue = on_disk(second);
  EXPECT_EQ(venue.mode, "venue");
  EXPECT_EQ(venue.direction, "AUTO → en / ja");
  EXPECT_EQ(venue.source_code, "AUTO");
  EXPECT_FALSE(venue.ended_at);

  ASSERT_TRUE(archive.begin_history_record_with_context("q", store::AccessMode::Managed, "a → b / c → d", {"zh", "en", "en", "zh"}).ok());
  EXPECT_EQ(on_disk(*archive.active()).listen_target_code, "zh");
}

TEST_F(SessionArchiveTest, CaptionsMirrorTheCallerAndAreWrittenAtMostEveryTwoSeconds) {
  SessionArchive archive = load();
  // Success rather than an error, so a caller may go on sending captions when no session is
  // active.
  EXPECT_TRUE(archive.record_caption(rows({"ignored"})).ok()) << "no active session: nothing";
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  const std::string id = *archive.active();

  clock_.advance(500ms);
  ASSERT_TRUE(archive.record_caption(rows({"a"})).ok());
  clock_.advance(500ms);
  ASSERT_TRUE(archive.record_caption(rows({"a2", "b"})).ok());
  clock_.advance(500ms);
  ASSERT_TRUE(archive.record_caption(rows({"a3", "b", "c"})).ok());
  // Settling first means that an empty file is due to the throttle and not to a write still
  // waiting in the queue.
  ASSERT_TRUE(archive.settle_writes().ok());
  EXPECT_TRUE(on_disk(id).captions.empty()) << "held back by the throttle";

  clock_.advance(499ms);  // 1.999 s since the begin's write
  ASSERT_TRUE(archive.record_caption(rows({"a3", "b", "c"})).ok());
  ASSERT_TRUE(archive.settle_writes().ok());
  EXPECT_TRUE(on_disk(id).captions.empty());
  clock_.advance(1ms);
  // Exactly 2.000 s after begin's write, so this one goes through. The list has shrunk from three
  // rows to two, and the file must follow it: "c" is dropped, not kept from an earlier call.
  ASSERT_TRUE(archive.record_caption(rows({"a4", "b"})).ok());
  ASSERT_TRUE(archive.settle_writes().ok());
  const auto captions = on_disk(id).captions;
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[0].original, "a4");
  EXPECT_EQ(captions[0].elapsed_ms, 500u) << "keeps the time it was first recorded";
  // "b" first appeared at 1000 ms and keeps that time, just as the first row keeps 500 ms although
  // its text changed three times.
  EXPECT_EQ(captions[1].elapsed_ms, 1000u);

  clock_.advance(100ms);
  // Only 100 ms after the last write, so the new row stays in memory until the close.
  ASSERT_TRUE(archive.record_caption(rows({"a4", "b", "late"})).ok());
  ASSERT_TRUE(archive.close_active_session().ok());
  EXPECT_EQ(on_disk(id).captions.size(), 3u) << "closing writes what the throttle held back";
  EXPECT_FALSE(archive.active());
}

TEST_F(SessionArchiveTest, BillsReplaceByIdAppendOtherwiseAndIgnoreUnknownSessions) {
  SessionArchive archive = load();
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  const std::string id = *archive.active();
  ASSERT_TRUE(archive.close_active_session().ok());

  ArchivedBill first{.id = "r1", .direction = "speak", .model = "m", .finalized = false};
  ArchivedBill second{.id = "r2", .direction = "listen", .model = "m"};
  ASSERT_TRUE(archive.record_usage_bill(id, first).ok());
  ASSERT_TRUE(archive.record_usage_bill(id, second).ok());
  // The same id comes back with new contents. It must take the place of the first bill, so the
  // file still lists r1 before r2.
  first.finalized = true;
  first.personal_api = true;
  ASSERT_TRUE(archive.record_usage_bill(id, first).ok());
  ASSERT_TRUE(archive.settle_writes().ok());
  EXPECT_EQ(on_disk(id).bills, (std::vector<ArchivedBill>{first, second}));

  // auto makes a copy, so the comparison below is against the state before the call.
  const auto before = archive.sessions();
  ASSERT_TRUE(archive.record_usage_bill("no-such-session", first).ok());
  EXPECT_EQ(archive.sessions(), before);
}

TEST_F(SessionArchiveTest, DeleteRules) {
  SessionArchive archive = load();
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  const std::string kept = *archive.active();
  // Beginning a second session closes the first, which leaves one finished and one active session
  // to delete.
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  const std::string active = *archive.active();

  auto refused = archive.delete_session(active);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().user_text, "不能删除进行中的会话");
  EXPECT_EQ(refused.error().kind, ErrorKind::Refused);
  auto unknown = archive.delete_session("nothing");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().user_text, "会话不存在");

  // With the file taken away beforehand the removal fails, and the session must stay in the list
  // so that memory does not claim a deletion that failed.
  fs::remove(sessions() / (kept + ".json"));
  auto gone = archive.delete_session(kept);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().kind, ErrorKind::Io);
  EXPECT_NE(archive.find(kept), nullptr) << "kept listed";

  // The same id that was refused above can be deleted once its session is closed.
  ASSERT_TRUE(archive.close_active_session().ok());
  ASSERT_TRUE(archive.delete_session(active).ok());
  EXPECT_EQ(archive.find(active), nullptr);
  EXPECT_FALSE(fs::exists(sessions() / (active + ".json")));
}

TEST_F(SessionArchiveTest, FailedCloseKeepsTheSessionActiveAndStopsTheNextBegin) {
  SessionArchive archive = load();
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  const std::string id = *archive.active();
  // A folder where the temporary file must go makes every write of it fail.
  fs::create_directory(sessions() / (id + ".json.tmp"));

  {
    // Each failure goes to the caller that waits for it, not also to the
    // log: the writer may take the write before the caller waits.
    log::Capture capture;
    // Many rounds, so that the writer is likely to be sometimes ahead of the waiting caller and
    // sometimes behind it; the failure has to be returned in both cases.
    for (int round = 0; round < 200; ++round) EXPECT_FALSE(archive.close_active_session().ok());
    // Any captured line becomes a test failure, since the caller has already been told.
    for (const auto& line : capture.lines()) ADD_FAILURE() << line.text;
  }
  EXPECT_EQ(archive.active(), id);
  // Beginning has to close the active session first. As that still fails, no second session may be
  // added.
  EXPECT_FALSE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  EXPECT_EQ(archive.sessions().size(), 1u) << "no new session";
  EXPECT_EQ(archive.active(), id);

  fs::remove(sessions() / (id + ".json.tmp"));
  // The failed closes left the session in a state that can be closed again, and this time the end
  // time reaches the file.
  ASSERT_TRUE(archive.close_active_session().ok());
  EXPECT_TRUE(on_disk(id).ended_at);
}

TEST_F(SessionArchiveTest, SharedHistoryHandsOutTheStoreUnderItsLock) {
  SharedSessionHistory shared(load());
  // The handle is a temporary that releases the lock at the end of the statement, so the next line
  // can take it again.
  ASSERT_TRUE(shared.lock_session_history()->begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  EXPECT_TRUE(shared.lock_session_history()->active());
}

// A bill queued for a finished session and then its deletion: the queued
// write must not bring the file back.
TEST_F(SessionArchiveTest, DeleteAfterAQueuedWriteLeavesNoFile) {
  SessionArchive archive = load();
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  const std::string id = *archive.active();
  ASSERT_TRUE(archive.close_active_session().ok());
  // Nothing settles between these calls, so some of the writes may still be queued when the delete
  // arrives.
  for (int i = 0; i < 20; ++i) {
    const ArchivedBill bill{.id = "r" + std::to_string(i), .direction = "speak", .model = "m"};
    ASSERT_TRUE(archive.record_usage_bill(id, bill).ok());
  }
  ASSERT_TRUE(archive.delete_session(id).ok());
  // Waiting here gives a leftover write the chance to recreate the file before its absence is
  // checked.
  ASSERT_TRUE(archive.settle_writes().ok());
  EXPECT_FALSE(fs::exists(sessions() / (id + ".json")));
}

// Whatever is queued when the archive goes reaches the disk, the last text
// of each file.
TEST_F(SessionArchiveTest, DestroyingTheArchiveWritesWhatIsQueued) {
  // The ids live outside the inner block because they are needed after the archive has been
  // destroyed at its end.
  std::vector<std::string> ids;
  {
    SessionArchive archive = load();
    // Each begin closes the session before it, so the first two end up finished and the third
    // stays active.
    for (int session = 0; session < 3; ++session) {
      ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
      ids.push_back(*archive.active());
      clock_.advance(1ms);
    }
    for (int i = 0; i < 30; ++i) {
      // Two seconds a round satisfies the throttle, so each caption call asks for a write. With
      // the bills added, the three files are queued again and again and never settled.
      clock_.advance(2s);
      std::vector<CaptionRow> captions(static_cast<std::size_t>(i + 1), CaptionRow{"o", "t", true});
      ASSERT_TRUE(archive.record_caption(captions).ok());
      for (const std::string& id : ids) {
        const ArchivedBill bill{.id = "r" + std::to_string(i), .direction = "speak", .model = "m"};
        ASSERT_TRUE(archive.record_usage_bill(id, bill).ok());
      }
    }
  }
  // Bills r0 to r29 have different ids, so none replaces another and 30 must be left in each file.
  for (const std::string& id : ids) EXPECT_EQ(on_disk(id).bills.size(), 30u) << id;
  // Only the last session was active and received captions. Its list grew by one a round, ending
  // at 30, and it was never closed.
  EXPECT_EQ(on_disk(ids.back()).captions.size(), 30u);
}

// A process killed at any moment of a meeting (mid-write included) leaves
// a history that loads whole, with every caption written before the kill.
TEST_F(SessionArchiveTest, HistoryStaysReadableAfterTheProcessIsKilled) {
  EXPECT_TRUE(load().sessions().empty()) << "the folder is there before the first child";
  // Files of finished rounds. They are left out of the search below, so a caption count can only
  // come from the present child.
  std::set<fs::path> earlier;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As a meeting's session thread records: a caption a turn, a bill
      // now and then, the whole file rewritten each time.
      ManualClock clock{std::chrono::system_clock::now()};
      // The child opens its own archive, because fork copies only the calling thread and a writer
      // belonging to the parent would not run here.
      auto archive = SessionArchive::load(sessions(), clock);
      // _exit ends the child without running the parent's exit handlers or the test framework's.
      // The parent sees a normal exit instead of a signal and reports the status.
      if (!archive || !archive->begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en")) _exit(2);
      std::vector<CaptionRow> captions;
      // There is no way out of this loop; the parent's SIGKILL ends it.
      for (int turn = 0;; ++turn) {
        clock.advance(2s);
        // Long texts make the file grow each turn, so the kill has more chance to land in the
        // middle of a write.
        captions.push_back({std::string(300, 'a' + turn % 26), std::string(300, 'b'), turn % 2 == 0});
        (void)archive->record_caption(captions);
        if (turn % 5 == 0) {
          (void)archive->record_usage_bill(*archive->active(), {.id = "r", .direction = "speak", .model = "m"});
        }
      }
    }
    // Until this round's file has some captions, then a moment more that
    // differs from round to round.
    std::size_t seen = 0;
    // At most 20,000 looks with a millisecond's sleep between them, so at least 20 s, before the
    // child is taken to have written nothing.
    for (int look = 0; look < 20'000 && seen < 3; ++look) {
      std::this_thread::sleep_for(1ms);
      for (const auto& entry : fs::directory_iterator(sessions())) {
        if (entry.path().extension() != ".json" || earlier.contains(entry.path())) continue;
        // A file that does not read at this moment is simply looked at again on the next pass.
        if (auto session = read_session(read_whole_file(entry.path()))) {
          seen = std::max(seen, session->captions.size());
        }
      }
    }
    ASSERT_GE(seen, 3u) << "the child wrote nothing";
    // 0 ms in the first round up to 21 ms in the eighth, which moves the kill to different points
    // of the child's work.
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting for the child means its writes are over before the folder is counted and loaded.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;

    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(sessions())) {
      // A half-written "….json.tmp" has the extension .tmp and is not counted, matching what
      // load() passes over.
      if (entry.path().extension() != ".json") continue;
      ++files;
      earlier.insert(entry.path());
    }
    SessionArchive archive = load();
    EXPECT_EQ(archive.sessions().size(), files) << "every file reads as a session";
    EXPECT_EQ(archive.sessions().size(), static_cast<std::size_t>(round + 1));
    // The newest session comes first, and that is this round's, as each child starts from the
    // current system time. It may hold more than was seen, since the child went on until the kill.
    EXPECT_GE(archive.sessions().front().captions.size(), seen);
  }
}

}  // namespace
}  // namespace kelvra::app::history
