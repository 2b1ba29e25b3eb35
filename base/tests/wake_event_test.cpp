/*
 * Checks that a notify is kept until a wait takes it, whether it comes before the wait or from
 * another thread.
 */
#include "base/wake_event.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelvra {
namespace {

using std::chrono::milliseconds;

TEST(WakeEvent, ANotifyBeforeTheWaitIsKeptAndSeveralCountAsOne) {
  auto event = WakeEvent::create();
  ASSERT_TRUE(event.ok()) << event.error().user_text;
  EXPECT_FALSE(event->wait_for(milliseconds(0))) << "nothing notified yet";
  event->notify();
  event->notify();
  event->notify();
  // A zero limit only polls, so this passes because the notifies were stored.
  EXPECT_TRUE(event->wait_for(milliseconds(0)));
  EXPECT_FALSE(event->wait_for(milliseconds(0))) << "the wait consumed all three";
}

TEST(WakeEvent, AnotherThreadWakesAWaiter) {
  auto event = WakeEvent::create();
  ASSERT_TRUE(event.ok());
  std::thread notifier([&] { event->notify(); });
  // Generous: the wait ends with the notify, not at the limit.
  EXPECT_TRUE(event->wait_for(milliseconds(30'000)));
  // The thread uses the event by reference, so it has to end before the event is destroyed.
  notifier.join();
}

}  // namespace
}  // namespace kelvra
