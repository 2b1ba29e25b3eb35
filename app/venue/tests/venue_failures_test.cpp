/*
 * Checks that the notices a venue run can show exist in both window languages. The venue text
 * functions turn failures and raw reports into Chinese notices, and api::translate_runtime_text
 * takes those to English and back. The first test sends a broad set through that round trip, and
 * the second pins exact wording and the output number in front.
 */
#include "app/venue/venue_failures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api/runtime_text.h"

namespace kelvra::app::venue {
namespace {

using providers::ProviderError;

bool has_chinese(std::string_view text) {
  // Any non-ASCII byte counts, full-width punctuation such as "：" included. Without the cast, a
  // signed char would be negative for these bytes and never reach 0x80.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Latin words a Chinese text may hold: names, not English.
bool has_english(std::string text) {
  for (const std::string name : {"ID"}) {
    // The parameter is a copy, so names can be cut out of it before letters are looked for: "ID x"
    // becomes " x" and still counts as English.
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) text.erase(at, name.size());
  }
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// What a venue run can put on the notice line, in both windows: no Chinese
// in the English one, no English in the Chinese one.
TEST(VenueFailures, EveryFailureReadsInBothLanguages) {
  std::vector<std::string> notices;
  for (const VenueDeviceFailure failure : venue_device_failures()) {
    const std::string text(venue_device_failure_text(failure));
    notices.push_back(text);
    // Each failure is tested alone and again behind an output number, since both forms must
    // translate.
    notices.push_back(venue_output_failure_text(3, text));
  }
  // These cover low and high output numbers, failures tied to no output, and English internal
  // messages that must not reach the Chinese notice.
  const engine::VenueFailure run_failures[] = {
      {2, ProviderError::network("翻译节点暂不可达，请检查网络后重试")},
      {1, ProviderError::protocol("gemini reconnect ended")},
      {32, ProviderError::protocol("venue output task failed: std::bad_alloc")},
      {std::nullopt, ProviderError::protocol("venue outputs must share one input language and model, with a target for each output")},
      {std::nullopt, ProviderError::protocol("会场第2路音频处理持续积压，请检查网络或扬声器后重试")},
  };
  for (const engine::VenueFailure& failure : run_failures) notices.push_back(venue_failure_text(failure));
  for (const char* fixed : {"venue engine task failed", "venue device preparation failed", "venue worker unavailable"}) {
    notices.push_back(venue_run_failure_text(fixed));
  }
  // The last report matches no known form, so it checks that unknown text also gives a notice
  // without English letters.
  for (const char* reported : {"cubeb context: Error", "cubeb stream USB Mic at 48000 Hz / 2 channels: Error",
                               "ambiguous device selection: id:x", "something new"}) {
    notices.push_back(venue_device_layer_text(reported));
  }
  for (const std::string& notice : notices) {
    SCOPED_TRACE(notice);
    EXPECT_FALSE(has_english(notice));
    const std::string english = api::translate_runtime_text(notice, true);
    EXPECT_FALSE(has_chinese(english)) << english;
    // Translating back must restore the exact notice, so two notices may not share one English
    // text.
    EXPECT_EQ(api::translate_runtime_text(english, false), notice);
  }
}

// An output's failure reads as the meeting's, after the output's number.
TEST(VenueFailures, AnOutputsFailureIsWordedAsTheMeetingsWithItsNumber) {
  const engine::VenueFailure failure{1, ProviderError::network("翻译节点暂不可达，请检查网络后重试")};
  EXPECT_EQ(venue_failure_text(failure), "输出 1：翻译节点暂不可达，请检查网络后重试");
  const std::string reason = api::translate_runtime_text("我说：翻译节点暂不可达，请检查网络后重试", true);
  ASSERT_TRUE(reason.starts_with("Speaking: "));
  // "Speaking: " is 10 characters long, so substr(10) leaves the bare reason to put behind "Output
  // 1: ".
  EXPECT_EQ(api::translate_runtime_text(venue_failure_text(failure), true), "Output 1: " + reason.substr(10));
  EXPECT_EQ(venue_output_failure_text(2, "扬声器已中断"), "输出 2：扬声器已中断");
  EXPECT_EQ(api::translate_runtime_text("输出 2：扬声器已中断", true), "Output 2: The speaker was interrupted");
  // A service's own words keep them, in both windows.
  EXPECT_EQ(api::translate_runtime_text(venue_failure_text({2, ProviderError::protocol("Throttled")}), true),
            "Output 2: Throttled");
}

}  // namespace
}  // namespace kelvra::app::venue
