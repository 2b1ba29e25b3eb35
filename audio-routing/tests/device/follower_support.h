#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "base/result.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"

namespace kelvra::audio_routing::testing {

using kelvra::testing::wait_until;

// The status lines of a follower, in order.
inline std::vector<std::string> lines(const log::Capture& capture, std::string_view prefix) {
  return capture.matching(log::Stream::Err, prefix);
}

// The spawned follower, or null after a test failure naming the error.
template <class Follower>
std::unique_ptr<Follower> spawned(Result<std::unique_ptr<Follower>> follower) {
  EXPECT_TRUE(follower.ok()) << follower.error().user_text;
  return follower.ok() ? value_of(std::move(follower)) : nullptr;
}

}  // namespace kelvra::audio_routing::testing
