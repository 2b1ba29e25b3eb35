/*
 * Pins down how a channel's two ends behave when the queue is full, empty, closed or left by one
 * side. The plain cases call the non-blocking or timed methods on the test thread; others pair a
 * coroutine on a Runtime with a thread that blocks. The last two cases register a timer as a wake
 * and poll an io_context by hand, so that they can see exactly which send cancels the timer.
 */
#include "base/channel.h"

#include <gtest/gtest.h>

#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "base/runtime.h"
#include "base/tests/run_on.h"

namespace kelvra {
namespace {

using boost::asio::awaitable;
using testing::run_on;

TEST(Channel, TrySendHandsTheMessageBackWhenFullOrClosed) {
  auto [sender, receiver] = make_channel<std::string>(1);
  EXPECT_EQ(sender.try_send("first").status, SendStatus::Sent);

  auto full = sender.try_send("second");
  EXPECT_EQ(full.status, SendStatus::Full);
  // A message that was not queued comes back in the result, so a caller who moved it in has not
  // lost it.
  EXPECT_EQ(full.returned, "second");

  receiver.close();
  auto closed = sender.try_send("third");
  EXPECT_EQ(closed.status, SendStatus::Closed);
  EXPECT_EQ(closed.returned, "third");
  EXPECT_TRUE(sender.is_closed());
  // What was queued before the close is still delivered.
  EXPECT_EQ(receiver.try_receive().value, "first");
}

TEST(Channel, ReceiverSeesDisconnectOnlyAfterTheLastSenderAndTheQueueAreGone) {
  auto channel = make_unbounded_channel<int>();
  // A copied sender counts as one more sender: the channel disconnects only after this copy and
  // the original are both gone.
  auto second = channel.sender;
  channel.sender.try_send(1);
  { auto gone = std::move(channel.sender); }
  EXPECT_EQ(channel.receiver.try_receive().value, 1);
  // Empty rather than Disconnected, because the copy could still send.
  EXPECT_EQ(channel.receiver.try_receive().status, ReceiveStatus::Empty);
  { auto gone = std::move(second); }
  EXPECT_EQ(channel.receiver.try_receive().status, ReceiveStatus::Disconnected);
  EXPECT_EQ(channel.receiver.receive_for(std::chrono::seconds(5)).status, ReceiveStatus::Disconnected);
}

TEST(Channel, ReceiveForTimesOutWhileSendersLive) {
  auto [sender, receiver] = make_channel<int>(4);
  EXPECT_EQ(receiver.receive_for(std::chrono::milliseconds(20)).status, ReceiveStatus::Timeout);
}

TEST(Channel, CoroutineReceivesEverythingAThreadSendsInOrder) {
  Runtime runtime("kelvra-test-channel");
  auto [sender, receiver] = make_channel<int>(8);
  constexpr int count = 5'000;
  // The sender moves into the thread's closure and goes when the thread ends. That is what ends
  // the receive loop below; a sender kept alive here would leave the coroutine waiting after the
  // last message.
  std::thread producer([sender = std::move(sender)]() mutable {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(sender.send_blocking(i));
  });
  auto received = run_on(runtime, [](Receiver<int> receiver) -> awaitable<std::vector<int>> {
    std::vector<int> seen;
    while (auto message = co_await receiver.receive()) seen.push_back(*message);
    co_return seen;
  }(std::move(receiver)));
  producer.join();
  ASSERT_EQ(received.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ASSERT_EQ(received[i], i);
}

TEST(Channel, AsyncSendWaitsForRoomAndFailsWhenTheReceiverGoes) {
  Runtime runtime("kelvra-test-channel");
  auto [sender, receiver] = make_channel<int>(1);
  // The sender is a parameter, not a capture. A parameter is copied into the coroutine's frame,
  // while the closure is gone once this statement ends and the task still runs.
  auto sending = runtime.spawn([](Sender<int> sender) -> awaitable<int> {
    int sent = 0;
    for (int i = 0; i < 3; ++i) {
      if (!co_await sender.send(i)) co_return sent;
      ++sent;
    }
    co_return sent;
  }(sender));
  // The queue has one slot, so the task can finish its three sends only as these receives make
  // room. The values must come out as 0, 1, 2.
  EXPECT_EQ(receiver.receive_blocking(), 0);
  EXPECT_EQ(receiver.receive_blocking(), 1);
  EXPECT_EQ(receiver.receive_blocking(), 2);
  auto outcome = sending.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->value, 3);

  // A sender parked on a full channel is released by the receiver's close.
  ASSERT_EQ(sender.try_send(9).status, SendStatus::Sent);
  // Nothing waits for this send to park, so the close below may come first. The result must be
  // false in either order.
  auto parked = runtime.spawn(sender.send(10));
  receiver.close();
  outcome = {};
  auto parked_outcome = parked.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(parked_outcome);
  EXPECT_EQ(parked_outcome->value, false);
}

TEST(Channel, DroppingTheReceiverReleasesQueuedMessagesAtOnce) {
  auto frame = std::make_shared<int>(1);
  auto [sender, receiver] = make_channel<std::shared_ptr<int>>(4);
  ASSERT_EQ(sender.try_send(frame).status, SendStatus::Sent);
  { auto gone = std::move(receiver); }
  // The count was 2 while the copy sat in the queue. Back at 1, only the local pointer is left, so
  // the queue did not keep the message until the sender went.
  EXPECT_EQ(frame.use_count(), 1);  // the sender still lives
  EXPECT_TRUE(sender.is_closed());
}

TEST(Channel, AClosedChannelReportsDisconnectedOnceDrained) {
  Runtime runtime("kelvra-test-channel");
  auto [sender, receiver] = make_channel<int>(4);
  sender.try_send(1);
  receiver.close();
  EXPECT_EQ(receiver.try_receive().value, 1);
  EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Disconnected);
  // A receive that waited for the living sender would run into the limit and give Timeout instead.
  EXPECT_EQ(receiver.receive_for(std::chrono::seconds(30)).status, ReceiveStatus::Disconnected);
  // The sender still lives; neither receive may wait for it.
  auto received = run_on(runtime, [](Receiver<int>& receiver) -> awaitable<std::optional<int>> {
    co_return co_await receiver.receive();
  }(receiver));
  EXPECT_EQ(received, std::nullopt);
  EXPECT_EQ(receiver.receive_blocking(), std::nullopt);
}

TEST(Channel, AWaitOnSeveralSourcesIsWokenOnlyWhileRegistered) {
  boost::asio::io_context io;
  auto [sender, receiver] = make_channel<int>(4);
  auto wake = std::make_shared<boost::asio::steady_timer>(io, std::chrono::steady_clock::time_point::max());
  bool woken = false;
  // The timer expires at the far end of the clock, so in practice this handler runs only when
  // something cancels the timer. That makes woken a record of a notify.
  wake->async_wait([&](boost::system::error_code) { woken = true; });

  // False means that nothing was ready and the timer is now registered; forget_wake must undo
  // exactly that before the send.
  ASSERT_FALSE(receiver.ready_or_wake(wake));
  receiver.forget_wake(wake);
  sender.try_send(1);
  io.poll();
  EXPECT_FALSE(woken);

  // The queue must be emptied first: with a message waiting, ready_or_wake answers true, as the
  // last line of this case shows.
  EXPECT_EQ(receiver.try_receive().value, 1);
  ASSERT_FALSE(receiver.ready_or_wake(wake));
  std::thread([&sender = sender] { sender.try_send(2); }).join();
  io.run();  // the notify's cancel runs here, on the waiter's thread
  EXPECT_TRUE(woken);
  EXPECT_TRUE(receiver.ready_or_wake(wake));
}

// A wake that asks for several messages is left alone until they are all
// queued, the queue is full, or no more can come.
TEST(Channel, AWakeAskingForSeveralMessagesComesOnceTheyAreThere) {
  struct Case {
    std::size_t asked;
    int sends;
    bool drop_sender_after;
    std::vector<bool> woken_after;  // after each send, then after the drop
  };
  // Traced for the second row: ten messages were asked for, but three fill the queue, so sends one
  // and two give false and the third gives true. In the third row one message of three arrives,
  // giving false, and dropping the only sender adds the final true.
  const Case cases[] = {
      {2, 2, false, {false, true}},
      {10, 3, false, {false, false, true}},  // the channel holds 3
      {3, 1, true, {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "asked " << c.asked);
    boost::asio::io_context io;
    auto channel = make_channel<int>(3);
    // Held in an optional so that reset can end the only sender in the middle of the case while
    // the receiver lives on.
    std::optional<Sender<int>> sender(std::move(channel.sender));
    auto wake = std::make_shared<boost::asio::steady_timer>(io, std::chrono::steady_clock::time_point::max());
    bool woken = false;
    wake->async_wait([&](boost::system::error_code) { woken = true; });
    ASSERT_FALSE(channel.receiver.ready_or_wake(wake, c.asked));
    std::vector<bool> seen;
    for (int i = 0; i < c.sends; ++i) {
      // Joining first means the send is over before poll looks for a cancelled timer, so each
      // entry of seen belongs to one send.
      std::thread([&] { sender->try_send(i); }).join();
      io.poll();
      seen.push_back(woken);
    }
    if (c.drop_sender_after) {
      sender.reset();
      io.poll();
      seen.push_back(woken);
    }
    EXPECT_EQ(seen, c.woken_after);
    channel.receiver.forget_wake(wake);
  }
  // Once the wake is forgotten, one message wakes a plain receive again.
  boost::asio::io_context io;
  auto [sender, receiver] = make_channel<int>(3);
  auto wake = std::make_shared<boost::asio::steady_timer>(io, std::chrono::steady_clock::time_point::max());
  // Asks for two messages and then withdraws. If that count stayed behind, the single message sent
  // below would not wake the plain receive.
  ASSERT_FALSE(receiver.ready_or_wake(wake, 2));
  receiver.forget_wake(wake);
  std::optional<int> received;
  boost::asio::co_spawn(io, [&]() -> awaitable<void> { received = co_await receiver.receive(); }, boost::asio::detached);
  // This poll takes the coroutine as far as its wait; the one after the send resumes it with the
  // message.
  io.poll();
  std::thread([&sender = sender] { sender.try_send(1); }).join();
  io.poll();
  EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace kelvra
