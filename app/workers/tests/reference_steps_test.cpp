/*
 * Checks the steps that turn reference audio work into outcomes: the limits a clip must meet, the
 * code for each failure, and the message a step sends. Each step runs on the test's own thread
 * with a lambda in place of the audio work, so its outcome is already in the channel when the step
 * returns. An outcome carries either the product or a numeric code.
 */
#include "app/workers/reference_steps.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/reference_recording.h"
#include "testing/result_assertions.h"

namespace kelvra::app::workers {
namespace {

// Rate, sample count and byte size are set independently, so a case can put one of them at its
// limit while the others stay valid.
audio::ReferenceClip clip_of(std::uint32_t rate_hz, std::uint64_t samples, std::uint64_t bytes = 1000) {
  audio::ReferenceClip clip;
  clip.sample_rate = rate_hz;
  clip.sample_count = samples;
  clip.bytes.resize(bytes);
  return clip;
}

// An empty code means that the clip passes the check.
struct ClipCase {
  const char* name;
  audio::ReferenceClip clip;
  std::optional<std::uint8_t> code;
};

TEST(ReferenceClipCheck, Boundaries) {
  // Length is samples divided by rate, and both ends are allowed: at 24,000 Hz, 72,000 samples are
  // exactly 3 s and pass, while 71,999 give code 7. For the size, every started group of 3 bytes
  // becomes 4 characters, so one more byte can add 4. The last row breaks both the rate and the
  // length limit and shows that the rate is checked first.
  const std::vector<ClipCase> cases = {
      {"23,999 Hz", clip_of(23'999, 23'999 * 10), 6},
      {"24,000 Hz", clip_of(24'000, 24'000 * 10), std::nullopt},
      {"one sample short of 3 s", clip_of(24'000, 3 * 24'000 - 1), 7},
      {"exactly 3 s", clip_of(24'000, 3 * 24'000), std::nullopt},
      {"exactly 60 s", clip_of(48'000, 60 * 48'000), std::nullopt},
      {"60 s and one sample", clip_of(48'000, 60 * 48'000 + 1), 8},
      // 7,499,982 bytes give 9,999,976 base64 characters.
      {"base64 9,999,976", clip_of(24'000, 24'000 * 10, 7'499'982), std::nullopt},
      // 7,499,983 bytes give 9,999,980.
      {"base64 9,999,980", clip_of(24'000, 24'000 * 10, 7'499'983), 14},
      {"too slow wins over too short", clip_of(8'000, 10), 6},
  };
  for (const ClipCase& row : cases) {
    EXPECT_EQ(reference_clip_check(row.clip), row.code) << row.name;
  }
}

TEST(ReferenceClipCheck, RecordingFailureCodes) {
  // In most rows the code is the kind plus one, as with 4 and 5. Kinds 10, 12 and 200 share code
  // 10, so a number without a code of its own still gets one.
  const std::vector<std::pair<int, int>> kinds_and_codes = {
      {0, 1}, {4, 5}, {7, 8}, {8, 9}, {9, 10}, {10, 10}, {12, 10}, {13, 14}, {200, 10}};
  for (auto [kind, code] : kinds_and_codes) {
    EXPECT_EQ(recording_failure_code(static_cast<std::uint8_t>(kind)), code) << "kind " << kind;
  }
}

// Takes the waiting outcome and also expects the channel to be empty afterwards, so a step that
// sent twice fails the test.
template <class Product>
ReferenceStepOutcome<Product> only_message(Receiver<ReferenceStepOutcome<Product>>& receiver) {
  auto first = receiver.try_receive();
  EXPECT_EQ(first.status, ReceiveStatus::Received);
  EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Empty);
  return std::move(*first.value);
}

TEST(ReferenceSteps, PreviewSendsThePreviewOrCode11) {
  auto channel = make_unbounded_channel<ReferenceStepOutcome<int>>();
  run_start_preview_step(channel.sender, []() -> Result<int> { return 5; });
  EXPECT_EQ(value_of(only_message(channel.receiver)), 5);

  // The receiver gets code 11 in place of the error and its text.
  run_start_preview_step(channel.sender, []() -> Result<int> { return fail(ErrorKind::Io, "no output"); });
  EXPECT_EQ(error_of(only_message(channel.receiver)), 11);
}

TEST(ReferenceSteps, RecordingStartMapsItsFailureKind) {
  auto channel = make_unbounded_channel<ReferenceStepOutcome<int>>();
  // OpenFailed arrives as code 9; the step translates the recorder's failure kind before sending.
  run_start_recording_step(channel.sender,
                           []() -> Result<int, audio::RecordingFailure> { return fail(audio::RecordingFailure::OpenFailed); });
  EXPECT_EQ(error_of(only_message(channel.receiver)), 9);
  run_start_recording_step(channel.sender, []() -> Result<int, audio::RecordingFailure> { return 1; });
  EXPECT_EQ(value_of(only_message(channel.receiver)), 1);
}

TEST(ReferenceSteps, FinishedRecordingIsCheckedUnlessTheJobSkipsChecks) {
  using Clip = std::shared_ptr<const audio::ReferenceClip>;
  auto channel = make_unbounded_channel<ReferenceStepOutcome<Clip>>();
  // 48,000 samples at 24,000 Hz make 2 s: a well-formed clip that is under the 3 s minimum, so
  // only the check can reject it.
  const std::vector<std::int16_t> two_seconds(2 * 24'000, 1000);
  auto finish = [&]() { return audio::clip_from_recording(24'000, two_seconds); };
  // The step expects a RecordingFailure as its error type, so a failure to build the clip is
  // translated here.
  auto as_recording = [&]() -> Result<audio::ReferenceClip, audio::RecordingFailure> {
    auto clip = finish();
    if (!clip) return fail(audio::RecordingFailure::InvalidWav);
    return value_of(std::move(clip));
  };

  run_finish_recording_step(channel.sender, as_recording, false);
  EXPECT_EQ(error_of(only_message(channel.receiver)), 7);

  // The same 2 s clip passes once the checks are skipped, with all its samples.
  run_finish_recording_step(channel.sender, as_recording, true);
  auto skipped = only_message(channel.receiver);
  ASSERT_TRUE(skipped.ok());
  EXPECT_EQ(skipped.value()->sample_count, two_seconds.size());

  // The recording itself fails here, so there is no clip to check and the code comes from the
  // failure kind.
  run_finish_recording_step(
      channel.sender,
      []() -> Result<audio::ReferenceClip, audio::RecordingFailure> { return fail(audio::RecordingFailure::FramesLost); },
      false);
  EXPECT_EQ(error_of(only_message(channel.receiver)), 10);
}

TEST(ReferenceSteps, GoneReceiverDropsTheMessageAndWhatTheStepStarted) {
  // The weak pointer shows whether anything still owns the product after the step.
  auto channel = make_unbounded_channel<ReferenceStepOutcome<std::shared_ptr<int>>>();
  auto started = std::make_shared<int>(1);
  std::weak_ptr<int> preview = started;
  { auto gone = std::move(channel.receiver); }
  // The only owner moves into the step's result. With the receiver gone the message is dropped and
  // the product with it; a copy kept anywhere would leave the weak pointer alive.
  run_start_preview_step(channel.sender, [&]() -> Result<std::shared_ptr<int>> { return std::move(started); });
  EXPECT_TRUE(preview.expired());
}

}  // namespace
}  // namespace kelvra::app::workers
