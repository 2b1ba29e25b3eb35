#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "base/result.h"

class QQmlEngine;
class QJSEngine;

namespace kelvra::ui {

// The toolkit's text-translation language of the UI thread: index 0 shows
// the texts as written (Chinese), 1 English. `Tr.t` reads `index`, so every
// binding that picked a text is evaluated again when it changes. One per
// process, shared by every window's engine; UI thread only.
class Lang final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int index READ index NOTIFY index_changed)

 public:
  static Lang& instance();
  static Lang* create(QQmlEngine* engine, QJSEngine* script_engine);

  int index() const { return index_; }

  // "" (the source language) or "en"; any other name fails and changes
  // nothing.
  Status select(const QString& name);
  Q_INVOKABLE bool select_language(const QString& name) { return select(name).ok(); }

  // The language of the first preferred locale: a registered name equal to
  // the locale's, else one equal to its primary subtag (before "-", "_" or
  // "@"); without a match, or with no locale, the source language.
  void select_from_locales(const QStringList& preferred);

 signals:
  void index_changed();

 private:
  Lang() = default;
  void set_index(int index);

  int index_ = 0;
};

}  // namespace kelvra::ui
