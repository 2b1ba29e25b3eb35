/*
 * Checks that a failed result reports not ok and that one status line reaches Out.
 */
#include <gtest/gtest.h>
#include "base/result.h"
#include "base/log.h"
TEST(Smoke, Result) {
  kelvra::Result<int> r = kelvra::fail(kelvra::ErrorKind::Io, "x");
  EXPECT_FALSE(r.ok());
  kelvra::log::Capture c; kelvra::log::status("KELVRA_X a={}", 1);
  EXPECT_EQ(c.matching(kelvra::log::Stream::Out, "KELVRA_X").size(), 1u);
}
