#include "ui/interface_font.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QStringList>
#include <memory>

namespace kelvra::ui {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// A face with the commonest Han character is a CJK face: its Latin glyphs
// and quotes are set on the CJK grid.
bool covers_han(const FcPattern* face) {
  FcCharSet* characters = nullptr;
  if (FcPatternGetCharSet(face, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
  return FcCharSetHasChar(characters, 0x4e00) != FcFalse;
}

QString family_of(const FcPattern* face) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(face, FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// Prepared as Qt prepares a request: the desktop's rules, then the defaults
// (the locale's language among them, unless the pattern names one).
Pattern prepared(const QString& text) {
  Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(text.toUtf8().constData())));
  if (!pattern) return {};
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

bool family_is_cjk(const QString& family) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return false;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern face(FcFontMatch(nullptr, pattern.get(), &result));
  return face && result == FcResultMatch && covers_han(face.get());
}

// The desktop's sans-serif for English text: the first face of its order
// without Han, or none where every sans-serif face is a CJK one.
QString latin_sans_family() {
  const Pattern pattern = prepared(QStringLiteral("sans-serif:lang=en"));
  if (!pattern) return {};
  FcResult result = FcResultNoMatch;
  FontSet faces(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
  if (!faces) return {};
  for (int index = 0; index < faces->nfont; ++index) {
    if (!covers_han(faces->fonts[index])) return family_of(faces->fonts[index]);
  }
  return {};
}

}  // namespace

QString InterfaceFont::family(const QString& ui_font, bool english) {
  if (!english || !family_is_cjk(ui_font)) return ui_font;
  static const QString latin = latin_sans_family();
  if (latin.isEmpty()) return ui_font;
  // A family of its own per CJK face: Qt takes the substitutes in order
  // and falls back through the rest for each character.
  const QString alias = QStringLiteral("Kelvra Latin before ") + ui_font;
  if (QFont::substitutes(alias).isEmpty()) QFont::insertSubstitutions(alias, {latin, ui_font});
  return alias;
}

}  // namespace kelvra::ui
