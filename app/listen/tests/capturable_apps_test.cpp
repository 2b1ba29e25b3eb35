/*
 * Runs capturable_apps against a scripted fake capture program and checks the whole path from
 * child process to sorted list. The fixture's tests set what the child prints or does, run the
 * query, then compare the sources, the error text or the error kind. Several also check that no
 * child process is left, since a listing that was killed or failed must still be reaped.
 */
#include "app/listen/capturable_apps.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <stop_token>

#include "testing/fake_capture/fake_capture_program.h"

namespace kelvra::app::listen {
namespace {

using kelvra::testing::FakeCaptureProgram;

// The "pid:4242" row further down relies on this value to count as the program's own process.
constexpr std::int32_t own_pid = 4242;

// An empty start_time leaves the key out altogether, which is how a row without a start mark is
// made. The arguments go in unescaped, so a quote or backslash in them would break the JSON.
std::string row(const std::string& id, const std::string& label, const std::string& exe,
                const std::string& start_time = "7") {
  std::string text = R"({"id":")" + id + R"(","label":")" + label + R"(","exe":")" + exe + R"(")";
  if (!start_time.empty()) text += R"(,"start_time":)" + start_time;
  return text + R"(,"active":true})";
}

std::string rows(const std::vector<std::string>& items) {
  std::string text = "[";
  for (const std::string& item : items) text += (text.size() > 1 ? "," : "") + item;
  return text + "]";
}

// True when this process has no child left, running or unreaped.
bool no_child_left() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// GoogleTest builds a new fixture for each test, so no script or record carries over from one to
// the next.
struct CapturableAppsTest : ::testing::Test {
  Result<ListedSources<ListenApp>> query(const Timings& timings = Timings::defaults()) {
    return capturable_apps(program.path(), own_pid, timings);
  }
  FakeCaptureProgram program{KELVRA_FAKE_CAPTURE};
};

TEST_F(CapturableAppsTest, AnEmptyListRunsTheProgramWithListAloneAndNothingInherited) {
  program.prints("[]");
  auto apps = query();
  ASSERT_TRUE(apps.ok()) << apps.error().user_text;
  EXPECT_TRUE(apps->sources.empty());
  // The record holds the child's arguments and then its open descriptors; anything beyond 0, 1 and
  // 2 would mean that a descriptor of the parent had leaked into it.
  EXPECT_EQ(program.record(), (std::vector<std::string>{"--list", "fds: 0 1 2"}));
  EXPECT_TRUE(no_child_left());
}

TEST_F(CapturableAppsTest, RowsBecomeAppsWithTheirStartMarkOrNone) {
  // The noise on standard error must not end up in the list. Leading zeros are accepted, so
  // "pid:0042" gives 42, and Mail comes back before Teams because the result is ordered by label,
  // not by row.
  program.script({"stderr noise the list ignores",
                  "stdout " + FakeCaptureProgram::hex(rows({row("pid:0042", "Teams", "/opt/teams", "99"),
                                                              row("pid:43", "Mail", "/usr/bin/mail", "")}))});
  auto apps = query();
  ASSERT_TRUE(apps.ok()) << apps.error().user_text;
  EXPECT_EQ(apps->sources,
            (std::vector<ListenApp>{{std::nullopt, "/usr/bin/mail", "Mail", 43}, {99, "/opt/teams", "Teams", 42}}));
}

TEST_F(CapturableAppsTest, BadIdsOurOwnProcessAndExecutablesRunningTwiceAreLeftOut) {
  // The ids fail for having no digits, a sign or a letter, or for being too large: 99999999999 is
  // past 2^31-1, and 4294967295 is one above the highest sink input index allowed. The valid rows
  // are then compared by lower-cased executable, which removes both Chrome rows and both Zoom
  // streams and leaves pid 12.
  program.prints(rows({row("pid:", "A", "a"), row("pid:+", "B", "b"), row("pid:12a", "C", "c"),
                       row("pid:99999999999", "D", "d"), row("pid:4242", "Self", "self"),
                       row("pid:10", "Chrome", "chrome.exe"), row("pid:11", "Chrome", "Chrome.exe"),
                       row("stream:", "E", "e"), row("stream:-1", "F", "f"), row("stream:4294967295", "G", "g"),
                       row("stream:5", "Zoom", "/app/bin/zoom"), row("stream:6", "Zoom", "/app/bin/zoom"),
                       row("pid:12", "Kept", "kept")}));
  auto apps = query();
  ASSERT_TRUE(apps.ok()) << apps.error().user_text;
  ASSERT_EQ(apps->sources.size(), 1u);
  EXPECT_EQ(apps->sources.front().pid, 12);
  // Each shared key is reported once, lower-cased, in byte order, so the path with its leading
  // slash comes first.
  EXPECT_EQ(apps->repeated_exes, (std::vector<std::string>{"/app/bin/zoom", "chrome.exe"}));
}

// A stream whose process the capture program could not tell apart is
// offered by its sink input (0 is the server's first) under its own name.
TEST_F(CapturableAppsTest, AStreamRowIsOfferedByItsSinkInput) {
  program.prints(rows({row("stream:0", "Zoom Meetings", "/app/bin/zoom", "0"),
                       row("stream:4294967294", "Chromium", "/app/chromium/chromium", "0")}));
  auto apps = query();
  ASSERT_TRUE(apps.ok()) << apps.error().user_text;
  // The rows carry a start time of 0, yet both streams come back with none. 4294967294 is the
  // highest index accepted.
  EXPECT_EQ(apps->sources, (std::vector<ListenApp>{{std::nullopt, "/app/chromium/chromium", "Chromium", 0, 4294967294u},
                                                   {std::nullopt, "/app/bin/zoom", "Zoom Meetings", 0, 0u}}));
}

TEST_F(CapturableAppsTest, SortedByLowerCasedLabelBytes) {
  // The executables differ on purpose: a shared one would have both Zoom rows removed before
  // sorting.
  program.prints(rows({row("pid:9", "Zoom", "zoom-a"), row("pid:10", "zoom", "zoom-b"), row("pid:11", "Alpha", "alpha")}));
  auto apps = query();
  ASSERT_TRUE(apps.ok()) << apps.error().user_text;
  std::vector<std::int32_t> pids;
  for (const ListenApp& app : apps->sources) pids.push_back(app.pid);
  // "zoom (10)" before "zoom (9)": the digit 1 sorts before 9.
  EXPECT_EQ(pids, (std::vector<std::int32_t>{11, 10, 9}));
}

TEST_F(CapturableAppsTest, TheListMayFillTheLimitButNotPassIt) {
  const std::size_t limit = capturable_apps_output_limit;
  // Two brackets and limit - 2 spaces fill the limit exactly; the second list is one byte longer.
  // Spaces are valid inside an empty array, so size alone decides the outcome.
  program.prints("[" + std::string(limit - 2, ' ') + "]");
  auto full = query();
  ASSERT_TRUE(full.ok()) << full.error().user_text;
  EXPECT_TRUE(full->sources.empty());

  program.prints("[" + std::string(limit - 1, ' ') + "]");
  auto over = query();
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().user_text, "audio process list exceeds size limit");
  EXPECT_TRUE(no_child_left());
}

TEST_F(CapturableAppsTest, AnOversizedListIsRefusedWhileTheProgramStillRuns) {
  // The child does not end by itself, so the refusal has to come from counting bytes as they
  // arrive, not from the end of the output.
  program.script({"tone 40 65536", "hold"});
  auto apps = query();
  ASSERT_FALSE(apps.ok());
  EXPECT_EQ(apps.error().user_text, "audio process list exceeds size limit");
  EXPECT_TRUE(no_child_left());
}

// A program that hangs (on a sound server that does not answer) is killed
// at the time limit, or at once when the quit asks to stop waiting.
TEST_F(CapturableAppsTest, AProgramThatHangsIsKilledAtTheTimeLimitOrOnAStop) {
  struct Case {
    std::chrono::milliseconds limit;
    bool stopped;
    std::string text;
  };
  // With a limit of one hour, the second case can only finish this quickly through the stop, which
  // is requested before the query begins.
  const Case cases[] = {
      {std::chrono::milliseconds(100), false, "audio process list timed out"},
      {std::chrono::hours(1), true, "audio process list stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The child has already written something when it hangs, so output that has begun must not
    // hold off the limit or the stop.
    program.script({"stdout 5b", "hold"});
    Timings timings = Timings::defaults();
    timings.audio_host_list_limit = c.limit;
    std::stop_source stop;
    if (c.stopped) stop.request_stop();
    auto apps = capturable_apps(program.path(), own_pid, timings, stop.get_token());
    ASSERT_FALSE(apps.ok());
    EXPECT_EQ(apps.error().user_text, c.text);
    EXPECT_TRUE(no_child_left());
  }
}

TEST_F(CapturableAppsTest, FailuresOfTheProgramAndItsOutput) {
  struct Case {
    std::vector<std::string> script;
    std::string text;
  };
  // In the first case the child prints output before it exits with 3; the exit code alone fails
  // the listing. A child ended by a signal is reported by signal number instead.
  const Case cases[] = {
      {{"stdout 5b5d", "exit 3"}, "audio process list exited exit code: 3"},
      {{"signal 15"}, "audio process list exited signal: 15"},
      {{"stdout 5b7b7d5d"}, ""},  // a faulty row: the reader's own text
      {{"stdout 5b5d5b5d"}, ""},  // text after the array
  };
  for (const Case& c : cases) {
    program.script(c.script);
    auto apps = query();
    ASSERT_FALSE(apps.ok()) << c.script.front();
    if (c.text.empty()) {
      // Only the error kind is checked here, which leaves the JSON reader free to word its
      // message.
      EXPECT_EQ(apps.error().kind, ErrorKind::InvalidInput) << apps.error().user_text;
    } else {
      EXPECT_EQ(apps.error().user_text, c.text);
    }
    EXPECT_TRUE(no_child_left());
  }
}

TEST(CapturableApps, AMissingProgramGivesTheSystemsText) {
  kelvra::testing::TemporaryFolder folder;
  const auto missing = folder.path() / "kelvra-audio-host";
  auto apps = capturable_apps(missing, own_pid);
  ASSERT_FALSE(apps.ok());
  // The message leads with the path and ends with the errno value, 2 being ENOENT.
  EXPECT_EQ(apps.error().user_text, missing.string() + ": No such file or directory (2)");
}

}  // namespace
}  // namespace kelvra::app::listen
