#include "ui/interface_font.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>
#include <memory>

#include "ui/lang.h"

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

const QString& latin_family() {
  static const QString latin = latin_sans_family();
  return latin;
}

}  // namespace

QString InterfaceFont::family(const QString& ui_font, bool english) {
  if (!english || !family_is_cjk(ui_font)) return ui_font;
  const QString& latin = latin_family();
  if (latin.isEmpty()) return ui_font;
  // A family of its own per CJK face: Qt takes the substitutes in order
  // and falls back through the rest for each character.
  const QString alias = QStringLiteral("Kelvra Latin before ") + ui_font;
  if (QFont::substitutes(alias).isEmpty()) QFont::insertSubstitutions(alias, {latin, ui_font});
  return alias;
}

namespace {

constexpr const char* interface_family = "Kelvra Interface";

// The application's font before it named our family.
QFont& desktop_font() {
  static QFont font;
  return font;
}

QStringList interface_faces(bool english) {
  const QString face = QFontInfo(desktop_font()).family();
  if (english && !latin_family().isEmpty() && family_is_cjk(face)) return {latin_family(), face};
  return {face};
}

void set_interface_faces(bool english) {
  const QString family = QString::fromLatin1(interface_family);
  const QStringList faces = interface_faces(english);
  QStringList lowered;
  for (const QString& face : faces) lowered << face.toLower();
  if (QFont::substitutes(family) == lowered) return;
  // Qt keeps substitutes under the lowered name, and removes by the name
  // as given.
  QFont::removeSubstitutions(family.toLower());
  QFont::insertSubstitutions(family, faces);
  // A font keeps the faces it resolved; a change of the font database
  // drops them only for fonts its cache still lists, which a font that
  // already lived through one change is not. Dropping the whole cache makes
  // every font resolve again. A font registered and dropped again then
  // makes every window lay its texts out anew.
  QFont::cleanup();
  QFile file(QStringLiteral(":/kelvra/fonts/Lato-Medium.ttf"));
  if (!file.open(QIODevice::ReadOnly)) return;
  QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFontFromData(file.readAll()));
}

}  // namespace

void InterfaceFont::follow_language(bool english) { set_interface_faces(english); }

void use_interface_font() {
  const QString family = QString::fromLatin1(interface_family);
  if (QGuiApplication::font().family() == family) return;
  desktop_font() = QGuiApplication::font();
  QFont::removeSubstitutions(family.toLower());
  QFont::insertSubstitutions(family, interface_faces(Lang::instance().index() == 1));
  QFont font = desktop_font();
  font.setFamily(family);
  QGuiApplication::setFont(font);
}

}  // namespace kelvra::ui
