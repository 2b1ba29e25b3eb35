#include "app/meeting/ready_starts.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "audio/playback_queue.h"
#include "base/clock.h"
#include "base/log.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;

// The pending starts over a real command channel of room 1 whose receiver
// the test holds: Qwen, both routes not ready.
class ReadyStarts : public ::testing::Test {
 protected:
  ReadyStarts() {
    context.start = std::make_shared<MeetingStart>();
    context.routes = std::make_shared<devices::AudioRouteState>();
    context.service = std::make_shared<session::Guarded<api::ProviderKind>>(api::ProviderKind::QwenLiveTranslate);
    context.meeting_pair = std::make_shared<store::SharedMeetingPair>();
  }

  devices::AudioRouteState& routes() { return *context.routes; }
  const session::PendingStarts& pending() { return context.start->pending_starts(); }
  // Each queued command as (is start, direction, generation).
  std::vector<std::tuple<bool, MeetingDirection, std::uint64_t>> queued() {
    std::vector<std::tuple<bool, MeetingDirection, std::uint64_t>> out;
    while (auto got = made.receiver.try_receive().value) {
      out.emplace_back(got->command.is_start(), got->command.direction(), got->generation);
    }
    return out;
  }
  // The direction armed after its Stop, as a start leaves it.
  void arm(MeetingDirection direction) {
    const std::uint64_t generation = session::send_stop_command(made.commands, direction);
    context.start->restart_direction(direction, true, generation);
    queued();
  }
  void speak_route_ready() { routes().virtual_mic_ready = routes().microphone_ready = true; }

  session::NewSessionCommands made = session::new_session_commands(1, audio::new_playback_queue(1024), audio::new_playback_queue(1024));
  ReadyStartsContext context{made.commands};
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
};

TEST_F(ReadyStarts, APendingStartGoesOutOnceItsRouteIsReady) {
  arm(MeetingDirection::Speak);
  send_ready_starts(*window, context);
  EXPECT_TRUE(queued().empty());  // the route is not ready yet

  speak_route_ready();
  context.meeting_pair->pair = api::LanguagePair::en_zh();
  send_ready_starts(*window, context);
  auto got = made.receiver.try_receive().value;
  ASSERT_TRUE(got);
  EXPECT_EQ(got->command, session::SessionCommand::start(api::LanguagePair::en_zh(), MeetingDirection::Speak,
                                                providers::ProviderKind::QwenLiveTranslate));
  EXPECT_EQ(got->generation, 2u);
  EXPECT_EQ(pending()[0], session::PendingStart{});
}

TEST_F(ReadyStarts, AFullChannelRetriesAtTheNextGenerationWithoutANewStop) {
  arm(MeetingDirection::Speak);  // Stop at 1
  speak_route_ready();
  // Something else fills the channel's one place.
  session::send_stop_command(made.commands, MeetingDirection::Listen);

  send_ready_starts(*window, context);
  EXPECT_EQ(pending()[0], (session::PendingStart{true, 2}));

  EXPECT_EQ(queued(), (std::vector<std::tuple<bool, MeetingDirection, std::uint64_t>>{{false, MeetingDirection::Listen, 1}}));
  send_ready_starts(*window, context);
  EXPECT_EQ(queued(), (std::vector<std::tuple<bool, MeetingDirection, std::uint64_t>>{{true, MeetingDirection::Speak, 3}}));
  EXPECT_EQ(pending()[0], session::PendingStart{});
}

TEST_F(ReadyStarts, StaleStoppedOrClosedPendingStartsSendNothing) {
  speak_route_ready();
  routes().playback_ready = routes().source_ready = true;

  // A newer command for the direction made the pending start stale.
  arm(MeetingDirection::Speak);
  session::send_stop_command(made.commands, MeetingDirection::Speak);
  queued();
  send_ready_starts(*window, context);
  EXPECT_EQ(pending()[0], session::PendingStart{});
  EXPECT_TRUE(queued().empty());

  // A stop between two ticks.
  arm(MeetingDirection::Listen);
  context.start->clear_pending();
  session::stop_both_directions(made.commands);
  queued();
  send_ready_starts(*window, context);
  EXPECT_TRUE(queued().empty());

  // The session loop is gone.
  arm(MeetingDirection::Listen);
  made.receiver = session::new_session_commands(1, audio::new_playback_queue(1), audio::new_playback_queue(1)).receiver;
  int stops = 0;
  context.stop_meeting = [&] { ++stops; };
  context.start->press(*window);
  send_ready_starts(*window, context);
  EXPECT_EQ(pending()[1], session::PendingStart{});
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(window->state().translation_running);
  EXPECT_EQ(window->state().notice_text, "音频会话控制线程已关闭");
}

// The state follows the pending cell: Pending while a direction waits,
// Running once its Start went out.
TEST_F(ReadyStarts, TheStartRunsOnceNoDirectionWaits) {
  context.start->press(*window);
  arm(MeetingDirection::Speak);
  context.start->directions_started(*window);
  EXPECT_EQ(window->state().meeting_start_state, static_cast<int>(MeetingStartState::Pending));
  send_ready_starts(*window, context);
  EXPECT_EQ(window->state().meeting_start_state, static_cast<int>(MeetingStartState::Pending));
  speak_route_ready();
  send_ready_starts(*window, context);
  EXPECT_EQ(window->state().meeting_start_state, static_cast<int>(MeetingStartState::Running));
}

// A start that sent no Start within the audio wait ends, saying why,
// instead of showing itself connecting: the sound server's state while it
// cannot be used, else that the audio devices want a look. One Start sent
// and it is a session, whose own bounds hold.
TEST_F(ReadyStarts, AStartWhoseInputsNeverCameEndsAtTheAudioWait) {
  ManualClock clock;
  context.clock = &clock;
  context.audio_wait = std::chrono::seconds(20);
  int stops = 0;
  context.stop_meeting = [&] { ++stops; };
  struct Case {
    const char* name;
    bool server_down;
    bool not_responding;
    const char* notice;
  };
  const Case cases[] = {
      {"a hung server", true, true, "声音服务器无响应"},
      {"a gone server", true, false, "声音服务器未运行"},
      {"a server that answers", false, false, "请检查音频设备"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture capture;
    routes().sound_server_down = c.server_down;
    routes().sound_server_not_responding = c.not_responding;
    routes().listing_notice = {};
    context.start->press(*window);
    arm(MeetingDirection::Speak);
    context.start->directions_started(*window);
    send_ready_starts(*window, context);  // the wait is first seen here
    clock.advance(std::chrono::milliseconds(19'999));
    send_ready_starts(*window, context);
    EXPECT_TRUE(window->state().translation_running);
    EXPECT_EQ(stops, static_cast<int>(&c - cases));

    clock.advance(std::chrono::milliseconds(1));
    send_ready_starts(*window, context);
    EXPECT_EQ(stops, static_cast<int>(&c - cases) + 1);
    EXPECT_FALSE(window->state().translation_running);
    EXPECT_EQ(window->state().meeting_start_state, static_cast<int>(MeetingStartState::Idle));
    EXPECT_EQ(window->state().notice_text, c.notice);
    // The server's words are the server's notice, which its return takes down.
    EXPECT_EQ(routes().listing_notice.text, c.server_down ? c.notice : "");
    EXPECT_EQ(pending()[0], session::PendingStart{});
    EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_START phase=audio_wait_over waited_ms=20000").size(), 1u);
    EXPECT_TRUE(queued().empty()) << "no Start went out";
  }

  // Speak's Start sent, Listen still waiting: nothing ends.
  routes() = devices::AudioRouteState{};
  context.start->press(*window);
  arm(MeetingDirection::Speak);
  arm(MeetingDirection::Listen);
  context.start->directions_started(*window);
  speak_route_ready();
  send_ready_starts(*window, context);
  clock.advance(std::chrono::seconds(60));
  send_ready_starts(*window, context);
  EXPECT_TRUE(window->state().translation_running);
  EXPECT_EQ(stops, 3);
}

}  // namespace
}  // namespace kelvra::app::meeting
