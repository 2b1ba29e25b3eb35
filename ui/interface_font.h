#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelvra::ui {

// The window's font family for an interface language. On a Chinese desktop
// fontconfig's "sans-serif" (the window's `ui_font`) is a CJK face, whose
// Latin letters and curly quotes are full-width: the English interface
// would draw its own text in them. There, English gets a family that tries
// the desktop's Latin sans-serif first and keeps `ui_font` as the fallback
// for Chinese characters; a `ui_font` without Chinese, and the Chinese
// interface, keep `ui_font` as it is. UI thread only.
class InterfaceFont final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit InterfaceFont(QObject* parent = nullptr) : QObject(parent) {}

  // The window's family: its controls take it.
  Q_INVOKABLE static QString family(const QString& ui_font, bool english);
  // Plain texts take the application's font, copied when each is made:
  // that font names a family of ours whose faces follow the language (the
  // desktop's default face, after the Latin one in English), and the texts
  // are laid out again, in the new faces, on every switch.
  Q_INVOKABLE static void follow_language(bool english);
};

// Makes the application's font that family, for the current translation
// language; again after anyone else replaced it. Before a window's QML
// loads, UI thread.
void use_interface_font();

}  // namespace kelvra::ui
