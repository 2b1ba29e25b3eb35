#include "platform/system_ui_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::platform {
namespace {

TEST(UiFontName, FaceFieldRules) {
  struct Row {
    std::u16string face;
    std::string expected;
  };
  const std::u16string thirty_two = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
  const Row rows[] = {
      {u"Noto Sans", "Noto Sans"},
      {u"微软雅黑", "微软雅黑"},
      {thirty_two, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"},  // no zero unit: all 32 taken
      {thirty_two + u"ghi", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"},
      {std::u16string(u"Sans\0Serif", 10), "Sans"},
      {u"", "Segoe UI"},
      {u"   ", "Segoe UI"},
      {u"\t\u3000", "Segoe UI"},
      {u" Noto Sans ", " Noto Sans "},  // not trimmed
      {u"\U0001F600 Emoji", "\U0001F600 Emoji"},
      {u"Bad\xd800", "Segoe UI"},        // unpaired high surrogate
      {u"Bad\xdc00name", "Segoe UI"},    // lone low surrogate
      {u"Bad\xd800x", "Segoe UI"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ui_font_name_from_face(row.face), row.expected) << row.expected;
  }
  // A pair cut by the 32-unit end leaves an unpaired surrogate.
  std::u16string cut(31, u'a');
  cut += u"\U0001F600";
  EXPECT_EQ(ui_font_name_from_face(cut), "Segoe UI");
}

TEST(UiFontName, SystemGivesAName) {
  // Whatever fontconfig matches here; never empty, since every failure gives
  // the fallback.
  EXPECT_FALSE(system_ui_font_name().empty());
}

}  // namespace
}  // namespace kelvra::platform
