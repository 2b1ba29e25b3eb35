/*
 * Runs route probes against two test servers and checks what each leaves in the account state's
 * node_in_use. A probe fetches the node list from the main server, probes the nodes and, on
 * success, records the chosen node with its user and mode. An empty list clears that record, while
 * a timeout keeps it. The clock is moved by hand, so a test decides when cached answers run out.
 */
#include "app/managed/route_probe.h"

#include <gtest/gtest.h>

#include "app/managed/managed_texts.h"
#include "app/managed/node_discovery.h"
#include "app/managed/tests/managed_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::managed {
namespace {

class RouteProbeTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    serve_probes();
  }
  // Returns a copy taken inside with_state, so the checks don't read the live state outside it.
  std::optional<account::NodeInUse> node_in_use() {
    return service->with_state([](AccountState& state) { return state.nodes.node_in_use; });
  }
  Status probe(std::chrono::milliseconds limit = route_probe_limit) {
    return run(probe_route_with_timeout(*service, providers::ProviderKind::DoubaoAst, "meeting", limit));
  }

};

TEST_F(RouteProbeTest, IgnoresTheSingaporePreferenceAndRecordsTheNode) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes(60, "cn-shanghai-1")});
  // A start with the Singapore preference probed sg-1 only.
  auto pinned = make_run(*service, store::NodePreference::Singapore);
  ASSERT_TRUE(run(discover_translation_node(*service, *pinned)).ok());
  ASSERT_EQ(shanghai.requests_for("/v1/node-probe").size(), 0u);

  auto status = probe();
  ASSERT_TRUE(status.ok()) << status.error().user_text;
  // The count rises from 0 to 2, so the probe did reach the node that the pinned start had left
  // out.
  EXPECT_EQ(shanghai.requests_for("/v1/node-probe").size(), 2u);
  auto in_use = node_in_use();
  ASSERT_TRUE(in_use.has_value());
  EXPECT_EQ(in_use->node.node_id, "cn-shanghai-1");
  EXPECT_EQ(in_use->user_id, "u1");
  EXPECT_EQ(in_use->mode, "meeting");

  // Within the caches' lives the next probe sends nothing and still records.
  service->with_state([](AccountState& state) { state.nodes.node_in_use.reset(); });
  // Both servers are counted, since the list comes from one and Shanghai's probes go to the other.
  const auto requests = server.requests().size() + shanghai.requests().size();
  ASSERT_TRUE(probe().ok());
  EXPECT_EQ(server.requests().size() + shanghai.requests().size(), requests);
  EXPECT_TRUE(node_in_use().has_value());
}

TEST_F(RouteProbeTest, FailureEmptiesTheNodeInUse) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes()});
  ASSERT_TRUE(probe().ok());
  ASSERT_TRUE(node_in_use().has_value());
  // Within the caches' lives the next probe would send nothing and miss the empty list; 61 seconds
  // takes it past them.
  clock.advance(std::chrono::seconds(61));
  server.reply("GET", "/v1/service-nodes", {200, nodes_body({})});
  auto status = probe();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().user_text, texts::nodes_unreachable);
  EXPECT_FALSE(node_in_use().has_value());
}

TEST_F(RouteProbeTest, DeadlineAbandonsTheProbeAndKeepsTheNodeInUse) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes()});
  ASSERT_TRUE(probe().ok());
  clock.advance(std::chrono::seconds(61));
  server.route("GET", "/v1/service-nodes", {.reply = {}, .drop_first = 0, .stall = true});
  // The list request stalls, so the 200 ms limit is what ends this probe.
  auto status = probe(std::chrono::milliseconds(200));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().user_text, texts::route_probe_timed_out);
  EXPECT_TRUE(node_in_use().has_value());
  // The abandoned discovery let go of the process-wide lock.
  auto lock = service->with_state([](AccountState& state) { return state.node_lock; });
  // try_acquire does not wait, so a lock still held fails the check instead of hanging the test.
  EXPECT_TRUE(lock.try_acquire().holds());
}

TEST_F(RouteProbeTest, SignedOutOrSwitchedAccount) {
  sign_out(*service);
  EXPECT_EQ(error_of(probe()).user_text, account::texts::sign_in_first);

  sign_in(*service);
  // Signs in u2 while the list request is being answered, so the switch falls between the probe's
  // start and its result.
  server.route("GET", "/v1/service-nodes", {.reply = [&](const kelvra::testing::RecordedHttpRequest&) {
                 sign_in(*service, "u2");
                 return HttpTestReply{200, both_nodes()};
               }});
  auto status = probe();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().user_text, account::texts::account_switched);
  EXPECT_FALSE(node_in_use().has_value());
}

}  // namespace
}  // namespace kelvra::app::managed
