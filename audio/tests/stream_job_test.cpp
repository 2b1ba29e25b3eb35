/*
 * Checks that the restore key under which a stream's volume is kept differs from job to job, and
 * depends on the device for a venue output but not for headphones.
 */
#include "audio/stream_job.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelvra::audio {
namespace {

// The server keeps one volume per key: two jobs that shared one would turn
// each other down.
TEST(StreamRestoreKey, EachJobHasItsOwnAndEachVenueOutputItsDevicesOwn) {
  const StreamJob jobs[] = {StreamJob::MeetingFeed, StreamJob::Headphones,   StreamJob::Audition,
                            StreamJob::VenueOutput, StreamJob::CableCheck,   StreamJob::Microphone,
                            StreamJob::MeetingAudio, StreamJob::VenueInput, StreamJob::Recording};
  std::set<std::string> keys;
  for (const StreamJob job : jobs) {
    const std::string key = stream_restore_key(job, "sink_a");
    EXPECT_FALSE(key.empty()) << stream_name(job);
    // insert() reports false for a key already in the set, so a shared key fails at the second job
    // that has it.
    EXPECT_TRUE(keys.insert(key).second) << key;
  }
  EXPECT_NE(stream_restore_key(StreamJob::VenueOutput, "sink_a"), stream_restore_key(StreamJob::VenueOutput, "sink_b"));
  EXPECT_EQ(stream_restore_key(StreamJob::Headphones, "sink_a"), stream_restore_key(StreamJob::Headphones, "sink_b"));
  // An unnamed stream gets no key.
  EXPECT_EQ(stream_restore_key(StreamJob::Unnamed, "sink_a"), "");
}

}  // namespace
}  // namespace kelvra::audio
