#include <gtest/gtest.h>

#include "providers/provider_audio_input.h"
#include "providers/service_error_text.h"
#include "providers/tests/session_harness.h"

namespace kelvra::providers {
namespace {

TEST(ProviderAudioInput, RefusesAndReleasesWhatItCannotQueue) {
  ProviderAudioInput input;
  auto released = std::make_shared<std::atomic<int>>(0);
  EXPECT_EQ(push_provider_audio(input, counted_frame(3'200, 16'000, released)).error(),
            ProviderError::protocol("provider audio writer not started"));

  auto channel = make_channel<AudioFrame>(writer_channel_capacity);
  install_audio_writer(input, channel.sender);
  for (std::size_t index = 0; index < writer_channel_capacity; ++index) {
    ASSERT_TRUE(push_provider_audio(input, counted_frame(3'200, 16'000, released))) << index;
  }
  // The 129th waits behind a stalled writer: refused.
  EXPECT_EQ(push_provider_audio(input, counted_frame(3'200, 16'000, released)).error(),
            ProviderError::network("provider audio input backlog exceeded"));

  input.closed->store(true);
  EXPECT_EQ(push_provider_audio(input, counted_frame(3'200, 16'000, released)).error(),
            ProviderError::protocol("provider session already closed"));
  EXPECT_EQ(send_provider_audio(input, counted_frame(3'200, 24'000, released), 16'000).error(),
            ProviderError::sample_rate_mismatch(24'000, 16'000));
  EXPECT_EQ(released->load(), 4);

  // A new writer replaces the old one, whose channel then disconnects, and
  // clears the closed flag.
  auto next = make_channel<AudioFrame>(writer_channel_capacity);
  install_audio_writer(input, std::move(next.sender));
  channel = make_channel<AudioFrame>(1);  // the old channel goes, and its 128 frames with it
  EXPECT_FALSE(input.closed->load());
  ASSERT_TRUE(push_provider_audio(input, frame_of(3'200, 1, 16'000)));

  next.receiver.close();
  EXPECT_EQ(push_provider_audio(input, counted_frame(3'200, 16'000, released)).error(),
            ProviderError::network("provider audio writer closed"));
  EXPECT_EQ(released->load(), 4 + 128 + 1);
}

TEST(ServiceErrorText, HidesTheSessionSecretAndCredentialShapes) {
  struct Row {
    std::string text;
    std::string secret;
    std::string expected;
  };
  const Row rows[] = {
      {"bad key sk-1 (sk-1)", "sk-1", "bad key <redacted> (<redacted>)"},
      {"GET /live?key=abc&x=1 failed", "zzz", "GET /live?key=<redacted>&x=1 failed"},
      {"Authorization: Bearer tok-9 refused", "", "Authorization: Bearer <redacted> refused"},
      {"aaaa", "aa", "<redacted><redacted>"},
      {"nothing secret", "", "nothing secret"},
  };
  for (const Row& row : rows) EXPECT_EQ(clean_service_error_text(row.text, row.secret), row.expected) << row.text;
}

}  // namespace
}  // namespace kelvra::providers
