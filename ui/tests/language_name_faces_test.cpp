// Every language's own name as the language lists show it: each of its
// characters has a face among the installed fonts, so none is drawn as an
// empty box (Qt falls back through fontconfig's faces, and draws a box for
// a character none of them has). Needs the font packages of
// scripts/packages.txt.
#include <fmt/format.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "api/language_table.h"
#include "base/unicode.h"
#include "base/unicode_text.h"

namespace kelvra::ui {
namespace {

// Whether an installed face has `c`, by fontconfig's coverage.
bool some_face_has(char32_t c) {
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* faces = FcFontList(nullptr, pattern, fields);
  const bool found = faces != nullptr && faces->nfont > 0;
  if (faces != nullptr) FcFontSetDestroy(faces);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);
  FcCharSetDestroy(wanted);
  return found;
}

// The characters of `name` no face has; the invisible ones draw nothing.
std::string characters_without_a_face(std::string_view name) {
  std::string missing;
  for (std::size_t at = 0; at < name.size();) {
    const auto decoded = decode_utf8_at(name, at);
    if (!decoded) return "invalid UTF-8";
    const char32_t c = decoded->code_point;
    if (!is_default_ignorable(c) && !some_face_has(c)) missing += fmt::format("U+{:04X} ", static_cast<std::uint32_t>(c));
    at += decoded->length;
  }
  return missing;
}

TEST(LanguageNameFaces, EveryNativeNameHasAFaceForEachCharacter) {
  ASSERT_TRUE(FcInit());
  for (const api::LanguageInfo& language : api::language_table()) {
    EXPECT_EQ(characters_without_a_face(language.native_name), "") << language.code << " " << language.native_name;
  }
  // The check itself sees a missing face: an unassigned code point.
  EXPECT_FALSE(some_face_has(0x0378));
}

}  // namespace
}  // namespace kelvra::ui
