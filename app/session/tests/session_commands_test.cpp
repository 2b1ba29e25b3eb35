/*
 * Checks how commands are dispatched to the session loop, with no loop running: the tests hold the
 * receiving end themselves. A dispatch raises the direction's generation, flushes that direction's
 * playback, raises the command signal and then tries to queue the message. A conditional dispatch
 * does so only if the caller's generation is still the current one. The effects stay in force even
 * when the queue is full or closed, so old audio stops although the command did not get through.
 */
#include "app/session/session_commands.h"

#include <gtest/gtest.h>

namespace kelvra::app::session {
namespace {

using api::MeetingDirection;

// Members are set up in the order they are declared, not in the order of the list, so the queues
// must stay above made, and made above commands. The command queue holds two messages, which the
// tests for a full queue rely on.
struct CommandsFixture : ::testing::Test {
  CommandsFixture()
      : queue_a(audio::new_playback_queue(1024)),
        queue_b(audio::new_playback_queue(1024)),
        made(new_session_commands(2, queue_a, queue_b)),
        commands(made.commands) {}

  SessionCommand start(MeetingDirection direction) {
    return SessionCommand::start(engine::MeetingLanguages::zh_en(), direction, providers::ProviderKind::DoubaoAst);
  }

  std::shared_ptr<audio::PlaybackQueue> queue_a;
  std::shared_ptr<audio::PlaybackQueue> queue_b;
  NewSessionCommands made;
  SessionCommands commands;
};

TEST_F(CommandsFixture, SentCarriesTheSlotsAndTheGeneration) {
  struct Admission : StartAdmission {};
  auto admission = std::make_shared<Admission>();
  set_start_admission(commands, admission);
  set_archive_context(commands, "session-1");
  const auto before = std::chrono::steady_clock::now();

  // The caller expects 0, which is the current value, so the command is sent and carries 1. The
  // message also takes along the archive context and the admission as they are at this moment.
  auto result = dispatch_if_generation(commands, start(MeetingDirection::Listen), 0);
  EXPECT_EQ(result.outcome, DispatchOutcome::Sent);
  EXPECT_EQ(result.generation, 1u);
  EXPECT_EQ(commands.current_generation(MeetingDirection::Listen), 1u);

  auto queued = made.receiver.try_receive();
  ASSERT_EQ(queued.status, ReceiveStatus::Received);
  EXPECT_EQ(queued.value->command, start(MeetingDirection::Listen));
  EXPECT_EQ(queued.value->generation, 1u);
  EXPECT_GE(queued.value->dispatched_at, before);
  EXPECT_EQ(queued.value->archive_context, "session-1");
  EXPECT_EQ(queued.value->start_admission, admission);
}

TEST_F(CommandsFixture, StaleTouchesNothing) {
  auto signal = commands.command_signal->subscribe();
  send_stop_command(commands, MeetingDirection::Speak);  // generation 1
  ASSERT_TRUE(signal.has_changed());
  // Marks the signal as seen, and the next line empties the queue, so that anything found later
  // can only come from the outdated dispatch.
  signal.borrow_and_mark();
  made.receiver.try_receive();
  const auto queue_generation = queue_a->generation();

  // The stop has raised the counter to 1, so an expected 0 no longer matches. The result carries
  // the current 1, from which the caller can tell where things stand.
  auto result = dispatch_if_generation(commands, start(MeetingDirection::Speak), 0);
  EXPECT_EQ(result.outcome, DispatchOutcome::Stale);
  EXPECT_EQ(result.generation, 1u);
  EXPECT_EQ(commands.current_generation(MeetingDirection::Speak), 1u);
  EXPECT_EQ(queue_a->generation(), queue_generation);
  EXPECT_FALSE(signal.has_changed());
  EXPECT_EQ(made.receiver.try_receive().status, ReceiveStatus::Empty);
}

TEST_F(CommandsFixture, FullFlushesRaisesAndRetries) {
  auto monitor = audio::new_monitor(commands.generations[0], true, 100);
  set_speak_monitor(commands, monitor);
  // Fill the two slots.
  EXPECT_EQ(send_stop_command(commands, MeetingDirection::Listen), 1u);
  EXPECT_EQ(send_stop_command(commands, MeetingDirection::Listen), 2u);
  const auto signal_before = commands.command_signal->value();
  const auto queue_before = queue_a->generation();
  const auto monitor_before = monitor->generation();

  // No slot is free, yet the counter moves to 1, the signal goes up by one, and both the queue and
  // the monitor are flushed.
  auto full = dispatch_if_generation(commands, start(MeetingDirection::Speak), 0);
  EXPECT_EQ(full.outcome, DispatchOutcome::Full);
  EXPECT_EQ(full.generation, 1u);
  EXPECT_EQ(commands.current_generation(MeetingDirection::Speak), 1u);
  EXPECT_EQ(commands.command_signal->value(), signal_before + 1);
  EXPECT_GT(queue_a->generation(), queue_before);
  EXPECT_GT(monitor->generation(), monitor_before);

  // Frees one slot. The retry must pass the generation returned with Full, which is 1; the
  // original 0 would now be stale.
  made.receiver.try_receive();
  auto retry = dispatch_if_generation(commands, start(MeetingDirection::Speak), full.generation);
  EXPECT_EQ(retry.outcome, DispatchOutcome::Sent);
  EXPECT_EQ(retry.generation, 2u);
}

// Two stops take generations 1 and 2 and fill the queue. The third comes back with 3 already
// stamped on it, and the counter stays at 3.
TEST_F(CommandsFixture, FullGivesTheMessageBack) {
  send_stop_command(commands, MeetingDirection::Speak);
  send_stop_command(commands, MeetingDirection::Speak);
  auto result = dispatch_with_new_generation(commands, SessionCommand::stop(MeetingDirection::Speak));
  EXPECT_EQ(result.outcome, DispatchOutcome::Full);
  ASSERT_TRUE(result.returned);
  EXPECT_EQ(result.returned->generation, 3u);
  EXPECT_EQ(commands.current_generation(MeetingDirection::Speak), 3u);
}

// Destroying the receiver stands for the end of the loop. Listen's own queue is still flushed, so
// playback goes quiet without anyone reading commands.
TEST_F(CommandsFixture, ClosedOnceTheLoopIsGoneStillFlushesAndRaises) {
  { auto gone = std::move(made.receiver); }
  const auto signal_before = commands.command_signal->value();
  const auto queue_before = queue_b->generation();
  auto result = dispatch_with_new_generation(commands, SessionCommand::stop(MeetingDirection::Listen));
  EXPECT_EQ(result.outcome, DispatchOutcome::Closed);
  EXPECT_EQ(commands.command_signal->value(), signal_before + 1);
  EXPECT_GT(queue_b->generation(), queue_before);
  // The closed dispatch raised the counter to 1, so passing 1 gets by the generation check and the
  // answer is Closed, not Stale.
  EXPECT_EQ(dispatch_if_generation(commands, start(MeetingDirection::Listen), 1).outcome, DispatchOutcome::Closed);
}

// Stopping what the user hears must not cut off what the user is saying, so Speak's queue, monitor
// and counter stay as they were.
TEST_F(CommandsFixture, ListenNeverTouchesQueueAOrTheMonitor) {
  auto monitor = audio::new_monitor(commands.generations[0], true, 100);
  set_speak_monitor(commands, monitor);
  const auto queue_before = queue_a->generation();
  const auto monitor_before = monitor->generation();
  send_stop_command(commands, MeetingDirection::Listen);
  EXPECT_EQ(queue_a->generation(), queue_before);
  EXPECT_EQ(monitor->generation(), monitor_before);
  EXPECT_EQ(commands.current_generation(MeetingDirection::Speak), 0u);
}

// The two stops just fit the two slots, and Speak's is queued first.
TEST_F(CommandsFixture, StopBothAdvancesBoth) {
  stop_both_directions(commands);
  EXPECT_EQ(commands.current_generation(MeetingDirection::Speak), 1u);
  EXPECT_EQ(commands.current_generation(MeetingDirection::Listen), 1u);
  EXPECT_EQ(made.receiver.try_receive().value->command, SessionCommand::stop(MeetingDirection::Speak));
  EXPECT_EQ(made.receiver.try_receive().value->command, SessionCommand::stop(MeetingDirection::Listen));
}

// A copy refers to the same counters and slots, so different parts of the program can hold their
// own copy and still see each other's changes.
TEST_F(CommandsFixture, CopiesShareEverything) {
  SessionCommands copy = commands;
  send_stop_command(copy, MeetingDirection::Speak);
  EXPECT_EQ(commands.current_generation(MeetingDirection::Speak), 1u);
  set_archive_context(copy, "x");
  EXPECT_EQ(commands.archive_context->get(), "x");
}

}  // namespace
}  // namespace kelvra::app::session
