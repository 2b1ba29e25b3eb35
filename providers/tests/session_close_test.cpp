#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "providers/doubao/doubao_provider.h"
#include "providers/gemini/gemini_provider.h"
#include "providers/json_socket_tasks.h"
#include "providers/openai/openai_provider.h"
#include "providers/qwen/qwen_provider.h"
#include "providers/tests/session_harness.h"
#include "testing/fake_doubao_server.h"
#include "testing/fake_gemini_server.h"
#include "testing/fake_openai_server.h"
#include "testing/fake_qwen_server.h"
#include "testing/hang_bound.h"
#include "testing/test_certificates.h"

namespace kelvra::providers {
namespace {

using testing::ScriptedJsonServer;
using testing::ScriptStep;

struct Service {
  const char* name;
  std::function<ScriptedJsonServer::Options()> options;
  std::function<std::unique_ptr<KeyedServiceProvider>(std::string url, ConnectionSettings settings)> make;
  std::uint32_t rate;
  bool closing_frame;  // the session ends with our close frame, not a closing message
};

const std::vector<Service>& services() {
  static const std::vector<Service> all{
      {"openai", [] { return testing::FakeOpenAiServer::standard_options(); },
       [](std::string url, ConnectionSettings settings) {
         return std::make_unique<OpenAiProvider>("sk-test", std::move(url), std::move(settings));
       },
       24'000, false},
      {"gemini", [] { return testing::FakeGeminiServer::standard_options(); },
       [](std::string url, ConnectionSettings settings) {
         return std::make_unique<GeminiProvider>("gm-test", std::move(url), std::move(settings));
       },
       16'000, true},
      {"qwen", [] { return testing::FakeQwenServer::standard_options(); },
       [](std::string url, ConnectionSettings settings) {
         return std::make_unique<QwenProvider>("sk-test", std::nullopt, api::QwenRegion::Intl, std::nullopt,
                                               std::move(url), std::move(settings));
       },
       16'000, false},
      {"doubao", [] { return testing::FakeDoubaoServer::standard_options(); },
       [](std::string url, ConnectionSettings settings) {
         return std::make_unique<DoubaoProvider>("db-test", std::move(url), std::move(settings));
       },
       16'000, false},
  };
  return all;
}

// The service ends its session when asked (its last events), but never
// closes: our close frame is answered and TCP held.
ScriptedJsonServer::Options answers_close_and_holds(ScriptedJsonServer::Options options) {
  for (ScriptedJsonServer::Reply& reply : options.replies) {
    std::erase_if(reply.steps, [](const ScriptStep& step) { return step.kind == ScriptStep::Kind::Close; });
  }
  options.holds_after_close = true;
  return options;
}

ScriptedJsonServer::Options reads_nothing(ScriptedJsonServer::Options options) {
  options.stops_reading = true;
  return options;
}

class ProviderSessionClose : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override { testing::trust_test_ca(); }
};

// A provider's session, direct and through the relay, over TLS, against a
// service that answers our close frame and then holds TCP and against one
// that reads nothing after the opening (the session's audio fills the
// socket): each connection ends within its bound after close(). The times
// are the case's recorded properties (GTEST_OUTPUT=xml:FILE).
TEST_P(ProviderSessionClose, TheConnectionEndsWithinItsBoundAgainstAHostileService) {
  const Service& service = services()[GetParam()];
  struct Hostility {
    const char* name;
    ScriptedJsonServer::Options (*options)(ScriptedJsonServer::Options);
    bool fills_send_buffer;
  };
  const Hostility hostilities[] = {{"held", answers_close_and_holds, false}, {"unread", reads_nothing, true}};
  for (const bool relayed : {false, true}) {
    for (const Hostility& hostility : hostilities) {
      const std::string key = fmt::format("{}_{}_{}", service.name, relayed ? "relay" : "direct", hostility.name);
      SCOPED_TRACE(key);
      ManualTime time;
      time.timings.final_usage_wait = 300ms;
      ScriptedJsonServer::Options options = hostility.options(service.options());
      options.tls = true;
      ScriptedJsonServer server(std::move(options));
      std::unique_ptr<KeyedServiceProvider> provider =
          service.make(server.url("/realtime", "localhost"), time.settings());
      if (relayed) {
        provider->set_relay(
            ManagedRelay{server.url("/v1/proxy/realtime", "localhost"), "relay-token", "run-1", "standard",
                         api::MeetingDirection::Speak});
      }
      SessionHarness session(*provider);
      auto ready = session.connect("en");
      ASSERT_TRUE(ready) << describe(ready.error());
      if (hostility.fills_send_buffer) {
        for (std::size_t index = 0; index < writer_channel_capacity; ++index) {
          ASSERT_TRUE(provider->send_audio(frame_of(256 * 1024, 1, service.rate)));
        }
      }

      const auto closed_at = std::chrono::steady_clock::now();
      provider->close();
      ASSERT_TRUE(server.wait_for_connection_ends(1, 45s));
      const auto documented = std::chrono::duration_cast<std::chrono::milliseconds>(
          session_close_bound(service.closing_frame, time.timings.final_usage_wait));
      const auto bound = kelvra::testing::hang_bound(documented);
      const auto ended_after = kelvra::testing::record_wait("connection_end_after_close_" + key, closed_at,
                                                            server.connection_ends().front(), bound, documented);
      EXPECT_LE(ended_after, bound) << ended_after.count() << " ms";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryProvider, ProviderSessionClose, ::testing::Range<std::size_t>(0, 4),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(services()[info.param].name);
                         });

}  // namespace
}  // namespace kelvra::providers
