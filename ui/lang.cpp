/*
 * Holds the process-wide language index and changes it by exact name or from the system's locales.
 * Both ways end in `set_index`, which alone writes the index and signals the change.
 */
#include "ui/lang.h"

#include <QJSEngine>

namespace kelvra::ui {
namespace {

// The registered languages, in index order: the source texts, then English.
const QStringList& registered_languages() {
  static const QStringList names{QString(), QStringLiteral("en")};
  return names;
}

// Cuts at the earliest separator, whichever it is: "ca_ES@valencia" gives "ca", and a locale
// without one is returned whole.
QString primary_subtag(const QString& locale) {
  qsizetype end = locale.size();
  for (const QChar separator : {QChar('-'), QChar('_'), QChar('@')}) {
    const qsizetype at = locale.indexOf(separator);
    if (at >= 0 && at < end) end = at;
  }
  return locale.left(end);
}

}  // namespace

Lang& Lang::instance() {
  // Never destroyed: engines of windows closed at exit may still hold it.
  static Lang* const lang = new Lang;
  return *lang;
}

Lang* Lang::create(QQmlEngine*, QJSEngine*) {
  Lang* const lang = &instance();
  // Without this the engine would take ownership and delete the object that other engines share.
  QJSEngine::setObjectOwnership(lang, QJSEngine::CppOwnership);
  return lang;
}

Status Lang::select(const QString& name) {
  const qsizetype index = registered_languages().indexOf(name);
  if (index < 0) {
    return fail(ErrorKind::NotSupported, "no translation for language \"" + name.toStdString() + "\"");
  }
  set_index(static_cast<int>(index));
  return {};
}

void Lang::select_from_locales(const QStringList& preferred) {
  if (preferred.isEmpty()) return set_index(0);
  // Later preferences are not consulted: "fr" before "en" selects index 0.
  const QString& locale = preferred.front();
  const QStringList& names = registered_languages();
  qsizetype index = names.indexOf(locale);
  if (index < 0) index = names.indexOf(primary_subtag(locale));
  set_index(index < 0 ? 0 : static_cast<int>(index));
}

void Lang::set_index(int index) {
  // Selecting the current language again emits nothing, so no binding is evaluated anew.
  if (index == index_) return;
  index_ = index;
  emit index_changed();
}

}  // namespace kelvra::ui
