/*
 * Checks how a run finds its node: the service's list is fetched, the nodes on it are probed, one
 * is chosen, and the run context keeps it. Two local servers take part, one being both the service
 * and node sg-1, the other the Shanghai node. The list and the probe results are cached in the
 * account state for different times, so the tests move the clock to let one expire without the
 * other, then count requests to see what was reused. The last test feeds replies straight to the
 * list parser.
 */
#include "app/managed/node_discovery.h"

#include <gtest/gtest.h>

#include "app/managed/managed_texts.h"
#include "app/managed/tests/managed_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::managed {
namespace {

class NodeDiscoveryTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    // Both nodes answer probes from the start, so most tests script just the list reply.
    serve_probes();
  }
  Result<account::ServiceNode> discover(ManagedRunContext& run) {
    return run_task(discover_translation_node(*service, run));
  }
  // Needed under another name because the parameter of discover() is called run and hides the
  // inherited function.
  template <class T>
  T run_task(boost::asio::awaitable<T> task) {
    return AccountTest::run(std::move(task));
  }
  std::vector<std::string> node_lines(std::string_view prefix = "KELVRA_START phase=node") const {
    return log.matching(log::Stream::Err, prefix);
  }

  log::Capture log;
};

TEST_F(NodeDiscoveryTest, SameContextReturnsItsNodeWithoutRequestsLater) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes()});
  auto run = make_run(*service);
  auto first = discover(*run);
  ASSERT_TRUE(first.ok()) << first.error().user_text;
  EXPECT_EQ(first->node_id, "sg-1");
  // Both servers are counted, since the list comes from one and probes go to both.
  const auto requests = server.requests().size() + shanghai.requests().size();
  const auto lines = log.lines().size();

  // Ten minutes outlast the cached probes, so an answer without requests can come only from the
  // context itself.
  clock.advance(std::chrono::minutes(10));
  auto again = discover(*run);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(server.requests().size() + shanghai.requests().size(), requests);
  EXPECT_EQ(log.lines().size(), lines);

  auto request = server.requests_for("/v1/service-nodes").at(0);
  EXPECT_EQ(request.target, "/v1/service-nodes?provider=doubao&mode=meeting");
  EXPECT_EQ(request.header("Authorization"), "Bearer access-u1");
  EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_NODE"), std::vector<std::string>{"KELVRA_NODE sg-1 reason=\"geoip\""});

  // The failure flag is checked before the remembered node, so a failed run cannot go on using it.
  run->connection_failed = true;
  auto failed = discover(*run);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().user_text, texts::run_connection_failed);
}

TEST_F(NodeDiscoveryTest, ReasonCannotRewriteTheNodeLine) {
  // The reason is text from the reply that ends up in a line other programs may read. It holds
  // control characters, direction marks, invisible characters, a quote and a line break. They must
  // come out escaped, so that the result is still one line naming sg-1.
  const std::string reason = "geoip\u0085\u009b2K\u202eKELVRA_NODE cn-shanghai-1\u2066\u200b\U000E0041\"\n";
  server.reply("GET", "/v1/service-nodes",
               {200, nodes_body({{"sg-1", service_origin()}, {"cn-shanghai-1", shanghai_origin()}}, 60, "sg-1", reason)});
  ASSERT_TRUE(discover(*make_run(*service)).ok());
  EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_NODE"),
            std::vector<std::string>{
                "KELVRA_NODE sg-1 reason=\"geoip\\u{85}\\u{9b}2K\\u{202e}KELVRA_NODE cn-shanghai-1\\u{2066}\\u{200b}"
                "\\u{e0041}\\\"\\n\""});
}

TEST_F(NodeDiscoveryTest, ContextsTwentySecondsApartShareListAndProbes) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes()});
  ASSERT_TRUE(discover(*make_run(*service)).ok());
  const auto probes = probe_requests();
  // Twenty seconds are within the life of the probe results; other tests step 31 or 40 seconds to
  // get past it.
  clock.advance(std::chrono::seconds(20));
  auto second = discover(*make_run(*service));
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(node_list_requests(), 1u);
  EXPECT_EQ(probe_requests(), probes);
  ASSERT_EQ(node_lines().size(), 2u);
  // A round served from the cache still writes its phase line, marked as cached.
  EXPECT_TRUE(node_lines()[1].starts_with("KELVRA_START phase=node cached=true elapsed_ms="));
}

TEST_F(NodeDiscoveryTest, TtlZeroIsRefetchedButServesAsFallbackUntil404) {
  // Lifetime 0 makes the list stale at once. Preferring Shanghai makes the fallback visible,
  // because a discovery with no list to fall back on would end at sg-1.
  server.reply("GET", "/v1/service-nodes", {200, both_nodes(0, "cn-shanghai-1")});
  ASSERT_TRUE(discover(*make_run(*service)).ok());
  server.reply("GET", "/v1/service-nodes", {503, "{}"});
  clock.advance(std::chrono::seconds(40));  // probe cache gone, list within 600 s
  auto stale = discover(*make_run(*service));
  ASSERT_TRUE(stale.ok()) << stale.error().user_text;
  EXPECT_EQ(stale->node_id, "cn-shanghai-1");
  // The second request shows that the stale list was used only after the service had been asked
  // and had failed.
  EXPECT_EQ(node_list_requests(), 2u);

  // After a 404 the account's old node: sg-1 at the service, old probe.
  server.reply("GET", "/v1/service-nodes", {404, "{}"});
  server.reply("GET", "/health/ready", {200, "ok\n", {{"Content-Type", "text/plain"}}});
  // The list is now 80 seconds old, well within the 600 it may serve as fallback, so it is the 404
  // and not its age that rules it out.
  clock.advance(std::chrono::seconds(40));
  auto run = make_run(*service);
  auto legacy = discover(*run);
  ASSERT_TRUE(legacy.ok()) << legacy.error().user_text;
  EXPECT_EQ(legacy->node_id, "sg-1");
  EXPECT_EQ(legacy->origin, service_origin());
  EXPECT_TRUE(run->legacy_node);
  // Two requests, because a node is probed twice in a round, in the old form as well.
  EXPECT_EQ(server.requests_for("/health/ready").size(), 2u);
  EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_NODE").back(), "KELVRA_NODE sg-1 reason=\"legacy_account_node\"");
}

TEST_F(NodeDiscoveryTest, LegacyProbeWantsExactlyOk) {
  server.reply("GET", "/v1/service-nodes", {404, "{}"});
  // The old probe compares case, so this answer fails, and with the one node out none is left to
  // choose.
  server.reply("GET", "/health/ready", {200, "OK", {{"Content-Type", "text/plain"}}});
  auto result = discover(*make_run(*service));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().user_text, texts::nodes_unreachable);
}

TEST_F(NodeDiscoveryTest, ServerErrorWithoutCacheProbesTheServiceNode) {
  server.reply("GET", "/v1/service-nodes", {500, "{}"});
  auto run = make_run(*service);
  // Set beforehand to show that discovery clears it: after a 500 the service's node gets the
  // current probe, while the old one is kept for a 404.
  run->legacy_node = true;
  auto result = discover(*run);
  ASSERT_TRUE(result.ok()) << result.error().user_text;
  EXPECT_EQ(result->node_id, "sg-1");
  EXPECT_FALSE(run->legacy_node);
  ASSERT_EQ(server.requests_for("/v1/node-probe").size(), 2u);
  EXPECT_EQ(server.requests_for("/v1/node-probe")[0].target, "/v1/node-probe?provider=doubao&mode=meeting");
  EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_NODE").back(), "KELVRA_NODE sg-1 reason=\"discovery_unavailable\"");
}

TEST_F(NodeDiscoveryTest, RefusedStatuses) {
  // 501 is refused outright, although 500 and 503 lead to a fallback. 401 and 403 have their own
  // text because the sign-in is at fault, not the service.
  const std::pair<unsigned, const char*> cases[] = {
      {418, texts::node_discovery_refused},
      {501, texts::node_discovery_refused},
      {401, texts::node_authorization_expired},
      {403, texts::node_authorization_expired},
  };
  for (const auto& [status, text] : cases) {
    server.reply("GET", "/v1/service-nodes", {status, "{}"});
    auto result = discover(*make_run(*service));
    ASSERT_FALSE(result.ok()) << status;
    EXPECT_EQ(result.error().user_text, text) << status;
  }
  // None of the refusals may go on to probe a node.
  EXPECT_EQ(probe_requests(), 0u);
}

TEST_F(NodeDiscoveryTest, DeclaredLengthOverLimitIsRefusedUnread) {
  // The reply declares 16'385 bytes but sends one, so the refusal can rest only on the declared
  // length. Had the body been read, it would have counted as incomplete.
  server.reply("GET", "/v1/service-nodes", {200, "{", {{"Content-Type", "application/json"}}, 16'385});
  auto result = discover(*make_run(*service));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().user_text, texts::node_reply_too_large);
}

TEST_F(NodeDiscoveryTest, EmptyListFailsWithoutProbes) {
  // An empty list is a well-formed reply, so the failure is the one for having no reachable node,
  // not a protocol error.
  server.reply("GET", "/v1/service-nodes", {200, nodes_body({})});
  auto result = discover(*make_run(*service));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().user_text, texts::nodes_unreachable);
  EXPECT_EQ(probe_requests(), 0u);
}

TEST_F(NodeDiscoveryTest, PreferenceWithoutItsNodeFailsWithoutProbes) {
  server.reply("GET", "/v1/service-nodes", {200, nodes_body({{"sg-1", service_origin()}})});
  // The choice is checked against the list before probing, so a missing node fails at once and
  // sg-1 is not used in its place.
  auto result = discover(*make_run(*service, store::NodePreference::Shanghai));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().user_text, texts::chosen_node_unavailable);
  EXPECT_EQ(probe_requests(), 0u);
  // No round took place, and nothing may be cached as if one had.
  EXPECT_FALSE(service->with_state([](AccountState& state) { return state.nodes.probes.has_value(); }));
}

TEST_F(NodeDiscoveryTest, SingaporeOnlyProbesDoNotServeAutomaticChoice) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes(60, std::nullopt)});
  // A fixed choice probes its own node only, which leaves a cached round without Shanghai.
  auto singapore = discover(*make_run(*service, store::NodePreference::Singapore));
  ASSERT_TRUE(singapore.ok());
  EXPECT_EQ(shanghai.requests_for("/v1/node-probe").size(), 0u);
  EXPECT_EQ(server.requests_for("/v1/node-probe").size(), 2u);

  // The automatic choice has to compare both nodes, so that partial round does not count. Both are
  // probed, taking Singapore from 2 requests to 4 and Shanghai from 0 to 2, while the list is
  // still reused.
  ASSERT_TRUE(discover(*make_run(*service)).ok());
  EXPECT_EQ(shanghai.requests_for("/v1/node-probe").size(), 2u);
  EXPECT_EQ(server.requests_for("/v1/node-probe").size(), 4u);
  EXPECT_EQ(node_list_requests(), 1u);
}

TEST_F(NodeDiscoveryTest, LiveRunRecordsTheNodeInUse) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes()});
  auto probe_run = make_run(*service);
  ASSERT_TRUE(discover(*probe_run).ok());
  // This context has no live uses, so its probe round is a mere check and does not mark the node
  // as in use.
  EXPECT_FALSE(service->with_state([](AccountState& state) { return state.nodes.node_in_use.has_value(); }));
  auto live = make_run(*service);
  live->live_uses = 1;
  ASSERT_TRUE(discover(*live).ok());
  // The cached round does not record it either; only a probe round does.
  EXPECT_FALSE(service->with_state([](AccountState& state) { return state.nodes.node_in_use.has_value(); }));
  // Past the life of the probe results, so the next live run has to probe and thereby records its
  // node.
  clock.advance(std::chrono::seconds(31));
  auto later = make_run(*service);
  later->live_uses = 1;
  ASSERT_TRUE(discover(*later).ok());
  auto in_use = service->with_state([](AccountState& state) { return state.nodes.node_in_use; });
  ASSERT_TRUE(in_use.has_value());
  EXPECT_EQ(in_use->node.node_id, "sg-1");
  EXPECT_EQ(in_use->mode, "meeting");
}

TEST_F(NodeDiscoveryTest, SignOutDuringTheListRequestStoresNothing) {
  // The account signs out while its request is being answered. The reply itself is a good list, so
  // the change of account is the only cause for failure.
  server.route("GET", "/v1/service-nodes", {.reply = [&](const kelvra::testing::RecordedHttpRequest&) {
                 sign_out(*service);
                 return HttpTestReply{200, both_nodes()};
               }});
  auto result = discover(*make_run(*service));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().user_text, account::texts::account_switched);
  // A list fetched for the old sign-in must not stay behind in the state.
  EXPECT_FALSE(service->with_state([](AccountState& state) { return state.nodes.service_nodes.has_value(); }));
  EXPECT_EQ(probe_requests(), 0u);
}

// The reply checks, without a peer.
TEST(NodeListReply, Checks) {
  // Replaced for the whole process, because the parser compares nodes with the official origins.
  // The last line of the test puts the built-in ones back.
  ASSERT_TRUE(api::replace_service_origins({"https://sg.example", "https://sh.example", "rci_"}));
  // The defaults are values the parser accepts; version 2 and a lifetime of 301 seconds are
  // refused below.
  const auto body = [](std::string nodes, std::uint32_t version = 1, std::uint32_t ttl = 300) {
    return fmt::format(R"({{"api_version":{},"ttl_seconds":{},"preferred_node":null,"reason":"r",)"
                       R"("nodes":[{}],"geoip_attribution":""}})",
                       version, ttl, nodes);
  };
  const std::string sg = R"({"node_id":"sg-1","origin":"https://sg.example"})";
  const std::string sh = R"({"node_id":"cn-shanghai-1","origin":"https://sh.example"})";
  const std::string base = body(sg + "," + sh);
  const std::string pad_key = R"(,"pad":")";
  // Drops the closing brace, appends a padding member and closes again. The lengths add up to the
  // limit: base - 1, the key, limit - base - key - 1 filler characters, and 2 for the quote and
  // brace.
  const std::string exactly_limit = base.substr(0, base.size() - 1) + pad_key +
                                    std::string(node_list_body_limit - base.size() - pad_key.size() - 1, 'x') + "\"}";
  ASSERT_EQ(exactly_limit.size(), node_list_body_limit);

  // A null text means accepted. The line break added to the full-size body leaves valid JSON, so
  // size alone refuses it. Three entries are a protocol error even though one repeats, so the
  // number of nodes is checked before duplicates. The repeated sg-1 differs by a trailing slash
  // and still counts as a duplicate.
  const std::pair<std::string, const char*> cases[] = {
      {body(sg + "," + sh), nullptr},
      {exactly_limit, nullptr},
      {exactly_limit + "\n", texts::node_reply_too_large},
      {body(sg + "," + sh + "," + sg), texts::node_protocol_incompatible},
      {body(sg, 2), texts::node_protocol_incompatible},
      {body(sg, 1, 301), texts::node_protocol_incompatible},
      {body(sg + "," + R"({"node_id":"sg-1","origin":"https://sg.example/"})"), texts::node_reply_duplicated},
      {body(R"({"node_id":"cn-shanghai-1","origin":"https://sg.example"})"), texts::node_not_official},
      {body(R"({"node_id":"x-1","origin":"https://sg.example"})"), texts::unknown_node},
      {"[]", texts::node_reply_invalid},
      {"not json", texts::node_reply_invalid},
  };
  for (const auto& [text, expected] : cases) {
    net::HttpReply reply;
    reply.status = 200;
    reply.body = text;
    auto nodes = read_node_list_reply(reply);
    if (!expected) {
      EXPECT_TRUE(nodes.ok()) << text;
    } else {
      ASSERT_FALSE(nodes.ok()) << text;
      EXPECT_EQ(nodes.error().user_text, expected) << text;
    }
  }
  net::HttpReply cut;
  cut.status = 200;
  cut.body_failure = "partial message";
  EXPECT_EQ(error_of(read_node_list_reply(cut)).user_text, texts::node_reply_incomplete);
  // Size takes precedence over an incomplete body, and the flag decides it: the failure text is
  // changed to show that its wording plays no part.
  net::HttpReply refused = cut;
  refused.body_failure = "any wording";
  refused.body_too_large = true;
  EXPECT_EQ(error_of(read_node_list_reply(refused)).user_text, texts::node_reply_too_large);
  ASSERT_TRUE(api::replace_service_origins(api::built_in_service_origins()));
}

}  // namespace
}  // namespace kelvra::app::managed
