/*
 * Checks the rules that discovery rests on: which node addresses are official, which measured node
 * is chosen, and which probe answers count. Most tests are tables of inputs with the expected text
 * or node id and need no server. The last one runs a whole probe against a local server to show
 * how its two attempts combine.
 */
#include "app/managed/node_rules.h"

#include <gtest/gtest.h>

#include "api/service_origins.h"
#include "app/managed/managed_texts.h"
#include "app/managed/node_probe.h"
#include "app/managed/tests/managed_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::managed {
namespace {

using namespace std::chrono_literals;

// The official origins are shared by the whole process, so example ones are set for each test and
// the built-in ones return in TearDown, which also runs after a failed test.
class OfficialOrigins : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(api::replace_service_origins({"https://sg.example", "https://sh.example", "rci_"}));
  }
  void TearDown() override { ASSERT_TRUE(api::replace_service_origins(api::built_in_service_origins())); }
};

TEST_F(OfficialOrigins, ValidateNodeUrl) {
  struct Case {
    const char* id;
    const char* origin;
    const char* failure;  // nullptr: accepted
  };
  // Addresses are compared after parsing, so letter case, the default port and one trailing slash
  // make no difference. Another port or scheme, a path, user, query or fragment does. The id is
  // looked up first: eu-1 with an unreadable address is reported as an unknown node, not as a bad
  // address.
  const Case cases[] = {
      {"sg-1", "https://sg.example", nullptr},
      {"sg-1", "https://sg.example/", nullptr},
      {"sg-1", "https://SG.EXAMPLE", nullptr},
      {"sg-1", "HTTPS://sg.example:443/", nullptr},
      {"cn-shanghai-1", "https://sh.example", nullptr},
      {"sg-1", "https://sg.example:8443", texts::node_not_official},
      {"sg-1", "http://sg.example", texts::node_not_official},
      {"sg-1", "https://sg.example/v1", texts::node_not_official},
      {"sg-1", "https://sg.example//", texts::node_not_official},
      {"sg-1", "https://user@sg.example", texts::node_not_official},
      {"sg-1", "https://sg.example/?a=1", texts::node_not_official},
      {"sg-1", "https://sg.example/#top", texts::node_not_official},
      {"cn-shanghai-1", "https://sg.example", texts::node_not_official},
      {"sg-1", "not a url", texts::node_address_invalid},
      {"eu-1", "https://sg.example", texts::unknown_node},
      {"eu-1", "::::", texts::unknown_node},
  };
  for (const auto& row : cases) {
    auto url = validate_node_url({row.id, row.origin});
    if (!row.failure) {
      ASSERT_TRUE(url.ok()) << row.origin;
      // The path is a single slash even where the input had none, so callers get one form.
      EXPECT_EQ(url->path(), "/") << row.origin;
      EXPECT_EQ(url->scheme(), "https");
    } else {
      ASSERT_FALSE(url.ok()) << row.origin;
      EXPECT_EQ(url.error().user_text, row.failure) << row.origin;
    }
  }
}

TEST(ChooseTranslationNode, AutomaticChoiceByLatencyAndPreferredNode) {
  const account::ServiceNode sg{"sg-1", "https://sg"};
  const account::ServiceNode sh{"cn-shanghai-1", "https://sh"};
  struct Case {
    std::chrono::milliseconds fastest;
    std::chrono::milliseconds preferred;
    const char* chosen;
  };
  // The preferred node stays if either limit holds: the fastest latency plus 120 ms, or one and a
  // half times it. With 500 ms these are 620 and 750, so 700 passes by the second alone and 760
  // passes neither. With 50 ms they are 170 and 75, so 160 passes by the first.
  const Case cases[] = {
      {50ms, 160ms, "sg-1"},         // within 120 ms
      {50ms, 180ms, "cn-shanghai-1"},  // above 170 ms and 75 ms
      {500ms, 700ms, "sg-1"},        // within 750 ms
      {500ms, 760ms, "cn-shanghai-1"},
  };
  for (const auto& row : cases) {
    auto chosen = choose_translation_node({{sg, row.preferred}, {sh, row.fastest}}, "sg-1", store::NodePreference::Auto);
    ASSERT_TRUE(chosen.ok());
    EXPECT_EQ(chosen->node_id, row.chosen) << row.fastest.count() << "/" << row.preferred.count();
  }
  // Ties keep the order the probes finished in.
  EXPECT_EQ(choose_translation_node({{sh, 80ms}, {sg, 80ms}}, std::nullopt, store::NodePreference::Auto)->node_id,
            "cn-shanghai-1");
  // A preferred node that was not measured is ignored, and the fastest one wins.
  EXPECT_EQ(choose_translation_node({{sh, 80ms}, {sg, 50ms}}, "eu-1", store::NodePreference::Auto)->node_id, "sg-1");
  EXPECT_EQ(error_of(choose_translation_node({}, std::nullopt, store::NodePreference::Auto)).user_text,
            texts::nodes_unreachable);
}

TEST(ChooseTranslationNode, FixedPreferenceIgnoresLatency) {
  const account::ServiceNode sg{"sg-1", "https://sg"};
  const account::ServiceNode sh{"cn-shanghai-1", "https://sh"};
  // The user's choice outweighs both the 890 ms difference and the service's own preferred node.
  EXPECT_EQ(choose_translation_node({{sh, 10ms}, {sg, 900ms}}, "cn-shanghai-1", store::NodePreference::Singapore)->node_id,
            "sg-1");
  // If the chosen node has no measurement, the call fails instead of taking the other one.
  EXPECT_EQ(error_of(choose_translation_node({{sh, 10ms}}, std::nullopt, store::NodePreference::Singapore)).user_text,
            texts::chosen_node_unavailable);
}

TEST(ProbeBody, Matches) {
  // The last field selects the old probe, whose body is compared with surrounding white space
  // removed but letter case kept.
  NodeProbeRequest legacy{"", {"sg-1", ""}, "doubao", "meeting", true};
  EXPECT_TRUE(probe_body_matches(legacy, "ok\n"));
  EXPECT_TRUE(probe_body_matches(legacy, " ok "));
  EXPECT_FALSE(probe_body_matches(legacy, "OK"));
  EXPECT_FALSE(probe_body_matches(legacy, "okay"));
  // The current probe compares the body's contents. Each refused line below changes one value: the
  // number, the mode, the node or the provider.
  NodeProbeRequest current{"", {"sg-1", ""}, "doubao", "meeting", false};
  EXPECT_TRUE(probe_body_matches(current, probe_body("sg-1", "doubao", "meeting", 1)));
  EXPECT_FALSE(probe_body_matches(current, probe_body("sg-1", "doubao", "meeting", 2)));
  EXPECT_FALSE(probe_body_matches(current, probe_body("sg-1", "doubao", "venue", 1)));
  EXPECT_FALSE(probe_body_matches(current, probe_body("cn-shanghai-1", "doubao", "meeting", 1)));
  EXPECT_FALSE(probe_body_matches(current, probe_body("sg-1", "Doubao", "meeting", 1)));
}

class NodeProbeTest : public ManagedTest {};

TEST_F(NodeProbeTest, SecondAttemptThatFailsLeavesTheNodeOut) {
  std::atomic<int> calls = 0;
  server.route("GET", "/v1/node-probe", {.reply = [&](const kelvra::testing::RecordedHttpRequest&) {
                 // The second answer promises more than it sends.
                 if (++calls == 1) return HttpTestReply{200, probe_body("sg-1")};
                 return HttpTestReply{200, probe_body("sg-1"), {{"Content-Type", "application/json"}}, 4'096};
               }});
  NodeProbeRequest request{server.url("localhost", "/v1/node-probe"), {"sg-1", service_origin()}, "doubao", "meeting"};
  auto client = make_service().http();
  // The first attempt succeeded, yet the probe has no result: one failed attempt of the two leaves
  // the node out.
  EXPECT_FALSE(run(probe_translation_node(request, client)).has_value());
  EXPECT_EQ(calls, 2);

  server.reply("GET", "/v1/node-probe", {200, probe_body("sg-1")});
  // The same request and client work once both answers are whole, so the earlier failure leaves
  // nothing behind.
  auto measured = run(probe_translation_node(request, client));
  ASSERT_TRUE(measured.has_value());
  EXPECT_EQ(measured->node.node_id, "sg-1");
  EXPECT_GT(measured->latency.count(), 0);
}

}  // namespace
}  // namespace kelvra::app::managed
