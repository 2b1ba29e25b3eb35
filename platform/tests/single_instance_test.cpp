/*
 * Exercises the rule that one instance runs per user, from its parts up to whole starts. A claim
 * takes a lock in the private runtime folder and yields a guard; the guard serves a socket on
 * which later starts send a show request and wait for the answer. Lock and serving end separately,
 * and much of the testing is about the time between the two, when a start must neither hang nor
 * give up its turn. Starts that wait run on threads of their own, with bounds far longer than a
 * passing run needs.
 */
#include "platform/linux/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/linux/file_lock.h"
#include "platform/linux/user_runtime_folder.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(UserRuntimeFolder, OnlyThisUsersPrivateFolderServes) {
  kelvra::testing::TemporaryFolder folder;
  // Each unfit entry has a single fault: this folder is a real one with mode 0755, while the link
  // leads to the private folder that is accepted on its own.
  const fs::path open = folder.path() / "open";
  const fs::path link = folder.path() / "link";
  const fs::path file = folder.path() / "file";
  fs::create_directory(open);
  ::chmod(open.c_str(), 0755);
  fs::create_directory_symlink(folder.path(), link);
  std::FILE* made = std::fopen(file.c_str(), "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  ::chmod(folder.path().c_str(), 0700);

  struct Row {
    const char* name;
    std::optional<std::string> value;
    // Empty when the folder is to be accepted.
    std::optional<ErrorKind> failure;
  };
  const Row rows[] = {
      {"private", folder.path().string(), std::nullopt},
      {"unset", std::nullopt, ErrorKind::InvalidInput},
      {"relative", "run/user", ErrorKind::InvalidInput},
      {"open to others", open.string(), ErrorKind::Refused},
      {"a link", link.string(), ErrorKind::Refused},
      {"a file", file.string(), ErrorKind::Refused},
      {"missing", (folder.path() / "none").string(), ErrorKind::Io},
  };
  for (const Row& row : rows) {
    // A new environment per row, so "unset" really has no variable left from the row before.
    FakeEnvironment environment;
    if (row.value) environment.set("XDG_RUNTIME_DIR", *row.value);
    const auto found = user_runtime_folder(environment);
    if (!row.failure) {
      ASSERT_TRUE(found) << row.name << ": " << found.error().user_text;
      EXPECT_EQ(*found, folder.path()) << row.name;
    } else {
      ASSERT_FALSE(found) << row.name;
      EXPECT_EQ(found.error().kind, *row.failure) << row.name << ": " << found.error().user_text;
    }
  }
}

TEST(FileLock, ExcludesAnotherOpenUntilReleasedAndFollowsNoLink) {
  kelvra::testing::TemporaryFolder folder;
  const fs::path path = folder.path() / "cable.lock";
  auto held = FileLock::take(path, 0ms);
  ASSERT_TRUE(held) << held.error().user_text;
  // The lock excludes a second open within the same process too, which lets these tests play two
  // programs in one.
  auto second = FileLock::take(path, 50ms);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind, ErrorKind::Refused);
  held->reset();
  // The temporary result drops the lock again at the end of this statement, so the link below
  // leads to a free lock.
  EXPECT_TRUE(FileLock::take(path, 0ms));

  fs::create_symlink(path, folder.path() / "link.lock");
  auto through_link = FileLock::take(folder.path() / "link.lock", 0ms);
  ASSERT_FALSE(through_link);
  // Io and not Refused: the link is an error of its own, not a sign that somebody holds the lock.
  EXPECT_EQ(through_link.error().kind, ErrorKind::Io);
}

TEST(ShowRequest, ParsesOnlyWholeBoundedLines) {
  struct Row {
    std::string line;
    std::optional<ShowRequest> request;  // nothing: refused
  };
  // 1000 characters is the longest value accepted; one more "a" is refused below.
  const std::string longest(1000, 'a');
  // Fields come in a fixed order, activation before startup, at most once and never empty. A value
  // may contain "=", so "a=b" is split at the first one only. The row with a NUL gives its length,
  // 20, because a plain literal would stop at "tok" and be refused for its missing line end
  // instead.
  const Row rows[] = {
      {"show\n", ShowRequest{}},
      {"show activation=kwin-1a2b:3_4.5\n", ShowRequest{.activation_token = "kwin-1a2b:3_4.5", .startup_id = ""}},
      {"show startup=gtk-launch-42-host-kelvra_TIME1234\n",
       ShowRequest{.activation_token = "", .startup_id = "gtk-launch-42-host-kelvra_TIME1234"}},
      {"show activation=a=b startup=" + longest + "\n",
       ShowRequest{.activation_token = "a=b", .startup_id = longest}},
      {"show activation=" + longest + " startup=" + longest + "\n",
       ShowRequest{.activation_token = longest, .startup_id = longest}},
      {"show activation=" + longest + "a\n", std::nullopt},
      {"show startup=x activation=y\n", std::nullopt},
      {"show activation=x activation=y\n", std::nullopt},
      {"show activation=\n", std::nullopt},
      {"show token\n", std::nullopt},
      {"show", std::nullopt},
      {"show\nshow\n", std::nullopt},
      {"show \n", std::nullopt},
      {"show activation=tok en\n", std::nullopt},
      {std::string("show startup=tok\0en\n", 20), std::nullopt},
      {"show startup=t\xc3\xa4\n", std::nullopt},
      {"showactivation=x\n", std::nullopt},
      {"raise\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    const auto parsed = parse_show_request(row.line);
    if (row.request) {
      ASSERT_TRUE(parsed) << row.line;
      EXPECT_EQ(*parsed, *row.request);
      // Accepted lines must also come out of the encoder byte for byte, which keeps both
      // directions in step.
      EXPECT_EQ(encode_show_request(*row.request), row.line);
    } else {
      EXPECT_FALSE(parsed) << row.line;
    }
  }
  // A value that cannot be carried is left out, not sent broken.
  EXPECT_EQ(encode_show_request({.activation_token = "two words", .startup_id = "id_TIME1"}), "show startup=id_TIME1\n");
}

// A runtime folder of the test's own: the lock, the socket and the peer.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(folder_.path().c_str(), 0700);
    environment_.set("XDG_RUNTIME_DIR", folder_.path().string());
  }

  // Serves `guard`, noting every request, each answered with `outcome`.
  void serve(InstanceGuard& guard, ShowOutcome outcome = ShowOutcome::Shown) {
    // The handler runs on a thread other than the test's, since tests ask from the thread that
    // called serve. Hence the lock around shown_. It captures this, so the guard must be gone
    // before the fixture is.
    guard.serve([this, outcome](ShowRequest request, std::stop_token) -> std::optional<ShowOutcome> {
      std::lock_guard lock(mutex_);
      shown_.push_back(request.activation_token);
      return outcome;
    });
  }
  // Returns a copy made under the lock, so the caller can compare it while the handler goes on
  // adding.
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

  // Writes `bytes` on a connection of its own and reads until the program
  // closes it: what it answered.
  std::string send_raw(std::string_view bytes) {
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder_.path() / "kelvra.socket").string();
    // The extra byte copies the terminating NUL. The path has to fit into sun_path, which is
    // short, so the temporary folder must not be deeply nested.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL turns a connection closed by the other side into an error the test can report,
    // where SIGPIPE would end the whole program.
    EXPECT_EQ(::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    std::string answer;
    char buffer[64];
    // Reads until the peer closes (0) or an error (-1). There is no timeout here: the loop counts
    // on the server to close every connection.
    for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(got));
    ::close(client);
    return answer;
  }

  kelvra::testing::TemporaryFolder folder_;
  FakeEnvironment environment_;
  std::mutex mutex_;
  std::vector<std::string> shown_;
};

TEST_F(SingleInstance, ASecondStartHandsItsTokenToTheFirstAndTheLockGoesWithTheFirst) {
  InstanceClaim first = claim_single_instance(environment_, "kelvra");
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  // Asked before it serves: the request waits in the socket's queue.
  std::atomic<bool> answered = false;
  // The asking needs its own thread, because it blocks until serve is called on this one.
  std::thread second([&] {
    EXPECT_EQ(claim_single_instance(environment_, "kelvra").kind, InstanceClaim::Kind::AnotherRuns);
    const auto asked = ask_running_instance(environment_, "kelvra", {.activation_token = "token-1", .startup_id = ""}, 30s);
    // A failed ASSERT in a thread leaves just this lambda, so answered stays false and the check
    // after the join reports it as well.
    ASSERT_TRUE(asked) << asked.error().user_text;
    EXPECT_EQ(*asked, ShowOutcome::Shown);
    answered = true;
  });
  serve(*first.guard);
  second.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(shown(), std::vector<std::string>{"token-1"});
  EXPECT_TRUE(ask_running_instance(environment_, "kelvra", {}, 30s));
  // An empty request is still a request: it shows the window with no token.
  EXPECT_EQ(shown(), (std::vector<std::string>{"token-1", ""}));

  first.guard.reset();
  // The socket file is still there, but nobody listens on it, so the answer is a refusal and not a
  // timeout.
  const auto asked = ask_running_instance(environment_, "kelvra", {}, 0ms);
  ASSERT_FALSE(asked);
  EXPECT_EQ(asked.error().kind, ErrorKind::Refused);
  // The next start finds the socket the first left and takes its place.
  InstanceClaim next = claim_single_instance(environment_, "kelvra");
  ASSERT_EQ(next.kind, InstanceClaim::Kind::First) << next.reason;
  serve(*next.guard);
  EXPECT_TRUE(ask_running_instance(environment_, "kelvra", {}, 30s));
}

// A program that ends stops serving before it lets the lock go: a start
// made meanwhile is refused, tries the lock again and becomes the instance.
TEST_F(SingleInstance, AStartDuringTheFirstsEndBecomesTheInstance) {
  InstanceClaim first = claim_single_instance(environment_, "kelvra");
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  serve(*first.guard);
  // Ends the serving while the guard keeps the lock, which is the state a program passes through
  // as it quits.
  first.guard->stop_serving();
  const auto refused = ask_running_instance(environment_, "kelvra", {}, 30s);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Refused) << refused.error().user_text;

  InstanceClaim second;
  std::thread starting([&] {
    second = claim_or_hand_over(environment_, "kelvra", {}, {.answer = 30s, .ending = 60s}, {});
  });
  // The thread may not have tried the lock yet or may already be retrying; either way it must end
  // up as the first.
  first.guard.reset();
  // The join comes before reading second, which the thread writes without a lock.
  starting.join();
  ASSERT_EQ(second.kind, InstanceClaim::Kind::First) << second.reason;
  serve(*second.guard);
  // The new instance now answers, so a further start hands over instead of claiming.
  EXPECT_EQ(claim_or_hand_over(environment_, "kelvra", {}, {.answer = 30s, .ending = 60s}, {}).kind,
            InstanceClaim::Kind::HandedOver);
}

// A program that never accepts (stopped, hung) leaves its socket's queue
// full: the hand-over never blocks in the connect, ends at its bound, and
// a stop ends it at once.
TEST_F(SingleInstance, AProgramThatNeverAcceptsCostsTheBoundAtMostAndAStopEndsTheWait) {
  InstanceClaim first = claim_single_instance(environment_, "kelvra");
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  std::vector<int> queued;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder_.path() / "kelvra.socket").string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int refusal = 0;
  // Connects without blocking until the queue is full, which Linux reports for such sockets as
  // EAGAIN. The limit of 100 stops the loop if the queue is unexpectedly long.
  for (int tries = 0; tries < 100 && refusal == 0; ++tries) {
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // errno is saved at once, before push_back can change it.
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) refusal = errno;
    queued.push_back(client);
  }
  ASSERT_EQ(refusal, EAGAIN) << "the queue never filled";

  const auto full = ask_running_instance(environment_, "kelvra", {}, 300ms);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().kind, ErrorKind::Timeout) << full.error().user_text;
  // The lock is still held and the request ran into its 300 ms bound, so the start reports that it
  // reached nobody; it does not go on waiting for the 60 second ending bound.
  const InstanceClaim unanswered = claim_or_hand_over(environment_, "kelvra", {}, {.answer = 300ms, .ending = 60s}, {});
  EXPECT_EQ(unanswered.kind, InstanceClaim::Kind::NotHandedOver) << unanswered.reason;

  std::stop_source stop;
  // Starts as a success, so the check below passes only if the call really returned an error.
  Result<ShowOutcome> stopped = ShowOutcome::Shown;
  // With a bound of 600 seconds, only the stop can end this call in reasonable time.
  std::thread asking([&] { stopped = ask_running_instance(environment_, "kelvra", {}, 600s, stop.get_token()); });
  stop.request_stop();
  asking.join();
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().kind, ErrorKind::Closed);
  // The token is already stopped here, and claim_or_hand_over must notice that instead of starting
  // a new wait.
  EXPECT_EQ(claim_or_hand_over(environment_, "kelvra", {}, {.answer = 600s, .ending = 600s}, stop.get_token()).kind,
            InstanceClaim::Kind::Stopped);
  for (const int client : queued) ::close(client);
}

// A program that will not show its window (it is quitting) answers nothing:
// the second start is refused, retries the lock and becomes the instance
// once the first has gone, never ending on a "shown" with no program left.
TEST_F(SingleInstance, AShowThatWillNotHappenIsRefusedAndTheStartTakesTheLock) {
  InstanceClaim first = claim_single_instance(environment_, "kelvra");
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  // Atomic because the handler counts on the serving thread while the test polls.
  std::atomic<int> asked = 0;
  first.guard->serve([&](ShowRequest, std::stop_token) -> std::optional<ShowOutcome> {
    ++asked;
    return std::nullopt;
  });
  const auto refused = ask_running_instance(environment_, "kelvra", {}, 30s);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Refused) << refused.error().user_text;

  InstanceClaim second;
  std::thread starting([&] {
    second = claim_or_hand_over(environment_, "kelvra", {}, {.answer = 30s, .ending = 60s}, {});
  });
  // The direct request above counted as one, so a count of two proves that the new start was
  // refused at least once while the lock was still held. Releasing it earlier could let the start
  // succeed at its first try and leave the retry untested.
  EXPECT_TRUE(kelvra::testing::wait_until([&] { return asked >= 2; }, 30s));
  first.guard.reset();
  starting.join();
  EXPECT_EQ(second.kind, InstanceClaim::Kind::First) << second.reason;
}

// A handler still waiting to know is ended by stop_serving, unanswered.
TEST_F(SingleInstance, StopServingEndsAWaitingShowUnanswered) {
  InstanceClaim first = claim_single_instance(environment_, "kelvra");
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  std::atomic<bool> waiting = false;
  first.guard->serve([&](ShowRequest, std::stop_token serving) -> std::optional<ShowOutcome> {
    waiting = true;
    while (!serving.stop_requested()) std::this_thread::sleep_for(1ms);
    return ShowOutcome::Shown;  // whatever it says once serving ended, nobody is told
  });
  Result<ShowOutcome> asked = ShowOutcome::Shown;
  std::thread asking([&] { asked = ask_running_instance(environment_, "kelvra", {}, 600s); });
  // Waits until the handler is running, so that stop_serving meets a request in progress and not
  // one still queued.
  EXPECT_TRUE(kelvra::testing::wait_until([&] { return waiting.load(); }, 30s));
  first.guard->stop_serving();
  asking.join();
  ASSERT_FALSE(asked);
  // The handler returned Shown after the stop, yet the asker gets a refusal, so it knows to try
  // the lock.
  EXPECT_EQ(asked.error().kind, ErrorKind::Refused) << asked.error().user_text;
}

TEST_F(SingleInstance, MalformedRequestsGoUnansweredAndLeaveTheServingOn) {
  InstanceClaim first = claim_single_instance(environment_, "kelvra");
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  serve(*first.guard);
  EXPECT_EQ(send_raw("raise me\n"), "");
  // The longest valid line is 16 + 1000 + 9 + 1000 + 1 = 2026 bytes, so 4096 without a line end
  // can be dropped before more arrives.
  EXPECT_EQ(send_raw(std::string(4096, 'x')), "");
  EXPECT_EQ(send_raw("show"), "");  // never finished: dropped after its second
  EXPECT_EQ(send_raw("show activation=ok\n"), "shown\n");
  // Only the well-formed request reached the handler.
  EXPECT_EQ(shown(), std::vector<std::string>{"ok"});
}

// Where the platform decides (a Wayland compositor), the second start is
// told that the window was asked for, not that it is shown.
TEST_F(SingleInstance, AShowLeftToThePlatformIsAnsweredAsAsked) {
  InstanceClaim first = claim_single_instance(environment_, "kelvra");
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  serve(*first.guard, ShowOutcome::Asked);
  // The raw connection pins the answer's wire form; the calls after it check how that answer is
  // read back and passed on in the claim.
  EXPECT_EQ(send_raw("show activation=ok\n"), "asked\n");
  const auto asked = ask_running_instance(environment_, "kelvra", {}, 30s);
  ASSERT_TRUE(asked) << asked.error().user_text;
  EXPECT_EQ(*asked, ShowOutcome::Asked);
  const InstanceClaim second = claim_or_hand_over(environment_, "kelvra", {}, {.answer = 30s, .ending = 60s}, {});
  EXPECT_EQ(second.kind, InstanceClaim::Kind::HandedOver) << second.reason;
  EXPECT_EQ(second.outcome, ShowOutcome::Asked);
}

TEST_F(SingleInstance, AnUnfitRuntimeFolderRunsUnguarded) {
  ::chmod(folder_.path().c_str(), 0755);
  const InstanceClaim claim = claim_single_instance(environment_, "kelvra");
  // An unfit folder does not keep the program from starting: it runs without a guard, and the
  // reason names the offending mode.
  EXPECT_EQ(claim.kind, InstanceClaim::Kind::Unguarded);
  EXPECT_NE(claim.reason.find("mode 755"), std::string::npos) << claim.reason;
  // Nothing may be written into a folder that was refused.
  EXPECT_FALSE(fs::exists(folder_.path() / "kelvra.lock"));
}

}  // namespace
}  // namespace kelvra::platform
