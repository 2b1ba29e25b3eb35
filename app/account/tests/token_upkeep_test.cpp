/*
 * Drives ensure_access_token, adopt_sign_in_tokens and sign_out against a test HTTP server, a
 * clock moved by hand and a real token file. The refresh route numbers its answers, so a returned
 * token tells which refresh made it: "a1" twice means one refresh, "a2" a second. Tests seed the
 * file with store_token, call through ensure and compare the text, the recorded refresh requests
 * and the file. Failures come from dropped requests, a secret store that can be switched to fail,
 * or a folder in the file's place.
 */
#include "app/account/token_upkeep.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "app/account/account_queries.h"
#include "app/account/sign_out.h"
#include "app/account/tests/account_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {
namespace {

// "a3", "r3": through fmt, since GCC 12 warns (-Wrestrict, falsely) about a
// literal put in front of a temporary string.
std::string numbered(std::string_view prefix, std::uint64_t n) { return fmt::format("{}{}", prefix, n); }

using kelvra::testing::HttpRoute;
using kelvra::testing::HttpTestReply;
using kelvra::testing::RecordedHttpRequest;

// Each refresh hands out "a<n>" and "r<n>" with the lifetime set by the test.
class UpkeepTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    server.route("POST", "/v1/auth/refresh", refresh_route(0));
    server.reply("POST", "/v1/auth/logout", {200, "{}"});
  }
  // The first `drop_first` requests are recorded but do not reach the handler: with 2, the third
  // request is the first to raise `refreshes` and gets "a1" and "r1". The lifetime is read when a
  // request arrives, so a test may change it after the route is set.
  HttpRoute refresh_route(std::size_t drop_first) {
    return HttpRoute{[this](const RecordedHttpRequest&) {
                       const int n = ++refreshes;
                       return HttpTestReply(200, kelvra::testing::token_response_body(
                                                     numbered("a", n), numbered("r", n), lifetime_seconds));
                     },
                     drop_first};
  }
  // Folds token and failure text into one string, so a single comparison checks either outcome.
  std::string ensure(const AccountService& service) {
    auto token = run(ensure_access_token(service));
    return token ? *token : error_of(token).user_text;
  }
  std::size_t posts() { return server.requests_for("/v1/auth/refresh").size(); }
  // A service whose secrets go through `store`.
  AccountService service_over(const platform::SecretStore& store) {
    return value_of(create_account_service(AccountContext{environment, store, clock, timings}));
  }

  std::atomic<int> refreshes{0};
  std::atomic<std::uint64_t> lifetime_seconds{3600};
};

TEST_F(UpkeepTest, NoStoredSessionAsksForSignIn) {
  AccountService service = make_service();
  EXPECT_EQ(ensure(service), "请先登录 Kelvra");
  EXPECT_EQ(posts(), 0u);
}

// The first coroutine holds refresh_lock during its request and the other nine queue; they then
// find "a1" at the second cache check. One thread runs `io`, so the vector needs no lock.
TEST_F(UpkeepTest, TenCallersShareOneRefresh) {
  AccountService service = make_service();
  store_token(service, "r0");
  std::vector<std::string> tokens;
  boost::asio::io_context io;
  for (int i = 0; i < 10; ++i) {
    boost::asio::co_spawn(io, [&]() -> boost::asio::awaitable<void> {
      auto token = co_await ensure_access_token(service);
      tokens.push_back(token ? *token : error_of(token).user_text);
    }, boost::asio::detached);
  }
  io.run();
  EXPECT_EQ(tokens, std::vector<std::string>(10, "a1"));
  ASSERT_EQ(posts(), 1u);
  EXPECT_EQ(server.requests_for("/v1/auth/refresh")[0].body, R"({"refresh_token":"r0"})");
  EXPECT_FALSE(server.requests_for("/v1/auth/refresh")[0].header("Authorization"));
  EXPECT_EQ(stored_token(service), "r1");
}

// Usable life is the lifetime less a 30 s margin, not below zero: 0, 29 and 30 leave 0 s, 31
// leaves 1 s. Requests add up over the rounds, so counts are taken relative to `before`.
TEST_F(UpkeepTest, LifetimesShorterThanTheMarginAreStaleAtOnce) {
  for (std::uint64_t lifetime : {0, 29, 30, 31}) {
    SCOPED_TRACE(lifetime);
    lifetime_seconds = lifetime;
    AccountService service = make_service();
    store_token(service, numbered("r", refreshes.load()));
    const std::size_t before = posts();
    const std::string first = ensure(service);
    // Even a token that is stale on arrival goes to the caller whose refresh fetched it; the next
    // call fetches another.
    EXPECT_EQ(first, numbered("a", refreshes.load()));
    const std::string second = ensure(service);
    if (lifetime <= 30) {
      EXPECT_EQ(posts(), before + 2);
    } else {
      EXPECT_EQ(posts(), before + 1);
      EXPECT_EQ(second, first);
      // Uses up the 1 s of usable life: the expiry instant itself already counts as stale.
      clock.advance(1s);
      const std::string third = ensure(service);
      EXPECT_EQ(third, numbered("a", refreshes.load()));
      EXPECT_EQ(posts(), before + 2);
    }
  }
}

TEST_F(UpkeepTest, KeyIsKeptUntilARefreshSucceeds) {
  server.route("POST", "/v1/auth/refresh", refresh_route(2));
  lifetime_seconds = 0;
  AccountService service = make_service();
  store_token(service, "r0");
  EXPECT_EQ(ensure(service), "Kelvra 服务端不可达");
  EXPECT_EQ(ensure(service), "a1");
  EXPECT_EQ(ensure(service), "a2");
  const auto requests = server.requests_for("/v1/auth/refresh");
  // Four requests for three calls: the first call sends two, both dropped, before it gives up, and
  // the other two send one each. Requests 0 to 2 belong to one unfinished refresh and share a key;
  // request 3 follows a success and gets a new one.
  ASSERT_EQ(requests.size(), 4u);
  const auto key = requests[0].header("Idempotency-Key");
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->size(), 36u);
  EXPECT_EQ(requests[1].header("Idempotency-Key"), key);
  EXPECT_EQ(requests[2].header("Idempotency-Key"), key);
  EXPECT_NE(requests[3].header("Idempotency-Key"), key);
}

TEST_F(UpkeepTest, TokenFileChangedByAnotherInstanceStopsTheRefresh) {
  AccountService service = make_service();
  store_token(service, "r0");
  // Sets up the conflict: "r0" is in memory when the file turns to "theirs". Without this load,
  // ensure would read "theirs" and refresh with it.
  ASSERT_TRUE(load_stored_session(service));
  store_token(service, "theirs");
  EXPECT_EQ(ensure(service), "账户状态不可用");
  EXPECT_EQ(posts(), 0u);
  // Remembered for 30 s by every token-file operation, the file untouched.
  EXPECT_EQ(error_of(clear_stored_session(service)).user_text, "账户状态不可用");
  EXPECT_TRUE(std::filesystem::exists(token_path(service)));
  clock.advance(31s);
  EXPECT_TRUE(clear_stored_session(service));
  EXPECT_FALSE(std::filesystem::exists(token_path(service)));
}

// The user's secret store, except that protecting fails while `broken` is
// set: a token write that fails after its read succeeded.
class BreakableSecretStore final : public platform::SecretStore {
 public:
  explicit BreakableSecretStore(const platform::SecretStore& store) : store_(store) {}
  Result<std::string> protect(std::string_view plain) const override {
    if (broken) return fail(ErrorKind::Io, "protect: broken for the test");
    return store_.protect(plain);
  }
  Result<std::string> unprotect(std::string_view blob) const override { return store_.unprotect(blob); }

  std::atomic<bool> broken{false};

 private:
  // A reference, so the wrapped store must outlive this one.
  const platform::SecretStore& store_;
};

// The refresh itself succeeds and leaves "a1" and "r1" in memory; the call fails because the file
// write does. The later success comes from repeating the write, not the refresh, so the count
// stays at 1.
TEST_F(UpkeepTest, FailedWriteIsRememberedAndRetriedAfterThirtySeconds) {
  BreakableSecretStore breakable(secrets);
  const AccountService service = service_over(breakable);
  store_token(service, "r0");
  breakable.broken = true;
  const std::string failure = ensure(service);
  EXPECT_NE(failure, "a1");
  EXPECT_EQ(posts(), 1u);
  EXPECT_FALSE(cached_access_token(service).has_value());
  EXPECT_EQ(ensure(service), failure);
  breakable.broken = false;
  // The store works again, but at 29 s the remembered failure still answers; 2 s more makes 31 and
  // lets the write be retried.
  clock.advance(29s);
  EXPECT_EQ(ensure(service), failure);
  clock.advance(2s);
  EXPECT_EQ(ensure(service), "a1");
  EXPECT_EQ(posts(), 1u);
  EXPECT_EQ(stored_token(service), "r1");
}

// The keyring that seals the token file does not answer: a new sign-in is
// refused while that is not known, and once it is, the session lives in
// memory for the run. Its refresh neither compares nor writes the file,
// and its sign-out removes the saved sign-in too.
TEST_F(UpkeepTest, ASignInWhileTheKeyringDoesNotAnswerLastsThisRun) {
  BreakableSecretStore breakable(secrets);
  const AccountService service = service_over(breakable);
  store_token(service, "r-saved");
  const auto saved = [&] {
    std::ifstream file(token_path(service), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const std::string before = saved();
  breakable.broken = true;
  TokenResponse refused{"a-refused", "r-refused", 3600};
  // Without the keyring flag the failed write is the sign-in's answer. The refused pair is in
  // memory by then, and the next adoption overwrites it.
  EXPECT_FALSE(run(adopt_sign_in_tokens(service, std::move(refused))));

  service.set_keyring_unanswered(true);
  TokenResponse kept{"a-kept", "r-kept", 3600};
  EXPECT_TRUE(run(adopt_sign_in_tokens(service, std::move(kept))));
  EXPECT_EQ(ensure(service), "a-kept");
  // Past the kept token's 3600 s lifetime, so the next call has to refresh with "r-kept" from
  // memory.
  clock.advance(3601s);
  EXPECT_EQ(ensure(service), "a1");
  ASSERT_EQ(posts(), 1u);
  EXPECT_EQ(server.requests_for("/v1/auth/refresh")[0].body, R"({"refresh_token":"r-kept"})");
  EXPECT_EQ(ensure(service), "a1");
  EXPECT_EQ(saved(), before);
  EXPECT_TRUE(run(sign_out(service)));
  EXPECT_FALSE(std::filesystem::exists(token_path(service)));
}

TEST_F(UpkeepTest, HalfDoneSignOutWithholdsTheToken) {
  AccountService service = make_service();
  store_token(service, "r0");
  EXPECT_EQ(ensure(service), "a1");
  std::filesystem::remove(token_path(service));
  // unlink refuses a folder, so delete_token_file fails with something other than ENOENT and the
  // sign-out stays half done.
  std::filesystem::create_directories(token_path(service) / "inside");
  EXPECT_EQ(error_of(run(sign_out(service))).user_text, "无法清除安全存储中的登录状态，请重试退出登录");
  EXPECT_FALSE(cached_access_token(service).has_value());
  EXPECT_EQ(ensure(service), "无法清除安全存储中的登录状态，请重试退出登录");
  EXPECT_EQ(posts(), 1u);
}

// Both coroutines queue while the test holds the lock, the sign-in first. The waiter has missed
// the cache once by then; its second look finds "signed-in", so no request goes out. Served the
// other way round, it would find no stored session and fail.
TEST_F(UpkeepTest, WaiterTakesTheTokensOfASignInAdoptedMeanwhile) {
  AccountService service = make_service();
  auto held = service.refresh_lock().try_acquire();
  ASSERT_TRUE(held.holds());
  boost::asio::io_context io;
  Status adopted;
  std::string waiter;
  boost::asio::co_spawn(io, [&]() -> boost::asio::awaitable<void> {
    // A named argument: GCC 12 can destroy a temporary one twice.
    TokenResponse tokens{"signed-in", "r-new", 3600};
    adopted = co_await adopt_sign_in_tokens(service, std::move(tokens));
  }, boost::asio::detached);
  boost::asio::co_spawn(io, [&]() -> boost::asio::awaitable<void> {
    auto token = co_await ensure_access_token(service);
    waiter = token ? *token : error_of(token).user_text;
  }, boost::asio::detached);
  io.poll();  // both wait for the lock now
  // Assigning an empty permit gives up the held one and lets the queue move.
  held = AsyncLock::Permit();
  io.run();
  EXPECT_TRUE(adopted);
  EXPECT_EQ(waiter, "signed-in");
  EXPECT_EQ(posts(), 0u);
  EXPECT_EQ(stored_token(service), "r-new");
  EXPECT_EQ(service.with_state([](AccountState& state) { return state.session_generation; }), 1u);
}

// Adding this lifetime to the clock would overflow, so expiry_after settles on the largest time
// point. A refresh after the hundred years would show as "a2".
TEST_F(UpkeepTest, LifetimeBeyondTheClockNeverExpires) {
  lifetime_seconds = std::numeric_limits<std::uint64_t>::max();
  AccountService service = make_service();
  store_token(service, "r0");
  EXPECT_EQ(ensure(service), "a1");
  clock.advance(24h * 365 * 100);
  EXPECT_EQ(ensure(service), "a1");
}

}  // namespace
}  // namespace kelvra::app::account
