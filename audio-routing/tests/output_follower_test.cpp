/*
 * Checks two decisions that need no audio device: whether an open output must be reopened, and
 * which preference texts are accepted.
 */
#include "audio-routing/output_follower.h"

#include <gtest/gtest.h>

namespace kelvra::audio_routing {
namespace {

TEST(OutputNeedsReopen, OnlyAStopOrARealChangeOfTheOutputReopens) {
  const OutputChoice open{"headphones", 48000, 2};
  struct Case {
    const char* name;
    bool stopped;
    OutputChoice resolved;
    bool reopen;
  };
  // A resolved rate of 0 means unknown and is not taken as a change: {0, 2 channels} keeps the
  // output open, while {0, 1 channel} reopens it for the channel count. Ids are compared whole, so
  // a trailing space makes another device.
  const Case cases[] = {
      {"unchanged", false, {"headphones", 48000, 2}, false},
      {"rate unknown now", false, {"headphones", 0, 2}, false},
      {"stopped", true, {"headphones", 48000, 2}, true},
      {"other rate", false, {"headphones", 44100, 2}, true},
      {"other channel count", false, {"headphones", 48000, 1}, true},
      {"other channel count, rate unknown", false, {"headphones", 0, 1}, true},
      {"other device", false, {"speakers", 48000, 2}, true},
      {"id differing in length only", false, {"headphones ", 48000, 2}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(output_needs_reopen(open, c.stopped, c.resolved), c.reopen) << c.name;
}

TEST(ListenOutputPreference, DefaultOrAUidWithAnIdIsAccepted) {
  // No device is looked up here, so "uid:x" passes although nothing has that id.
  for (const char* good : {"default", "uid:x", "uid:kelvra_scratch_1"}) {
    EXPECT_TRUE(check_listen_output_preference(device_preference_from_text(good)).ok()) << good;
  }
  // Matching is exact: other case, a leading space, a missing colon or an empty id are each
  // refused.
  for (const char* bad : {"", "uid:", "Default", "DEFAULT", " default", "uid", "device:Headphones"}) {
    const Status checked = check_listen_output_preference(device_preference_from_text(bad));
    ASSERT_FALSE(checked.ok()) << bad;
    EXPECT_EQ(checked.error().user_text, "invalid listen output preference");
  }
}

}  // namespace
}  // namespace kelvra::audio_routing
