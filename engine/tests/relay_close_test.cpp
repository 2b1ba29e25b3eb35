// A relay's close frame through the real drive loop: a managed Qwen session
// over TLS to the scripted relay, which closes politely, drops TCP right
// after its close frame, as load balancers do, or holds TCP open after it,
// before the session is ready or during it. The frame's code and reason
// decide the user's text, within the close's grace.
#include <gtest/gtest.h>

#include "engine/tests/drive_fixture.h"
#include "providers/qwen/qwen_provider.h"
#include "testing/fake_qwen_server.h"
#include "testing/test_certificates.h"

namespace kelvra::engine {
namespace {

using kelvra::testing::FakeQwenServer;
using kelvra::testing::ScriptStep;
using testing::DriveFixture;

struct RelayCloseCase {
  const char* name;
  bool before_ready;  // in the opening, before session.created
  ScriptStep step;
  const char* text;
};

void PrintTo(const RelayCloseCase& row, std::ostream* out) { *out << row.name; }

class RelayClose : public ::testing::TestWithParam<RelayCloseCase> {
 protected:
  void SetUp() override { kelvra::testing::trust_test_ca(); }
};

TEST_P(RelayClose, TheFrameDecidesHoweverTheTransportEnds) {
  const RelayCloseCase& row = GetParam();
  auto options = FakeQwenServer::standard_options();
  options.tls = true;
  if (row.before_ready) options.opening = {row.step};
  FakeQwenServer relay(options);

  DriveFixture fixture(providers::ProviderKind::QwenLiveTranslate);
  static const FakeEnvironment no_proxy;
  auto provider = std::make_unique<providers::QwenProvider>(
      std::nullopt, "WS ABC", std::nullopt, std::nullopt, std::nullopt,
      providers::ConnectionSettings{{}, &no_proxy, &Timings::defaults(), providers::system_idle_timer()});
  provider->set_relay(providers::ManagedRelay{relay.url("/v1/proxy/qwen/realtime", "localhost"), "relay-token",
                                              std::nullopt, "standard", api::MeetingDirection::Speak});
  DriveInputs inputs = fixture.inputs();
  inputs.provider = std::move(provider);
  auto task = fixture.start(run_drive_loop(std::move(inputs), nullptr, fixture.context()));
  if (!row.before_ready) {
    ASSERT_NO_FATAL_FAILURE(fixture.wait_until_running());
    relay.play(row.step);
  }

  DriveResult result = fixture.result_of(task);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().display(), row.text) << result.error().debug();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayClose,
    ::testing::Values(
        RelayCloseCase{"BalanceMidSession", false, ScriptStep::close(4000, "INSUFFICIENT_BALANCE"),
                       "余额不足，翻译已停止，请充值后重试"},
        RelayCloseCase{"BalanceMidSessionThenDrop", false, ScriptStep::close_and_drop(4000, "INSUFFICIENT_BALANCE"),
                       "余额不足，翻译已停止，请充值后重试"},
        RelayCloseCase{"NormalMidSessionThenDrop", false, ScriptStep::close_and_drop(1000),
                       "翻译服务连接已关闭（代码 1000）"},
        RelayCloseCase{"BalanceMidSessionThenHeld", false, ScriptStep::close_and_hold(4000, "INSUFFICIENT_BALANCE"),
                       "余额不足，翻译已停止，请充值后重试"},
        RelayCloseCase{"DropWithoutFrameMidSession", false, ScriptStep::drop(), "翻译服务连接已中断"},
        RelayCloseCase{"RevokedBeforeReady", true, ScriptStep::close(4001, "SESSION_REVOKED"),
                       "登录或使用授权已失效，请重新登录后重试"},
        RelayCloseCase{"RevokedBeforeReadyThenDrop", true, ScriptStep::close_and_drop(4001, "SESSION_REVOKED"),
                       "登录或使用授权已失效，请重新登录后重试"},
        RelayCloseCase{"RevokedBeforeReadyThenHeld", true, ScriptStep::close_and_hold(4001, "SESSION_REVOKED"),
                       "登录或使用授权已失效，请重新登录后重试"}),
    [](const ::testing::TestParamInfo<RelayCloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvra::engine
