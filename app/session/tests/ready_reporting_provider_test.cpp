/*
 * Connects twice through the reporting wrapper, first refused and then accepted, and checks that
 * only the success leaves a notice and a log line. The wrapper hands connect and close on to the
 * fake provider and sends its notice through the channel it was given.
 */
#include "app/session/ready_reporting_provider.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "testing/fake_provider/fake_provider.h"
#include "testing/run_coroutine.h"

namespace kelvra::app::session {
namespace {

using kelvra::testing::FakeConnect;
using kelvra::testing::FakeProvider;

// The channel and the parameters live in the coroutine's frame, so they last through the connect
// and the close.
boost::asio::awaitable<bool> connect_once(ReadyReportingProvider& provider, bool close) {
  auto events = make_channel<providers::ProviderEvent>(4);
  const providers::SessionParams params;
  auto connected = co_await provider.connect(params, events.sender);
  if (close) provider.close();
  co_return connected.ok();
}

TEST(ReadyReportingProvider, ReportsOnlyASuccessfulConnect) {
  log::Capture lines;
  FakeProvider fake;
  FakeConnect refused;
  refused.failure = providers::ProviderError::network("refused");
  fake.script_connect(refused);
  fake.on_close(kelvra::testing::FakeClose{{}, true});
  auto ready = make_unbounded_channel<ReadyNotice>();
  ReadyReportingProvider provider(fake.provider(), ready.sender, 7, api::MeetingDirection::Listen);

  // A braced list is evaluated from left to right, so the refusal scripted above meets the first
  // connect and the second finds none.
  const bool results[2] = {
      kelvra::testing::run_coroutine(connect_once(provider, false)),
      kelvra::testing::run_coroutine(connect_once(provider, true)),
  };
  EXPECT_FALSE(results[0]);
  EXPECT_TRUE(results[1]);
  auto notice = ready.receiver.try_receive();
  ASSERT_EQ(notice.status, ReceiveStatus::Received);
  EXPECT_EQ(*notice.value, (ReadyNotice{7, api::MeetingDirection::Listen}));
  EXPECT_EQ(ready.receiver.try_receive().status, ReceiveStatus::Empty);
  const auto logged = lines.matching(log::Stream::Err, "KELVRA_START phase=ready direction=Listen elapsed_ms=");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(" mark_ms="), std::string::npos);
  // Only the second call asks for a close, and it must reach the fake.
  EXPECT_EQ(fake.closes(), 1u);
}

}  // namespace
}  // namespace kelvra::app::session
