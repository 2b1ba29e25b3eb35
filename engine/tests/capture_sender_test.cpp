/*
 * Checks what CaptureSender::forward answers as runs come and go. Each replace starts a run and
 * hands back its receiver, which the tests keep alive because forwarding is refused once it is
 * gone. Sample values are never compared, only the outcomes and receive statuses.
 */
#include "engine/capture_sender.h"

#include <gtest/gtest.h>

namespace kelvra::engine {
namespace {

using namespace std::chrono_literals;

CapturedAudio block() { return CapturedAudio{{0.1f, 0.2f}, 1, CaptureSource::MeetingBus, 48'000, std::nullopt}; }

TEST(CaptureSender, RefusesUntilTheFirstRunTakesAChannel) {
  CaptureSender sender(4);
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Closed);
  auto receiver = sender.replace();
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Sent);
  EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Received);
}

// The manual clock stands still after replace, so start is the run's own start time: a block
// captured exactly then is sent, and one a nanosecond earlier is skipped. The route half keeps
// expecting 3 while the shared counter moves to 4. Only two blocks are queued in a channel of
// four, so Full cannot hide a result.
TEST(CaptureSender, SkipsBlocksCapturedBeforeTheRunOrForAnotherRoute) {
  ManualClock clock;
  clock.advance(10s);
  CaptureSender sender(4, clock);
  auto receiver = sender.replace();
  const auto start = clock.steady_now();
  EXPECT_EQ(sender.forward(block(), start, std::nullopt), ForwardOutcome::Sent);
  EXPECT_EQ(sender.forward(block(), start - 1ns, std::nullopt), ForwardOutcome::Skipped);
  auto counter = std::make_shared<std::atomic<std::uint64_t>>(3);
  EXPECT_EQ(sender.forward(block(), std::nullopt, ExpectedRoute{counter, 3}), ForwardOutcome::Sent);
  counter->store(4);
  EXPECT_EQ(sender.forward(block(), std::nullopt, ExpectedRoute{counter, 3}), ForwardOutcome::Skipped);
}

TEST(CaptureSender, NeverWaitsAndEachRunHasItsOwnChannel) {
  CaptureSender sender(2);
  auto first = sender.replace();
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Sent);
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Sent);
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Full);
  // The next run's channel has the same capacity; the old one ends after its queue.
  auto second = sender.replace();
  // The first run's two blocks are still unread here, so this succeeds only if they take no room
  // in the new channel.
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Sent);
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Sent);
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Full);
  EXPECT_EQ(first.try_receive().status, ReceiveStatus::Received);
  EXPECT_EQ(first.try_receive().status, ReceiveStatus::Received);
  // Disconnected rather than empty shows that replace let go of the old channel's sending side,
  // without losing what was queued.
  EXPECT_EQ(first.try_receive().status, ReceiveStatus::Disconnected);
  // A superseded run's receiver dropped at once: refused until the next start.
  { auto dropped = sender.replace(); }
  EXPECT_EQ(sender.forward(block(), std::nullopt, std::nullopt), ForwardOutcome::Closed);
}

}  // namespace
}  // namespace kelvra::engine
