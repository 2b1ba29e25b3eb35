/*
 * Checks providers that carry live translation through a service node: how they share one run, how
 * a refused connect ends that run for its other users, and what the relay is told about the
 * account. Providers usually come from configure(), which passes a factory returning the fixture's
 * fake; the last test leaves the factory out and lets the built-in provider call the test node. A
 * use is counted when a provider is configured, not when it connects, so close() or a failed
 * connect has to give exactly one back. The tests follow this through run(): its id, its count of
 * live uses and its failure flag.
 */
#include "app/managed/managed_relay_provider.h"

#include <gtest/gtest.h>

#include "app/managed/managed_texts.h"
#include "app/managed/tests/managed_fixture.h"
#include "base/channel.h"
#include "testing/fake_provider/fake_provider.h"
#include "testing/result_assertions.h"

namespace kelvra::app::managed {
namespace {

using providers::ProviderError;
using providers::ProviderKind;

// A personal key is present in these tests so that the last one can show it stays out of the relay
// request.
providers::EnvProviderKeys personal_keys() {
  providers::EnvProviderKeys keys;
  keys.doubao = "personal-key";
  return keys;
}

kelvra::testing::FakeConnect failing_connect(ProviderError error) {
  kelvra::testing::FakeConnect connect;
  connect.failure = std::move(error);
  return connect;
}

kelvra::testing::FakeConnect held_connect() {
  kelvra::testing::FakeConnect connect;
  connect.hold = true;
  return connect;
}

class ManagedRelayTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    serve_probes();
    // Both nodes are local and answer about equally fast, so the preferred node decides: the relay
    // is expected at the Shanghai server.
    server.reply("GET", "/v1/service-nodes", {200, both_nodes(60, "cn-shanghai-1")});
    // Address, token and run id are blanks that connect() fills in from the chosen node, the
    // account and the run. The mode passes through unchanged.
    options.relay = providers::ManagedRelay{"wss://placeholder.invalid", "", std::nullopt, "meeting"};
  }

  // A provider of the current start's run whose real provider is the fake.
  std::unique_ptr<ManagedRelayProvider> configure(ProviderKind kind = ProviderKind::DoubaoAst) {
    // The factory stores the options it receives, which is how a test sees the relay values after
    // they were filled in.
    auto provider = managed_translation_config(
        *service, kind, keys, options, store::NodePreference::Auto,
        [this](ProviderKind, const providers::EnvProviderKeys&, const providers::ProviderOptions& given) {
          built.push_back(given);
          return fake.provider();
        });
    EXPECT_TRUE(provider.ok());
    return provider ? std::move(*provider) : nullptr;
  }

  Result<providers::SessionReady, ProviderError> connect(ManagedRelayProvider& provider) {
    // The receiving end goes away when this helper returns, so the tests judge a provider by its
    // results and its run, not by events.
    auto [sender, receiver] = make_channel<providers::ProviderEvent>(16);
    auto outcome = run(provider.connect({"en", "zh", false, ProviderKind::DoubaoAst}, std::move(sender)));
    return outcome;
  }

  providers::EnvProviderKeys keys = personal_keys();
  providers::ProviderOptions options;
  std::vector<providers::ProviderOptions> built;
  kelvra::testing::FakeProvider fake;
};

TEST_F(ManagedRelayTest, ConnectsThroughTheNodeRelayWithTheAccountToken) {
  auto provider = configure();
  EXPECT_EQ(error_of(provider->send_audio(providers::make_audio_frame({0, 0}, 16'000))).text,
            texts::translation_not_started);
  auto ready = connect(*provider);
  ASSERT_TRUE(ready.ok()) << ready.error().debug();
  ASSERT_EQ(built.size(), 1u);
  const auto& relay = *built[0].relay;
  EXPECT_EQ(relay.url, "wss://localhost:" + std::to_string(shanghai.port()) + "/v1/proxy/doubao/realtime");
  EXPECT_EQ(relay.access_token, "access-u1");
  EXPECT_EQ(relay.session_run, provider->run().run_id);
  EXPECT_EQ(relay.mode, "meeting");

  // A second connect is refused as a misuse of this provider, not as a failure of the run, so the
  // open connection still takes audio afterwards.
  auto again = connect(*provider);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().text, texts::session_closed_or_started);
  EXPECT_FALSE(provider->run().connection_failed);
  EXPECT_TRUE(provider->send_audio(providers::make_audio_frame({0, 0}, 16'000)).ok());
}

TEST_F(ManagedRelayTest, RunIsSharedUntilItsProvidersCloseOrItFails) {
  auto speak = configure();
  auto listen = configure();
  EXPECT_EQ(speak->run().run_id, listen->run().run_id);
  // Two configured providers already count as two uses although neither has connected.
  EXPECT_EQ(speak->run().live_uses, 2u);
  EXPECT_NE(configure(ProviderKind::QwenLiveTranslate)->run().run_id, speak->run().run_id);

  // Relay provider of another service closed; the shared run stays.
  const std::string shared = speak->run().run_id;
  // Closing twice gives back one use: the count goes from 2 to 1, where a second release would
  // leave listen's run at 0.
  speak->close();
  speak->close();
  EXPECT_EQ(listen->run().live_uses, 1u);
  listen->close();
  EXPECT_EQ(listen->run().live_uses, 0u);
  // With the count at 0 the run is over, and the next start gets a new id.
  EXPECT_NE(configure()->run().run_id, shared);

  // Without relay options the configuration itself fails, so no provider exists that could fail
  // later in connect().
  options.relay.reset();
  auto missing = managed_translation_config(*service, ProviderKind::DoubaoAst, keys, options, store::NodePreference::Auto);
  EXPECT_EQ(error_of(missing).user_text, texts::managed_config_missing);
}

TEST_F(ManagedRelayTest, RefusalStopsTheOtherDirectionAndTheRun) {
  auto speak = configure();
  auto listen = configure();
  ASSERT_TRUE(connect(*listen).ok());
  service->with_state([](AccountState& state) { ASSERT_TRUE(state.nodes.probes.has_value()); });

  // The provider's own wording must reach the user unchanged, since it says what to do about the
  // refusal.
  fake.script_connect(failing_connect(ProviderError::protocol("余额不足，请充值后重试")));
  auto refused = connect(*speak);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text, "余额不足，请充值后重试");
  EXPECT_TRUE(speak->run().connection_failed);
  EXPECT_EQ(speak->run().live_uses, 1u);
  // The failure also drops the cached probe results, so the next discovery has to measure the
  // nodes again.
  service->with_state([](AccountState& state) { EXPECT_FALSE(state.nodes.probes.has_value()); });

  // This direction connected successfully, but the failure flag lives in the shared run and stops
  // its next frame.
  EXPECT_EQ(error_of(listen->send_audio(providers::make_audio_frame({0, 0}, 16'000))).text, texts::run_stopped);
  // Built directly instead of by managed_translation_config, this provider has no use counted yet.
  // Adding it by hand takes the count from 1 to 2, and its refused connect brings it back to 1.
  ++listen->shared_run()->live_uses;
  ManagedRelayProvider late(options, *service, keys, listen->shared_run(),
                            [this](auto, const auto&, const auto&) { return fake.provider(); });
  EXPECT_EQ(error_of(connect(late)).text, texts::run_connection_failed);
  // The next start makes a new run although the failed one has an open provider.
  EXPECT_NE(configure()->run().run_id, listen->run().run_id);
  // The failed connect has already given this provider's use back, so close() must not take
  // listen's.
  speak->close();
  EXPECT_EQ(speak->run().live_uses, 1u);
}

TEST_F(ManagedRelayTest, FailureAfterANewSignInKeepsTheNewProbes) {
  auto provider = configure();
  // Even the same user signing in again makes the provider belong to an old sign-in.
  sign_in(*service, "u1");
  // An empty cache stands for probes of the new sign-in. The old run's failure must leave it
  // alone, unlike a failure within the same sign-in.
  service->with_state([](AccountState& state) { state.nodes.probes = account::NodeProbeCache{}; });
  auto failed = connect(*provider);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().text, account::texts::account_switched);
  service->with_state([](AccountState& state) { EXPECT_TRUE(state.nodes.probes.has_value()); });
  EXPECT_EQ(provider->run().live_uses, 0u);
}

TEST_F(ManagedRelayTest, CloseWhileTheProviderConnects) {
  auto provider = configure();
  fake.script_connect(held_connect());
  std::optional<Result<providers::SessionReady, ProviderError>> outcome;
  // connect() blocks the test's thread, so the close comes from another one. Waiting for the
  // fake's connect first puts the close in the middle of it, and the release comes last so that
  // connect() finds the run already stopped.
  std::thread closer([&] {
    ASSERT_TRUE(fake.wait_for_connects(1));
    provider->close();
    fake.release_connect();
  });
  outcome = connect(*provider);
  // Joined before the first ASSERT, because returning early with a joinable thread would end the
  // process.
  closer.join();
  ASSERT_FALSE(outcome->ok());
  EXPECT_EQ(outcome->error().text, texts::run_stopped);
  EXPECT_EQ(fake.closes(), 2u);  // by close(), and again by the failed connect
  EXPECT_EQ(provider->run().live_uses, 0u);
  EXPECT_TRUE(provider->run().connection_failed);
}

// The real Doubao provider reaches the node's relay: the node records the
// upgrade and refuses it.
TEST_F(ManagedRelayTest, DoubaoUpgradeCarriesTheAccountTokenNotThePersonalKey) {
  auto provider = managed_translation_config(*service, ProviderKind::DoubaoAst, keys, options, store::NodePreference::Auto);
  ASSERT_TRUE(provider.ok());
  auto refused = connect(**provider);
  ASSERT_FALSE(refused.ok());
  std::vector<kelvra::testing::RecordedHttpRequest> upgrades;
  // The node also receives probe requests, so the upgrades are picked out by path. Exactly one
  // means that the refusal was not retried.
  for (const auto& request : shanghai.requests()) {
    if (request.path() == "/v1/proxy/doubao/realtime") upgrades.push_back(request);
  }
  ASSERT_EQ(upgrades.size(), 1u);
  EXPECT_EQ(upgrades[0].header("Authorization"), "Bearer access-u1");
  EXPECT_EQ(upgrades[0].header("X-Kelvra-Session-Run"), (*provider)->run().run_id);
  EXPECT_EQ(upgrades[0].header("X-Kelvra-Mode"), "meeting");
  EXPECT_FALSE(upgrades[0].header("X-Api-Key").has_value());
  EXPECT_TRUE((*provider)->run().connection_failed);
}

}  // namespace
}  // namespace kelvra::app::managed
