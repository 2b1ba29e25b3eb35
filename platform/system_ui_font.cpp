/*
 * Turns a fixed-width UTF-16 face name into a UTF-8 family name, replacing an unusable one with
 * the fallback.
 */
#include "platform/system_ui_font.h"

#include <algorithm>
#include <optional>

#include "base/unicode.h"
#include "base/unicode_text.h"

namespace kelvra::platform {
namespace {

constexpr std::size_t face_units = 32;

}  // namespace

std::string ui_font_name_from_face(std::span<const char16_t> face) {
  // This cut comes before pairing, so a surrogate pair that straddles the limit counts as unpaired
  // and gives the fallback.
  face = face.first(std::min(face.size(), face_units));
  const auto end = std::find(face.begin(), face.end(), u'\0');
  face = face.first(static_cast<std::size_t>(end - face.begin()));
  std::string name;
  bool blank = true;
  for (std::size_t i = 0; i < face.size(); ++i) {
    char32_t code_point = face[i];
    if (code_point >= 0xdc00 && code_point <= 0xdfff) return std::string(fallback_ui_font);
    if (code_point >= 0xd800 && code_point <= 0xdbff) {
      if (i + 1 >= face.size() || face[i + 1] < 0xdc00 || face[i + 1] > 0xdfff) {
        return std::string(fallback_ui_font);
      }
      // Taking the low half here also advances i past it: d83d de00 gives 0x10000 + 0xf400 + 0x200
      // = 0x1f600.
      code_point = 0x10000 + ((code_point - 0xd800) << 10) + (face[++i] - 0xdc00);
    }
    if (!is_unicode_white_space(code_point)) blank = false;
    append_utf8(name, code_point);
  }
  if (blank) return std::string(fallback_ui_font);
  return name;
}

}  // namespace kelvra::platform
