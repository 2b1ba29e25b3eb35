#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>
#include <string_view>

#include "base/unicode.h"
#include "platform/system_ui_font.h"

namespace kelvra::platform {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// The family as the fixed 32-unit face field the rules expect: longer names
// are cut there, as the system's own field would cut them.
std::array<char16_t, 32> face_field(std::string_view family) {
  std::array<char16_t, 32> face{};
  std::size_t unit = 0;
  const auto put = [&](char16_t value) {
    if (unit < face.size()) face[unit++] = value;
  };
  for (std::size_t offset = 0; offset < family.size();) {
    const auto decoded = decode_utf8_at(family, offset);
    if (!decoded) return {};  // not UTF-8: no usable name
    const char32_t code_point = decoded->code_point;
    if (code_point >= 0x10000) {
      put(static_cast<char16_t>(0xd800 + ((code_point - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xdc00 + ((code_point - 0x10000) & 0x3ff)));
    } else {
      put(static_cast<char16_t>(code_point));
    }
    offset += decoded->length;
  }
  return face;
}

}  // namespace

std::string system_ui_font_name() {
  // A configuration of our own, released at the end: fontconfig's shared
  // default configuration stays alive for the whole process.
  Config config(FcInitLoadConfigAndFonts());
  if (!config) return std::string(fallback_ui_font);
  Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
  if (!pattern) return std::string(fallback_ui_font);
  if (!FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern)) return std::string(fallback_ui_font);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(config.get(), pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::string(fallback_ui_font);
  FcChar8* family = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) {
    return std::string(fallback_ui_font);
  }
  const auto face = face_field(reinterpret_cast<const char*>(family));
  return ui_font_name_from_face(face);
}

}  // namespace kelvra::platform
