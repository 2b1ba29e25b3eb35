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

}  // namespace

void register_brand_fonts() {
  static const bool registered = [] {
    const QString regular = register_face(":/kelvra/fonts/Lato-Regular.ttf");
    register_face(":/kelvra/fonts/Lato-Medium.ttf");
    QFont::insertSubstitution(QString::fromLatin1(brand_font_family), regular);
    // Code-like texts ask for "Consolas"; here they get the face fontconfig
    // picks for "monospace".
    QFont::insertSubstitution(QStringLiteral("Consolas"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    return true;
  }();
  (void)registered;
}

}  // namespace kelvra::ui
