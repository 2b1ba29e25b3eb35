/*
 * Checks that a device listing which fails the same way on poll after poll is logged once, and its
 * recovery once.
 */
#include "audio-routing/listing_failure_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"

namespace kelvra::audio_routing {
namespace {

TEST(ListingFailureLog, ALastingFailureIsSaidOnceAndItsEndToo) {
  note_listing_success();  // whatever an earlier case left
  std::vector<std::string> lines;
  // Installed after the reset above, so a recovery line from that call is not collected.
  log::SinkGuard sink([&](log::Stream, std::string_view line) { lines.emplace_back(line); });
  for (int poll = 0; poll < 27; ++poll) note_listing_failure("cubeb enumerate: Error");
  note_listing_failure("Audio devices changed during detection; refresh again");
  note_listing_success();
  // No failure is pending any more, so this adds no line; after it the old error text counts as
  // new again.
  note_listing_success();
  note_listing_failure("cubeb enumerate: Error");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "KELVRA_DEVICES cubeb enumerate: Error",
                       "KELVRA_DEVICES Audio devices changed during detection; refresh again",
                       "KELVRA_DEVICES listing works again",
                       "KELVRA_DEVICES cubeb enumerate: Error",
                   }));
}

}  // namespace
}  // namespace kelvra::audio_routing
