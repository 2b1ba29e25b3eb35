/*
 * Checks how a typed country code and number become one international number, and what passes as a
 * valid number or a six-digit code.
 */
#include "app/managed/phone_number.h"

#include <gtest/gtest.h>

namespace kelvra::app::managed {
namespace {

TEST(PhoneNumber, Composition) {
  struct Case {
    const char* code;
    const char* number;
    const char* expected;
  };
  // A blank code stands for +86, and a number with its own plus sign overrides the code.
  const Case cases[] = {
      {"", " 138 0013-8000 ", "+8613800138000"},
      {"852", "9123 4567", "+85291234567"},
      {" +1 ", "2025550123", "+12025550123"},
      {"852", " +44 20-7946 0958", "+442079460958"},
      {"", "", "+86"},
      {"  ", "-", "+86"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_phone_number(c.code, c.number), c.expected) << c.code << "|" << c.number;
  }
  EXPECT_EQ(compose_phone_number("+86", "13800138000"), "+8613800138000");
}

TEST(PhoneNumber, Validity) {
  // Valid means a plus sign, then 8 to 15 digits, the first not zero.
  EXPECT_TRUE(phone_number_valid("+12345678"));
  EXPECT_TRUE(phone_number_valid("+123456789012345"));
  EXPECT_FALSE(phone_number_valid("+1234567"));
  EXPECT_FALSE(phone_number_valid("+1234567890123456"));
  EXPECT_FALSE(phone_number_valid("+0123456789"));
  EXPECT_FALSE(phone_number_valid("8613800138000"));
  EXPECT_FALSE(phone_number_valid("+86138a0138000"));
  EXPECT_EQ(six_digit_code(" 123456 "), "123456");
  // An empty result marks an unusable code.
  EXPECT_EQ(six_digit_code("12345"), "");
  EXPECT_EQ(six_digit_code("12345a"), "");
}

}  // namespace
}  // namespace kelvra::app::managed
