/*
 * Drives a single venue output from room audio to the fake service, and the provider wrapper that
 * closes sessions. Each output test spawns run_venue_output() with the fixture's channels, lets
 * the fake or the stop watch end it, and inspects the joined result. That result carries the
 * output's index and either an error or a flag, true for a stop and false when the service ended
 * the session. Audio goes in as venue chunks, while captions come back on a channel only if a
 * display was given.
 */
#include "engine/venue_output.h"

#include <gtest/gtest.h>

#include "engine/tests/drive_fixture.h"
#include "engine/venue_output_provider.h"
#include "testing/result_assertions.h"

namespace kelvra::engine::testing {
namespace {

using kelvra::testing::fake_ended;
using kelvra::testing::fake_transcript;
using providers::ProviderError;

struct VenueFixture : DriveFixture {
  using DriveFixture::DriveFixture;

  // Moves the input receiver out, so it can be called once per fixture. The 7 is an arbitrary
  // output index that must come back in the result.
  VenueOutputInputs venue_inputs(std::string target, bool with_captions = true) {
    providers::SessionParams params{std::move(target), std::nullopt, false, kind};
    std::optional<Sender<CaptionMessage>> display;
    if (with_captions) display = captions.sender;
    return VenueOutputInputs{params, fake.provider(), std::move(input.receiver), playback.sender, display,
                             stop.receiver, 7};
  }

  Channel<VenueChunk> input = make_channel<VenueChunk>(8);
};

// Blank covers more than ASCII: U+3000 is the ideographic space. The provider is closed even
// though it was never connected, so each way out of the function has to close it.
TEST(VenueOutput, ABlankTargetLanguageFailsAtOnceAndClosesTheProvider) {
  VenueFixture fixture;
  auto task = fixture.start(run_venue_output(fixture.venue_inputs(" \t\u3000"), fixture.context()));
  auto result = fixture.result_of(task);
  EXPECT_EQ(result.output_index, 7u);
  ASSERT_FALSE(result.stopped.ok());
  EXPECT_EQ(error_of(result.stopped), ProviderError::protocol("venue target language is missing"));
  EXPECT_EQ(fixture.fake.closes(), 1u);
  EXPECT_EQ(fixture.fake.connects(), 0u);
}

// A stop that is already set wins over connecting and is reported as a stop, not as an error.
TEST(VenueOutput, AStopBeforeTheStartNeverConnects) {
  VenueFixture fixture;
  fixture.stop.sender.send(true);
  auto task = fixture.start(run_venue_output(fixture.venue_inputs("en"), fixture.context()));
  auto result = fixture.result_of(task);
  ASSERT_TRUE(result.stopped.ok());
  EXPECT_TRUE(value_of(result.stopped));
  EXPECT_EQ(fixture.fake.connects(), 0u);
}

TEST(VenueOutput, RoomAudioReachesTheServiceAndAStopEndsTheOutput) {
  VenueFixture fixture;
  auto task = fixture.start(run_venue_output(fixture.venue_inputs("en"), fixture.context()));
  fixture.wait_until_running();
  // 80 ms of 48 kHz stereo makes one Doubao batch (after the resampler's delay, two blocks).
  for (int block = 0; block < 8; ++block) {
    ASSERT_TRUE(fixture.input.sender.send_blocking(VenueChunk{std::vector<float>(2 * 960, 0.3f), 48'000, 2}));
  }
  ASSERT_TRUE(fixture.fake.wait_for_sent(1));
  // Compared with a batch of zeros, so silence of that size would not pass for the room audio.
  EXPECT_NE(fixture.fake.sent()[0].pcm, ByteBuffer(2'560, 0));
  fixture.stop.sender.send(true);
  auto result = fixture.result_of(task);
  ASSERT_TRUE(result.stopped.ok());
  EXPECT_TRUE(value_of(result.stopped));
  EXPECT_EQ(fixture.fake.closes(), 1u);
}

// The transcript has nowhere to go here, and it must neither block the output nor turn the
// service's end into an error.
TEST(VenueOutput, WithoutACaptionDisplayTheServicesEndIsASuccess) {
  VenueFixture fixture;
  auto task = fixture.start(run_venue_output(fixture.venue_inputs("en", false), fixture.context()));
  fixture.wait_until_running();
  ASSERT_TRUE(fixture.fake.emit(fake_transcript("hello", true)));
  ASSERT_TRUE(fixture.fake.emit(fake_ended()));
  auto result = fixture.result_of(task);
  ASSERT_TRUE(result.stopped.ok());
  EXPECT_FALSE(value_of(result.stopped));
}

TEST(VenueOutput, CaptionsQueuedAtTheEndAreDelivered) {
  VenueFixture fixture;
  auto task = fixture.start(run_venue_output(fixture.venue_inputs("en"), fixture.context()));
  fixture.wait_until_running();
  ASSERT_TRUE(fixture.fake.emit(fake_transcript("one", true)));
  ASSERT_TRUE(fixture.fake.emit(fake_ended()));
  auto result = fixture.result_of(task);
  ASSERT_TRUE(result.stopped.ok());
  EXPECT_FALSE(value_of(result.stopped));
  // The task has finished, so the caption must already be in the channel; try_receive() does not
  // wait for one that arrives late.
  auto caption = fixture.captions.receiver.try_receive();
  ASSERT_EQ(caption.status, ReceiveStatus::Received);
  EXPECT_EQ(caption.value->text, "one");
}

// No chunk was ever sent, so the two batches can come only from the ticks. The end of the input
// does not end the output, which still needs the stop.
TEST(VenueOutput, WhenTheInputEndsTicksKeepTheServiceFed) {
  VenueFixture fixture;
  auto task = fixture.start(run_venue_output(fixture.venue_inputs("en"), fixture.context()));
  fixture.wait_until_running();
  { auto gone = std::move(fixture.input.sender); }
  fixture.tick();
  fixture.tick();
  ASSERT_TRUE(fixture.fake.wait_for_sent(2));
  fixture.stop.sender.send(true);
  EXPECT_TRUE(value_of(fixture.result_of(task).stopped));
}

// The connect error arrives unchanged, with its network kind and text.
TEST(VenueOutput, ADriveLoopErrorIsTheOutcome) {
  VenueFixture fixture;
  fixture.fake.script_connect(failing_connect(ProviderError::network("no route")));
  auto task = fixture.start(run_venue_output(fixture.venue_inputs("en"), fixture.context()));
  auto result = fixture.result_of(task);
  ASSERT_FALSE(result.stopped.ok());
  EXPECT_EQ(error_of(result.stopped), ProviderError::network("no route"));
}

TEST(VenueOutputProvider, ClosesEachSessionOnce) {
  VenueFixture fixture;
  auto wrapper = std::make_shared<VenueOutputProvider>(fixture.fake.provider());
  auto connect = [&] {
    // The provider is passed as an argument and not captured. The lambda object is a temporary
    // that is gone once the call expression ends, whereas parameters are kept in the coroutine
    // frame while it runs.
    auto task = fixture.start([](std::shared_ptr<VenueOutputProvider> provider) -> boost::asio::awaitable<bool> {
      auto events = make_channel<providers::ProviderEvent>(4);
      providers::SessionParams params{"en", std::nullopt, false, providers::ProviderKind::DoubaoAst};
      auto connected = co_await provider->connect(params, events.sender);
      co_return connected.ok();
    }(wrapper));
    EXPECT_TRUE(fixture.result_of(task));
  };
  connect();
  wrapper->close();
  // The second close finds no open session and must not reach the fake, so the count stays at 1.
  wrapper->close();
  EXPECT_EQ(fixture.fake.closes(), 1u);
  // A new connect makes the wrapper ready to close again, which takes the count to 2.
  connect();
  wrapper->close();
  EXPECT_EQ(fixture.fake.closes(), 2u);
  // Leaves a session open on purpose, so that the third close can come only from the destructor.
  connect();
  wrapper.reset();  // dropping it closes the running session
  EXPECT_EQ(fixture.fake.closes(), 3u);
}

}  // namespace
}  // namespace kelvra::engine::testing
