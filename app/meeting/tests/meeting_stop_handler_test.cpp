/*
 * Drives the handlers behind the stop control, a reported stop and a direction change, and checks
 * what they leave in the window, the command queue, the capture sources and the session record.
 * The tests arm pending starts or open a record through the fixture, call a handler, then read
 * back queued_stops and source_requests, which hand over only what arrived since their last read.
 * Several paths can close the same meeting record, so the tests also call a second handler after
 * the first and expect no further close.
 */
#include "app/meeting/meeting_stop_handler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/meeting/tests/meeting_handler_fixture.h"
#include "app/devices/tests/threadless_followers.h"
#include "base/log.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;

using MeetingStopHandler = MeetingHandlerFixture;

TEST_F(MeetingStopHandler, StopEndsBothDirectionsAndClosesTheMeetingRecord) {
  context_.start->restart_direction(api::MeetingDirection::Speak, true, 1);
  context_.start->restart_direction(api::MeetingDirection::Listen, true, 1);
  // This early Stop takes Speak's generation 1 and the next line drains it. Generations count per
  // direction, so the stop under test is expected as Speak 2 but Listen 1.
  session::send_stop_command(context_.commands, MeetingDirection::Speak);
  queued_stops();
  const std::string record = begin_record("meeting");
  // The clock flag and the level start away from their resting values, so the checks below see a
  // real reset and not a default.
  window_->state().session_clock_running = true;
  window_->state().mic_level = 0.5f;

  on_stop_pressed(weak_, context_);

  EXPECT_EQ(context_.start->pending_starts(), session::PendingStarts{});
  EXPECT_FALSE(context_.session_clock->running);
  EXPECT_FALSE(context_.session_clock->started.has_value());
  EXPECT_EQ(queued_stops(), (std::vector<std::pair<MeetingDirection, std::uint64_t>>{
                                {MeetingDirection::Speak, 2}, {MeetingDirection::Listen, 1}}));
  ASSERT_EQ(source_requests().size(), 1u);
  // Stopping while the stop runs, idle after it.
  EXPECT_EQ(window_->record().front(), "meeting_start_state=5");
  EXPECT_EQ(window_->state().meeting_start_state, 0);
  EXPECT_EQ(window_->state().status_text, "已停止");
  EXPECT_EQ(window_->state().session_phase, static_cast<int>(api::SessionPhase::Stopped));
  EXPECT_FALSE(window_->state().session_clock_running);
  EXPECT_EQ(window_->state().session_elapsed_text, "00:00");
  EXPECT_EQ(window_->state().mic_level, 0.f);
  EXPECT_EQ(window_->state().mic_status_text, "等待麦克风输入");
  EXPECT_FALSE(active_record());
  // An assert, because the next line reads element 0 and an empty list has none.
  ASSERT_EQ(window_->state().records_list.size(), 1u);
  EXPECT_EQ(window_->state().records_list[0].record_id, record);

  // The window then reports the meeting stopped: nothing is left to close.
  log::Capture capture;
  // The record is already closed, so this second close has to pass quietly; a failed attempt would
  // show as an archive line in the error log.
  on_translation_stopped(weak_, context_);
  EXPECT_TRUE(capture.matching(log::Stream::Err, "KELVRA_ARCHIVE").empty());
}

// A session that ends without the stop control (a lost connection here)
// closes its record where the start writes the end: no window reaction.
TEST_F(MeetingStopHandler, ASessionThatEndsClosesItsRecordOnce) {
  const std::string record = begin_record("meeting");
  context_.start->press(*window_);
  context_.start->restart_direction(api::MeetingDirection::Listen, true, 1);
  context_.start->session_ended(*window_, session::MeetingEnd::ConnectionFailed);
  EXPECT_FALSE(window_->state().translation_running);
  EXPECT_FALSE(active_record());
  ASSERT_EQ(window_->state().records_list.size(), 1u);
  EXPECT_EQ(window_->state().records_list[0].record_id, record);
  EXPECT_EQ(context_.start->pending_starts(), session::PendingStarts{});
  EXPECT_EQ(source_requests(), std::vector<listen::ListenSource>{listen::ListenOff{}});

  // The stop control after it finds nothing more to close or to end.
  window_->clear_record();
  // The read above emptied the requests, so the count below is 1 for this call alone and not a
  // running total of 2.
  on_stop_control(weak_, context_);
  EXPECT_EQ(source_requests().size(), 1u) << "the stop's own capture stop";
  EXPECT_TRUE(window_->state().records_message.empty());
}

// Both handlers close a record begun as "meeting" but pass over one begun as "venue", whose id
// must still be the active one after the two calls.
TEST_F(MeetingStopHandler, AVenueRecordIsLeftToTheVenue) {
  const std::string venue = begin_record("venue");
  on_stop_pressed(weak_, context_);
  on_translation_stopped(weak_, context_);
  EXPECT_EQ(active_record(), venue);
}

// The same failed write is reported in two places: on_translation_stopped logs it and leaves
// records_message empty, while on_stop_pressed puts it in records_message.
TEST_F(MeetingStopHandler, CloseFailuresGoToTheRecordsMessageOrTheLog) {
  const std::string record = begin_record("meeting");
  // A non-empty folder where the record's file goes makes its write fail.
  const auto file = folder_.path() / "sessions" / (record + ".json");
  // The file has to go first, since create_directories cannot make a folder where a regular file
  // holds the name.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "inner");

  log::Capture capture;
  on_translation_stopped(weak_, context_);
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_ARCHIVE session finish failed: ").size(), 1u);
  EXPECT_EQ(window_->state().records_message, "");

  // The failed close left the record open, so this handler tries again and meets the same folder.
  // The status still has to reach stopped.
  on_stop_pressed(weak_, context_);
  EXPECT_TRUE(window_->state().records_message.starts_with("保存会话失败：")) << window_->state().records_message;
  EXPECT_EQ(window_->state().status_text, "已停止");
}

TEST_F(MeetingStopHandler, CaptureStopLogsClosedWorkersAndStillClearsTheMeter) {
  // With the request receiver gone the source stop fails, and ending the microphone below makes
  // its stop fail too. Both failures fall in one call, which shows that neither keeps the other
  // from being tried.
  source_requests_.reset();
  devices::ThreadlessMicrophone microphone({.selected = audio_routing::DevicePreference::id("kelvra_test_mic"), .selection = 1, .ready = true});
  microphone.end();
  context_.microphone = microphone.follower;
  context_.start->restart_direction(api::MeetingDirection::Speak, true, 3);
  window_->state().mic_level = 0.7f;
  log::Capture capture;
  stop_capture_sources(weak_, context_);
  EXPECT_EQ(context_.start->pending_starts(), session::PendingStarts{});
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_MIC stop failed: microphone monitor closed").size(), 1u);
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_TAP stop failed: source control worker closed").size(), 1u);
  // The selection is dropped even though the microphone stop reported a failure.
  EXPECT_EQ(audio_routing::microphone_follow_status(*context_.microphone).selected, std::nullopt);
  EXPECT_EQ(window_->state().mic_level, 0.f);
  EXPECT_EQ(window_->state().mic_status_text, "等待麦克风输入");
}

TEST_F(MeetingStopHandler, DirectionChangeSavesAndEndsTheMeeting) {
  struct Case {
    int value;
    bool fail_save;
    const char* direction;
    api::LanguagePair pair;
  };
  // Value 1 picks en-zh and 0 picks zh-en; 7 shows that a value outside these two falls to zh-en.
  // The middle case also fails its save.
  for (const Case& c : {Case{1, false, "en-zh", api::LanguagePair::en_zh()},
                        Case{0, true, "zh-en", api::LanguagePair::zh_en()},
                        Case{7, false, "zh-en", api::LanguagePair::zh_en()}}) {
    fail_save_ = c.fail_save;
    // Emptied each round, because the check below expects exactly one save per change.
    saved_.clear();
    context_.start->restart_direction(api::MeetingDirection::Speak, true, 1);
    context_.start->restart_direction(api::MeetingDirection::Listen, true, 1);
    context_.start->press(*window_);
    log::Capture capture;

    on_direction_changed(weak_, context_, c.value);

    EXPECT_EQ(saved_, std::vector<std::string>{c.direction});
    // In the failing round this still expects the new direction: a save that fails is logged, and
    // the change stays in effect in memory.
    EXPECT_EQ(context_.settings->settings.direction, c.direction);
    EXPECT_EQ(context_.meeting_pair->pair, c.pair);
    EXPECT_EQ(context_.start->pending_starts(), session::PendingStarts{});
    // This read also drains the two Stops, so the next round counts only its own.
    EXPECT_EQ(queued_stops().size(), 2u);
    EXPECT_FALSE(window_->state().translation_running);
    EXPECT_EQ(window_->state().notice_text, "方向已更改");
    EXPECT_EQ(window_->state().status_text, "准备就绪");
    EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_SETTINGS save failed: disk full").size(),
              c.fail_save ? 1u : 0u);
  }
}

TEST_F(MeetingStopHandler, AGoneWindowStillStopsTheDirections) {
  begin_record("meeting");
  // A default-made weak handle refers to no window, which stands for one closed before the handler
  // ran.
  const api::MainWindowWeak gone;
  on_stop_pressed(gone, context_);
  EXPECT_EQ(queued_stops().size(), 2u);
  EXPECT_TRUE(active_record());  // the record is closed by a later stop with the window
}

}  // namespace
}  // namespace kelvra::app::meeting
