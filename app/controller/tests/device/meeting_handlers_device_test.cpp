#include <gtest/gtest.h>

#include "app/meeting/meeting_start_handler.h"
#include "app/meeting/meeting_stop_handler.h"
#include "app/controller/tests/device/meeting_device_fixture.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;
using kelvra::testing::wait_until;
using Stops = std::vector<std::pair<MeetingDirection, std::uint64_t>>;

// A start with both routes ready queues Stop for each direction, arms both
// pending starts and points both captures at the chosen inputs; the stop
// control takes both captures down again.
TEST_F(MeetingOnTheFixture, ASignedInStartArmsBothDirectionsAndTheStopEndsTheirCapture) {
  context_.start->press(*window_);

  begin_meeting_session(weak_, start_);

  EXPECT_EQ(window_->state().notice_text, "");
  EXPECT_TRUE(window_->state().translation_running);
  EXPECT_EQ(queued_stops(), (Stops{{MeetingDirection::Speak, 1}, {MeetingDirection::Listen, 1}}));
  EXPECT_EQ(context_.start->pending_starts(), (session::PendingStarts{session::PendingStart{true, 1}, session::PendingStart{true, 1}}));
  EXPECT_TRUE(active_record());
  // Both inputs count as not ready until their workers report them.
  EXPECT_FALSE(start_.routes->microphone_ready);
  EXPECT_FALSE(start_.routes->source_ready);

  ASSERT_TRUE(wait_until([&] { return microphone_status().ready; })) << microphone_status().error.value_or("");
  EXPECT_EQ(microphone_status().selected, audio_routing::DevicePreference::id("kelvra_test_mic"));
  ASSERT_TRUE(wait_until([&] { return source_status().selection == 1 && source_status().ready; }));
  EXPECT_EQ(source_status().source, listen::ListenSource(listen::ListenSystem{}));
  ASSERT_TRUE(wait_until([&] { return !capture.record().empty(); }));

  on_stop_pressed(weak_, context_);

  EXPECT_EQ(context_.start->pending_starts(), session::PendingStarts{});
  EXPECT_EQ(queued_stops(), (Stops{{MeetingDirection::Speak, 2}, {MeetingDirection::Listen, 2}}));
  EXPECT_EQ(microphone_status().selected, std::nullopt);
  ASSERT_TRUE(wait_until([&] { return source_status().selection == 2; }));
  EXPECT_EQ(source_status().source, listen::ListenSource(listen::ListenOff{}));
  EXPECT_FALSE(source_status().ready);
  EXPECT_FALSE(active_record());
  EXPECT_EQ(window_->state().status_text, "已停止");
}

}  // namespace
}  // namespace kelvra::app::meeting
