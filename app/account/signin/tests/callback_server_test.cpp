/*
 * Runs the callback listener against real loopback connections and checks what each client gets
 * back and what the wait returns. Most tests pass a browser script to the fixture's serve(), which
 * runs it on a second thread while the wait runs as a coroutine, and the script's replies are
 * collected for comparison afterwards. Tests that need connections queued before the wait begins
 * drive the listener themselves. Two tests fork a child that gives up root, to connect as another
 * user, and are skipped without root. The last test feeds the request scanner directly, without
 * sockets.
 */
#include "app/account/signin/callback_server.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <ifaddrs.h>
#include <sys/wait.h>

#include <array>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/account/signin/callback_request.h"
#include "platform/socket_peer_user.h"
#include "testing/raw_http_client.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"

namespace kelvra::app::account {
namespace {

using namespace std::chrono_literals;
using boost::asio::awaitable;
using Kind = CallbackOutcome::Kind;
using kelvra::testing::callback_request;
using kelvra::testing::RawHttpClient;

const std::string state(43, 's');
// 43 letters, the length and alphabet that the callback parser demands of a code.
const std::string code(43, 'c');
constexpr const char* page_text = "Kelvra login complete. Return to the app.";

// A usable callback target of exactly `length` bytes: "./" segments pad
// its path and vanish when the path is normalised.
std::string callback_target(std::size_t length = 0) {
  const std::string query = "?state=" + state + "&handoff_code=" + code;
  std::string path = "/kelvra/callback";
  if (length == 0) return path + query;
  // Unpadded, the target takes 16 + 107 = 123 bytes, so a requested length must be at least that,
  // and at least 128 when the gap is odd; otherwise the unsigned subtraction wraps.
  std::size_t missing = length - path.size() - query.size();
  if (missing % 2 == 1) {
    // Offset 8 is just behind "/kelvra/". The pads are two bytes each, so an odd gap first takes
    // this five-byte piece, which also normalises away. For 4084 bytes the gap is 3961; after the
    // piece 3956 remain, which is 1978 pads.
    path.insert(8, "x/../");
    missing -= 5;
  }
  for (; missing > 0; missing -= 2) path.insert(8, "./");
  return path + query;
}

// Runs one wait with a scripted browser on its own thread, and answers a
// returned callback with the signed-in page.
class CallbackServerTest : public ::testing::Test {
 protected:
  using Script = std::function<void(std::uint16_t port)>;

  // The wait's outcome: "callback:<code>" or its failure text.
  std::string serve(const Script& script, std::chrono::nanoseconds timeout = 20s, bool start_first = true) {
    // Declared outside the coroutine so that it can be joined on every way out, a failed listener
    // or a timeout included. Destroying a thread that is still joinable would end the process.
    std::thread browser;
    auto outcome = kelvra::testing::run_coroutine([&]() -> awaitable<std::string> {
      auto listener = co_await open_callback_listener();
      if (!listener) co_return "listener: " + error_of(listener).user_text;
      port = listener->port;
      // The script starts only once the listener is open, so its connections find a port to reach.
      if (start_first) browser = std::thread(script, port);
      auto callback = co_await wait_for_login_callback(timeout, *listener, state, listener->port, false, limits);
      if (!callback) co_return error_of(callback).user_text;
      // EXPECT and not ASSERT: a failing ASSERT uses a plain return, which a coroutine may not
      // contain.
      EXPECT_EQ(callback->outcome.kind, Kind::LoginCode);
      std::string text = page_text;
      co_await send_callback_page(std::move(callback->connection), std::move(text), limits);
      co_return "callback:" + callback->outcome.text;
    }());
    // The script writes to `replies` and to the test's own variables, so it must have ended before
    // the test looks at them.
    if (browser.joinable()) browser.join();
    return outcome;
  }

  // Called from the browser thread. The order of the calls is the order the tests compare, so a
  // script records its replies in the sequence it expects.
  void record(std::string reply) {
    std::lock_guard lock(mutex);
    replies.push_back(std::move(reply));
  }

  // Sends `bytes` on a connection of its own and records the reply.
  void probe(std::uint16_t port, const std::string& bytes) {
    RawHttpClient client(port);
    client.send(bytes);
    record(client.read_all());
  }
  void valid(std::uint16_t port) { probe(port, callback_request(callback_target(), port)); }

  // A test changes these before it calls serve(), which passes them to both the wait and the page
  // sending.
  CallbackLimits limits;
  std::uint16_t port = 0;
  std::mutex mutex;
  std::vector<std::string> replies;
  const std::string bad_request{callback_bad_request};
  const std::string page_reply = callback_page_reply(page_text);
};

TEST_F(CallbackServerTest, ValidCallbackIsReturnedWithItsConnectionUntouched) {
  EXPECT_EQ(serve([&](std::uint16_t port) { valid(port); }), "callback:" + code);
  // The page is the first and only thing written to the browser.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], page_reply);
  // The body is what follows the blank line: the whole reply less the offset of that line and its
  // four bytes. The header must announce exactly this number.
  EXPECT_NE(page_reply.find("Content-Length: " + std::to_string(callback_page_reply(page_text).size() -
                                                               page_reply.find("\r\n\r\n") - 4) +
                            "\r\n"),
            std::string::npos);
  EXPECT_TRUE(page_reply.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"));
}

TEST_F(CallbackServerTest, UnusableRequestsGetTheExact400AndTheWaitGoesOn) {
  const std::string head_16384 = [&] {
    const std::string start = "GET " + callback_target() + " HTTP/1.1\r\nX-Pad: ";
    // The 4 is the closing blank line with the line end before it, so start, padding and end add
    // up to 16,384 bytes.
    return start + std::string(16384 - start.size() - 4, 'p') + "\r\n\r\n";
  }();
  struct Row {
    const char* name;
    std::string request;
    bool usable;
  };
  // The rows are built before any listener exists, hence port 1 in callback_request. In the rows
  // on the request line's length, 13 is "GET " (4) plus " HTTP/1.1" (9), which leaves 4083 bytes
  // of target for a line of 4096.
  const Row rows[] = {
      {"other path", "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n", false},
      {"wrong state", "GET /kelvra/callback?state=x&handoff_code=" + code + " HTTP/1.1\r\n\r\n", false},
      {"Content-Length 0", callback_request(callback_target(), 1, "Content-Length: 0\r\n"), true},
      {"content-length 0", callback_request(callback_target(), 1, "content-LENGTH:0 \r\n"), true},
      {"Content-Length 5", callback_request(callback_target(), 1, "Content-Length: 5\r\n"), false},
      {"blank before the colon", callback_request(callback_target(), 1, "Content-Length : 5\r\n"), true},
      {"Transfer-Encoding", callback_request(callback_target(), 1, "Transfer-Encoding: identity\r\n"), false},
      {"header not UTF-8", callback_request(callback_target(), 1, "X-A: \xff\r\n"), false},
      {"head of 16,384 bytes", head_16384, true},
      {"head of 16,385 bytes", head_16384.substr(0, 20) + "p" + head_16384.substr(20), false},
      {"request line of 4,096 bytes", "GET " + callback_target(4096 - 13) + " HTTP/1.1\r\n\r\n", true},
      {"request line of 4,097 bytes", "GET " + callback_target(4097 - 13) + " HTTP/1.1\r\n\r\n", false},
      {"bytes after the head", callback_request(callback_target(), 1) + "x", false},
      {"second request at once", callback_request(callback_target(), 1) + callback_request(callback_target(), 1), false},
      {"closed early", "GET /kelvra/callback", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    replies.clear();
    const std::string outcome = serve([&](std::uint16_t port) {
      if (std::string_view(row.name) == "closed early") {
        RawHttpClient client(port);
        client.send(row.request);
        client.close();
      } else {
        probe(port, row.request);
      }
      // An unusable request must not end the wait, so a good callback follows it and has to be the
      // one returned. A usable row ends the wait by itself.
      if (!row.usable) valid(port);
    });
    EXPECT_EQ(outcome, "callback:" + code);
    if (row.usable) {
      EXPECT_EQ(replies, std::vector<std::string>{page_reply});
    } else if (std::string_view(row.name) == "closed early") {
      // This client closes without reading, so it records nothing, and only the valid callback's
      // page is in the list.
      EXPECT_EQ(replies, std::vector<std::string>{page_reply});
    } else {
      EXPECT_EQ(replies, (std::vector<std::string>{bad_request, page_reply}));
    }
  }
}

TEST_F(CallbackServerTest, SilentClientGetsThe400AfterTheReadLimit) {
  // Far below the 20 seconds of the whole wait, so the silent client runs into the read limit
  // while there is still time for the valid callback.
  limits.read = 200ms;
  const std::string outcome = serve([&](std::uint16_t port) {
    RawHttpClient silent(port);
    record(silent.read_all());
    valid(port);
  });
  EXPECT_EQ(outcome, "callback:" + code);
  EXPECT_EQ(replies, (std::vector<std::string>{bad_request, page_reply}));
}

TEST_F(CallbackServerTest, NinthConnectionWaitsForAFreeHandler) {
  const std::string half = "GET /kelvra/callback?state=";
  // Kept outside the script, which returns as soon as everything is sent. Were the clients
  // destroyed with it, their connections would close and free the handlers the ninth is waiting
  // for.
  std::vector<std::unique_ptr<RawHttpClient>> stalled;
  // With eight handlers busy, a complete ninth callback is never read.
  const std::string outcome = serve(
      [&](std::uint16_t port) {
        for (int i = 0; i < 8; ++i) {
          stalled.push_back(std::make_unique<RawHttpClient>(port));
          stalled.back()->send(half);
        }
        stalled.push_back(std::make_unique<RawHttpClient>(port));
        stalled.back()->send(callback_request(callback_target(), port));
      },
      1500ms);
  // The ninth request is complete and valid, so a timeout here shows that it was not taken while
  // the eight were still unfinished.
  EXPECT_EQ(outcome, "登录超时，请返回 App 重新开始 Google 登录");
  // The eight handlers were cancelled: their connections closed unanswered.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(stalled[i]->read_all(), "");
}

TEST_F(CallbackServerTest, NinthConnectionIsReadWhenAHandlerEnds) {
  const std::string outcome = serve([&](std::uint16_t port) {
    std::vector<std::unique_ptr<RawHttpClient>> stalled;
    for (int i = 0; i < 8; ++i) {
      stalled.push_back(std::make_unique<RawHttpClient>(port));
      stalled.back()->send("GET /kelvra/callback?state=");
    }
    RawHttpClient ninth(port);
    ninth.send(callback_request(callback_target(), port));
    // Finishing one of the eight with a bad request frees its handler.
    stalled[0]->send(" HTTP/1.1\r\n\r\n");
    record(stalled[0]->read_all());
    record(ninth.read_all());
  });
  EXPECT_EQ(outcome, "callback:" + code);
  EXPECT_EQ(replies, (std::vector<std::string>{bad_request, page_reply}));
}

TEST_F(CallbackServerTest, OfTwoUsableCallbacksOneWinsAndTheOtherIsClosedUnanswered) {
  const std::string outcome = serve([&](std::uint16_t port) {
    RawHttpClient first(port);
    RawHttpClient second(port);
    first.send(callback_request(callback_target(), port));
    second.send(callback_request(callback_target(), port));
    record(first.read_all());
    record(second.read_all());
  });
  EXPECT_EQ(outcome, "callback:" + code);
  // Either connection may win. Sorting puts the empty reply of the loser first, whichever it was.
  std::sort(replies.begin(), replies.end());
  EXPECT_EQ(replies, (std::vector<std::string>{"", page_reply}));
}

TEST_F(CallbackServerTest, PassedDeadlineWinsOverAWaitingCallback) {
  // Held outside the coroutine so that the connection stays open for the whole wait.
  std::unique_ptr<RawHttpClient> waiting;
  auto outcome = kelvra::testing::run_coroutine([&]() -> awaitable<std::string> {
    auto listener = co_await open_callback_listener();
    waiting = std::make_unique<RawHttpClient>(listener->port);
    waiting->send(callback_request(callback_target(), listener->port));
    // No time at all is allowed, though a complete request has already been sent. Passing true for
    // binding selects the linking flow's timeout text, which is the one expected below.
    auto callback = co_await wait_for_login_callback(0s, *listener, state, listener->port, true, limits);
    co_return callback ? "callback" : error_of(callback).user_text;
  }());
  EXPECT_EQ(outcome, "绑定超时，请返回 App 重试");
}

// An IPv4 address of this machine outside 127.0.0.0/8, if it has one.
std::optional<in_addr> other_local_address() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::optional<in_addr> found;
  for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    // An interface may have no address at all, so the pointer is tested before its family is read.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
    if ((ntohl(address.s_addr) >> 24) != 127) found = address;
  }
  ::freeifaddrs(list);
  return found;
}

TEST_F(CallbackServerTest, ConnectionFromAnotherAddressOfThisMachineIsClosedUnanswered) {
  const auto source = other_local_address();
  if (!source) GTEST_SKIP() << "this machine has no IPv4 address outside loopback";
  const std::string outcome = serve([&](std::uint16_t port) {
    // Bound to the machine's own address, it still reaches 127.0.0.1.
    RawHttpClient outside(port, *source);
    outside.send(callback_request(callback_target(), port));
    record(outside.read_all());
    // The refused connection must not end the wait; the valid callback from loopback is still
    // taken.
    valid(port);
  });
  EXPECT_EQ(outcome, "callback:" + code);
  EXPECT_EQ(replies, (std::vector<std::string>{"", page_reply}));
}

// What a client running as the user nobody reads after sending `request`:
// a child process drops root, connects and passes on whatever it receives.
std::string exchange_as_nobody(std::uint16_t port, const std::string& request) {
  int ends[2];
  KELVRA_CHECK(::pipe2(ends, O_CLOEXEC) == 0, "pipe");
  const pid_t child = ::fork();
  KELVRA_CHECK(child >= 0, "fork");
  if (child == 0) {
    // Only calls that are safe after fork in a threaded process.
    constexpr uid_t nobody = 65534;
    // The groups go first, then the group id, then the user id: once the user id is given up, the
    // process may no longer change the others.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0) {
      ::_exit(2);
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // A receive that gets nothing gives up after 30 seconds, so the child cannot hang the test for
    // good.
    const timeval limit{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) ::_exit(4);
    char piece[4096];
    for (ssize_t got; (got = ::recv(fd, piece, sizeof piece, 0)) > 0;) {
      if (::write(ends[1], piece, static_cast<std::size_t>(got)) != got) ::_exit(5);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string received;
  char piece[4096];
  // The read ends when the last write end is closed. The parent has closed its copy above, so that
  // happens when the child exits.
  for (ssize_t got; (got = ::read(ends[0], piece, sizeof piece)) > 0;) received.append(piece, static_cast<std::size_t>(got));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code names the step that failed: 2 changing user, 3 connecting, 4 sending, 5 passing
  // on what was received.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's client failed: " << status;
  return received;
}

TEST_F(CallbackServerTest, CallbackOfAnotherUserIsClosedUnanswered) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  // Another user who read the sign-in address (state included) from the
  // browser's command line calls back first, with a code of its own.
  const std::string attacker_code(43, 'a');
  const std::string outcome = serve([&](std::uint16_t port) {
    // The user's browser is connected already and sends its callback last.
    RawHttpClient browser(port);
    const std::string target = "/kelvra/callback?state=" + state + "&handoff_code=" + attacker_code;
    // Runs to its end before the browser sends anything, so the other user's callback comes first,
    // with the right state. The empty reply is therefore recorded first, and the wait must still
    // return the browser's code.
    record(exchange_as_nobody(port, callback_request(target, port)));
    browser.send(callback_request(callback_target(), port));
    record(browser.read_all());
  });
  EXPECT_EQ(outcome, "callback:" + code);
  EXPECT_EQ(replies, (std::vector<std::string>{"", page_reply}));
}

// Another user opens `count` connections to `port`, each bringing a callback
// with a code of its own, and holds them until the write end of `release`
// is closed; then it checks that none got an answer. Returns once all are
// connected, with the child's pid.
pid_t flood_as_nobody(std::uint16_t port, int count, const std::string& request, const int release[2]) {
  // Two pipes order the two processes: the child reports on `ready` that all its connections are
  // made, and the parent ends the holding phase by closing `release`.
  int ready[2];
  KELVRA_CHECK(::pipe2(ready, O_CLOEXEC) == 0, "pipe");
  const pid_t child = ::fork();
  KELVRA_CHECK(child >= 0, "fork");
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    ::close(release[1]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0) {
      ::_exit(2);
    }
    // No allocation after fork in a threaded process.
    std::array<int, 512> sockets;
    // The array has a fixed size, so a larger `count` stops here with code 7 instead of writing
    // past its end.
    if (count > static_cast<int>(sockets.size())) ::_exit(7);
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      const timeval limit{30, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(port);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
      if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) ::_exit(4);
      sockets[i] = fd;
    }
    if (::write(ready[1], "r", 1) != 1) ::_exit(5);
    char byte;
    // Nothing is ever written to this pipe; the read returns 0 once the parent closes its write
    // end. The child closed its own copy at the start, as otherwise the end would never be seen.
    while (::read(release[0], &byte, 1) > 0) {
    }
    for (int i = 0; i < count; ++i) {
      // A closed connection and a receive that times out both count as unanswered; only a byte
      // that arrives is a failure.
      if (::recv(sockets[i], &byte, 1, 0) > 0) ::_exit(6);  // answered
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  // If the child exits early, its end of the pipe closes and the read returns 0, so the check
  // fails at once instead of waiting.
  KELVRA_CHECK(::read(ready[0], &byte, 1) == 1, "the other user's clients did not connect");
  ::close(ready[0]);
  return child;
}

// Where socket diagnostics are kept from us, each burst of accepted
// connections costs one read of the connection table: a flood of another
// user's connections queued ahead of the browser is refused in a few reads,
// not one per connection, and the browser's callback behind it is taken.
TEST_F(CallbackServerTest, AnotherUsersFloodIsCheckedOneTableReadPerBurst) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run clients as another user";
  constexpr int flood = 300;
  std::size_t lookups = 0, looked_up = 0;
  // Replaces the peer lookup with one that counts calls and sockets and goes through the
  // connection table alone, so the test does not depend on what the machine's socket diagnostics
  // allow.
  limits.peer_users = [&](std::span<const int> sockets) {
    ++lookups;
    looked_up += sockets.size();
    return platform::local_peer_users(sockets, platform::PeerUserLookup::TablesOnly);
  };
  const std::string attacker_target = "/kelvra/callback?state=" + state + "&handoff_code=" + std::string(43, 'a');
  int release[2];
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  pid_t child = -1;
  std::unique_ptr<RawHttpClient> browser;
  const std::string outcome = kelvra::testing::run_coroutine([&]() -> awaitable<std::string> {
    auto listener = co_await open_callback_listener();
    if (!listener) co_return "listener: " + error_of(listener).user_text;
    // All of it queued before the wait starts, the browser last.
    child = flood_as_nobody(listener->port, flood, callback_request(attacker_target, listener->port), release);
    // flood_as_nobody returns only when all 300 are connected, so the browser's connection is
    // number 301 in the queue.
    browser = std::make_unique<RawHttpClient>(listener->port);
    browser->send(callback_request(callback_target(), listener->port));
    auto callback = co_await wait_for_login_callback(20s, *listener, state, listener->port, false, limits);
    if (!callback) co_return error_of(callback).user_text;
    std::string text = page_text;
    co_await send_callback_page(std::move(callback->connection), std::move(text), limits);
    co_return "callback:" + callback->outcome.text;
  }());
  ::close(release[1]);
  ::close(release[0]);
  int status = 0;
  // The release pipe must be closed before this wait, since the child holds its connections until
  // then and would not exit. The pid is still -1 if the listener failed to open, and there is no
  // child to wait for.
  if (child > 0) ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's clients: " << status;
  EXPECT_EQ(outcome, "callback:" + code);
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->read_all(), page_reply);
  // Each connection is looked up exactly once: the 300 of the other user and the browser's.
  EXPECT_EQ(looked_up, flood + 1u);
  // 301 queued connections in bursts of 64: five reads (one more should the
  // last few reach the queue late).
  EXPECT_LE(lookups, 6u);
}

TEST(CallbackRequest, ReaderLimits) {
  using State = CallbackRequestScan::State;
  const std::string line_4096 = "GET /" + std::string(4096 - 14, 'a') + " HTTP/1.1";
  ASSERT_EQ(line_4096.size(), 4096u);
  EXPECT_EQ(scan_callback_request(line_4096 + "\r\n\r\n").state, State::Complete);
  EXPECT_EQ(scan_callback_request("x" + line_4096 + "\r\n\r\n").state, State::Unusable);
  EXPECT_EQ(scan_callback_request("GET / HTTP/1.1\r\nHost: x\r\n").state, State::NeedMore);
  EXPECT_EQ(scan_callback_request(std::string(16385, 'a')).state, State::Unusable);
  // With no line end in sight the scan asks for more, even far beyond 4096 bytes; the 16,384-byte
  // limit on the head is what stops it, one byte later.
  EXPECT_EQ(scan_callback_request(std::string(16384, 'a')).state, State::NeedMore);
  EXPECT_EQ(scan_callback_request("\r\n\r\n").request_line, "");
  EXPECT_EQ(scan_callback_request("GET /\xff HTTP/1.1\r\n\r\n").state, State::Unusable);
  // A header line without a colon does not make the request unusable.
  EXPECT_EQ(scan_callback_request("GET / HTTP/1.1\r\nno colon here\r\n\r\n").state, State::Complete);
}

}  // namespace
}  // namespace kelvra::app::account
