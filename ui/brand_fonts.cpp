#include "ui/brand_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "base/check.h"

namespace kelvra::ui {
namespace {

QString register_face(const char* resource) {
  QFile file(QString::fromLatin1(resource));
  KELVRA_CHECK(file.open(QIODevice::ReadOnly), std::string("embedded font missing: ") + resource);
  const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
  KELVRA_CHECK(id >= 0, std::string("embedded font did not register: ") + resource);
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  KELVRA_CHECK(!families.isEmpty(), std::string("embedded font has no family: ") + resource);
  return families.front();
}

// Qt takes fontconfig's "monospace" as is, and on a desktop with Noto fonts
// that is Noto Sans Mono, which Qt reports as proportional; the faces listed
// first are fixed pitch wherever they are installed (the set-up installs
// DejaVu).
QString fixed_pitch_family() {
  for (const char* candidate : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono"}) {
    const QString family = QString::fromLatin1(candidate);
    if (QFontDatabase::hasFamily(family) && QFontDatabase::isFixedPitch(family)) return family;
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace

void register_brand_fonts() {
  static const bool registered = [] {
    const QString regular = register_face(":/kelvra/fonts/Lato-Regular.ttf");
    register_face(":/kelvra/fonts/Lato-Medium.ttf");
    QFont::insertSubstitution(QString::fromLatin1(brand_font_family), regular);
    // Code-like texts ask for "Consolas" or "monospace"; both get one fixed
    // pitch face.
    const QString fixed = fixed_pitch_family();
    QFont::insertSubstitution(QStringLiteral("Consolas"), fixed);
    QFont::insertSubstitution(QStringLiteral("monospace"), fixed);
    return true;
  }();
  (void)registered;
}

}  // namespace kelvra::ui
