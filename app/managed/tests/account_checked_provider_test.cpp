#include "app/managed/account_checked_provider.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/managed/account_session_access.h"
#include "app/managed/managed_texts.h"
#include "app/managed/session_account_refresh.h"
#include "app/managed/start_account_context.h"
#include "app/managed/tests/managed_fixture.h"
#include "app/session/tests/session_fakes.h"
#include "testing/fake_provider/fake_provider.h"
#include "testing/result_assertions.h"

namespace kelvra::app::managed {
namespace {

using providers::ProviderError;
using providers::ProviderKind;

class PreSessionCheckTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1")});
  }

  std::unique_ptr<providers::TranslationProvider> checked(
      std::shared_ptr<const StartAccountContext> admission, ProviderKind kind = ProviderKind::DoubaoAst,
      bool personal = false, bool key_present = false) {
    auto provider = session_access_context(*service, fake.provider(), personal, kind, key_present, std::move(admission));
    EXPECT_TRUE(provider.ok());
    return provider ? std::move(*provider) : nullptr;
  }
  static Result<providers::SessionReady, ProviderError> connect_on(boost::asio::io_context& io,
                                                                   providers::TranslationProvider& provider) {
    auto [sender, receiver] = make_channel<providers::ProviderEvent>(16);
    auto future = boost::asio::co_spawn(
        io, as_optional(provider.connect({"en", "zh", false, ProviderKind::DoubaoAst}, std::move(sender))),
        boost::asio::use_future);
    io.run();
    io.restart();
    return std::move(*future.get());
  }
  Result<providers::SessionReady, ProviderError> connect(providers::TranslationProvider& provider) {
    boost::asio::io_context io;
    return connect_on(io, provider);
  }
  std::shared_ptr<const StartAccountContext> admission() {
    auto made = begin_start_admission(*service);
    EXPECT_TRUE(made.ok());
    return made ? *made : nullptr;
  }
  std::size_t profile_requests() const { return server.requests_for("/v1/me").size(); }

  kelvra::testing::FakeProvider fake;
  log::Capture log;
};

TEST_F(PreSessionCheckTest, PassesToTheInnerConnectWhenFundsCoverTheReserve) {
  auto provider = checked(nullptr);
  auto ready = connect(*provider);
  ASSERT_TRUE(ready.ok()) << ready.error().debug();
  EXPECT_EQ(fake.sessions(), 1u);
  EXPECT_EQ(profile_requests(), 1u);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_START phase=account elapsed_ms=").size(), 1u);
}

TEST_F(PreSessionCheckTest, RefusalsBeforeTheInnerConnect) {
  auto poor = nlohmann::json::parse(kelvra::testing::profile_body("u1"));
  poor["wallet"]["balance_micro"] = 99'999;  // one reserve minute costs 100,000
  struct Case {
    const char* name;
    std::string profile;
    ProviderKind kind;
    bool personal;
    bool key;
    const char* text;
  };
  const Case cases[] = {
      {"balance", poor.dump(), ProviderKind::DoubaoAst, false, false, texts::balance_insufficient},
      {"gemini with a key", kelvra::testing::profile_body("u1"), ProviderKind::GeminiLiveTranslate, true, true,
       texts::price_unavailable},
      {"personal without key", kelvra::testing::profile_body("u1"), ProviderKind::QwenLiveTranslate, true, false,
       texts::personal_key_needed},
  };
  for (const auto& row : cases) {
    server.reply("GET", "/v1/me", {200, row.profile});
    auto provider = checked(nullptr, row.kind, row.personal, row.key);
    auto refused = connect(*provider);
    ASSERT_FALSE(refused.ok()) << row.name;
    EXPECT_EQ(refused.error(), ProviderError::protocol(row.text)) << row.name;
  }
  EXPECT_EQ(fake.connects(), 0u);
}

TEST_F(PreSessionCheckTest, AdmissionProfileIsReusedFor29SecondsNotFor30) {
  auto start = admission();
  ASSERT_TRUE(run(run_start_prefetch(start, false, ProviderKind::DoubaoAst)).ok());
  EXPECT_EQ(profile_requests(), 1u);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_START phase=prefetch elapsed_ms=").size(), 1u);
  clock.advance(std::chrono::seconds(29));
  ASSERT_TRUE(connect(*checked(start)).ok());
  EXPECT_EQ(profile_requests(), 1u);
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(connect(*checked(start)).ok());
  EXPECT_EQ(profile_requests(), 2u);
}

TEST_F(PreSessionCheckTest, PrefetchFailureIsTheAnswerOfBothDirections) {
  server.reply("GET", "/v1/me", {500, R"({"code":"INTERNAL","message":"down"})"});
  auto start = admission();
  auto prefetch = run(run_start_prefetch(start, true, ProviderKind::DoubaoAst));
  ASSERT_FALSE(prefetch.ok());
  EXPECT_TRUE(log.matching(log::Stream::Err, "KELVRA_START phase=prefetch").empty());
  server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1")});
  for (int direction = 0; direction < 2; ++direction) {
    auto refused = connect(*checked(start));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text, prefetch.error().user_text);
  }
  EXPECT_EQ(profile_requests(), 1u);
}

TEST_F(PreSessionCheckTest, PrefetchAndTwoDirectionsOnTwoThreadsShareOneFetch) {
  auto start = admission();
  auto speak = checked(start);
  auto listen = checked(start);
  std::thread prefetch([&] { EXPECT_TRUE(run(run_start_prefetch(start, false, ProviderKind::DoubaoAst)).ok()); });
  boost::asio::io_context io;
  auto [speak_events, speak_receiver] = make_channel<providers::ProviderEvent>(16);
  auto [listen_events, listen_receiver] = make_channel<providers::ProviderEvent>(16);
  auto first = boost::asio::co_spawn(
      io, as_optional(speak->connect({"en", "zh", false, ProviderKind::DoubaoAst}, speak_events)),
      boost::asio::use_future);
  auto second = boost::asio::co_spawn(
      io, as_optional(listen->connect({"zh", "en", false, ProviderKind::DoubaoAst}, listen_events)),
      boost::asio::use_future);
  io.run();
  prefetch.join();
  EXPECT_TRUE(first.get()->ok());
  EXPECT_TRUE(second.get()->ok());
  EXPECT_EQ(profile_requests(), 1u);
}

TEST_F(PreSessionCheckTest, CloseBeforeTheProfileArrives) {
  std::unique_ptr<providers::TranslationProvider> provider;
  server.route("GET", "/v1/me", {.reply = [&](const kelvra::testing::RecordedHttpRequest&) {
                 provider->close();
                 return HttpTestReply{200, kelvra::testing::profile_body("u1")};
               }});
  provider = checked(nullptr);
  auto stopped = connect(*provider);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().text, texts::translation_stopped);
  EXPECT_EQ(fake.connects(), 0u);
}

TEST_F(PreSessionCheckTest, SignInBetweenClickAndConnect) {
  auto start = admission();
  auto provider = checked(start);
  sign_in(*service, "u1");
  EXPECT_EQ(error_of(connect(*provider)).text, account::texts::account_switched);

  sign_out(*service);
  EXPECT_EQ(error_of(session_access_context(*service, fake.provider(), false, ProviderKind::DoubaoAst, false, nullptr))
                .user_text,
            account::texts::sign_in_first);
  service->with_state([](AccountState& state) { state.sign_out_incomplete = true; });
  sign_in(*service);
  service->with_state([](AccountState& state) { state.sign_out_incomplete = true; });
  EXPECT_EQ(error_of(begin_start_admission(*service)).user_text, texts::account_state_changed);
}

TEST_F(PreSessionCheckTest, StartClickForgetsTheManagedRun) {
  providers::ProviderOptions options;
  options.relay = providers::ManagedRelay{"", "", std::nullopt, "meeting"};
  AccountSessionAccess access(*service);
  auto first = access.managed_translation_config(ProviderKind::DoubaoAst, {}, options, store::NodePreference::Auto);
  auto second = access.managed_translation_config(ProviderKind::DoubaoAst, {}, options, store::NodePreference::Auto);
  auto run_of = [](auto& provider) { return dynamic_cast<ManagedRelayProvider&>(*provider).run().run_id; };
  EXPECT_EQ(run_of(*first), run_of(*second));
  admission();
  auto third = access.managed_translation_config(ProviderKind::DoubaoAst, {}, options, store::NodePreference::Auto);
  EXPECT_NE(run_of(*third), run_of(*first));
  EXPECT_EQ(*access.managed_relay_url("qwen"),
            "wss://localhost:" + std::to_string(server.port()) + "/v1/proxy/qwen/realtime");
}

class SessionRefreshTest : public PreSessionCheckTest {
 protected:
  std::array<std::shared_ptr<audio::GenerationCounter>, 2> counters{std::make_shared<audio::GenerationCounter>(1),
                                                                    std::make_shared<audio::GenerationCounter>(1)};
  std::shared_ptr<app::testing::FakeSessionReports> reports =
      std::make_shared<app::testing::FakeSessionReports>(counters);

  void run_refresh(session::DirectionStop stop) {
    kelvra::testing::run_coroutine(
        session_account_refresh_task(*service, counters[0], 1, stop, reports, std::chrono::milliseconds(20)));
  }
};

TEST_F(SessionRefreshTest, StopEndsTheTaskWithoutAFetch) {
  session::DirectionStop stop;
  stop.request_stop();
  run_refresh(stop);
  EXPECT_EQ(profile_requests(), 0u);
  EXPECT_TRUE(reports->reports().empty());
}

TEST_F(SessionRefreshTest, FailureStopsTheDirectionAndReports) {
  std::atomic<int> fetches = 0;
  server.route("GET", "/v1/me", {.reply = [&](const kelvra::testing::RecordedHttpRequest&) {
                 if (++fetches < 3) return HttpTestReply{200, kelvra::testing::profile_body("u1")};
                 return HttpTestReply{503, R"({"code":"DOWN","message":"down"})"};
               }});
  session::DirectionStop stop;
  run_refresh(stop);
  EXPECT_EQ(fetches, 3);
  EXPECT_TRUE(stop.stop_requested());
  auto failures = reports->of(app::testing::Report::Kind::AccessFailure);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].text, access_check_failed);
  EXPECT_TRUE(failures[0].current);
}

TEST_F(SessionRefreshTest, RestartedDirectionEndsTheTaskSilently) {
  server.route("GET", "/v1/me", {.reply = [&](const kelvra::testing::RecordedHttpRequest&) {
                 counters[0]->store(2);
                 return HttpTestReply{503, R"({"code":"DOWN","message":"down"})"};
               }});
  session::DirectionStop stop;
  run_refresh(stop);
  // The failed fetch still stops the old direction; the window is not told
  // as the stamp is stale.
  EXPECT_TRUE(stop.stop_requested());
  ASSERT_EQ(reports->reports().size(), 1u);
  EXPECT_FALSE(reports->reports()[0].current);
}

}  // namespace
}  // namespace kelvra::app::managed
