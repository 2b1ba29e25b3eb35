// How a test reads a Result (testing/result_assertions.h): a failed call
// fails the case with its error and ends it, never the whole executable.
#include "testing/result_assertions.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

namespace kelvra {
namespace {

// Tells whether read threw UnassertedResult. Catching it here lets the case go on to its own
// checks; an exception of another type passes through.
template <class Read>
bool ends_the_case(Read read) {
  try {
    read();
  } catch (const testing::UnassertedResult&) {
    return true;
  }
  return false;
}

TEST(ResultAssertions, AFailedCallFailsTheCaseWithItsErrorAndEndsIt) {
  const Result<int> failed = fail(ErrorKind::Io, "the disk is full", "write: ENOSPC");
  bool ended = false;
  // The macro intercepts the expected failure, so it does not count against this case, and checks
  // that its message holds the given text. Here that is the user text followed by the detail in
  // brackets.
  EXPECT_NONFATAL_FAILURE(ended = ends_the_case([&] { (void)value_of(failed); }),
                          "the disk is full (write: ENOSPC)");
  EXPECT_TRUE(ended);
  EXPECT_NONFATAL_FAILURE(ended = ends_the_case([] { (void)error_of(Result<int>(3)); }), "succeeded");
  EXPECT_TRUE(ended);
  EXPECT_NONFATAL_FAILURE(ended = ends_the_case([] { (void)value_of(std::optional<int>()); }), "empty");
  EXPECT_TRUE(ended);
}

TEST(ResultAssertions, AnswersWhatTheCallGave) {
  EXPECT_EQ(value_of(Result<int>(3)), 3);
  Result<int> held(4);
  // On an lvalue, value_of gives a reference into the Result, so this write replaces the 4 inside
  // held.
  value_of(held) = 5;
  EXPECT_EQ(*held, 5);
  EXPECT_EQ(error_of(Result<int>(fail(ErrorKind::Refused, "locked"))).kind, ErrorKind::Refused);
  EXPECT_EQ(error_of(Status(fail(ErrorKind::Closed, "closed"))).user_text, "closed");
  EXPECT_EQ(value_of(std::optional<int>(6)), 6);
}

}  // namespace
}  // namespace kelvra
