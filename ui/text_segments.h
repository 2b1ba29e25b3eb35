#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelvra::ui {

// Text measures the QML engine lacks: it has no Unicode segmenter, and a
// string's length counts UTF-16 units.
class TextSegments final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit TextSegments(QObject* parent = nullptr) : QObject(parent) {}

  // User-perceived characters (extended grapheme clusters): an emoji with
  // its skin tone, or a letter with its combining marks, counts once.
  Q_INVOKABLE static int grapheme_count(const QString& text);
};

}  // namespace kelvra::ui
