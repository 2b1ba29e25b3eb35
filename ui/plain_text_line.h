#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;
class QTextLayout;

namespace kelvra::ui {

// One line of outside text, drawn as plain text (nothing in it is read as
// markup) where a Text would draw it, but with emoji presentation: what
// asks for it with U+FE0F is set in the colour emoji face
// (emoji_presentation.h). Cut at the right with "…" when it is wider than
// the item, between user-perceived characters. Its implicit size is the
// whole text's line. UI thread only.
class PlainTextLine : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)
  Q_PROPERTY(QFont font READ font WRITE set_font NOTIFY font_changed)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)
  // Centred across the item's width; else from its left edge.
  Q_PROPERTY(bool centered READ centered WRITE set_centered NOTIFY centered_changed)
  // Whether the item's width cut the text.
  Q_PROPERTY(bool truncated READ truncated NOTIFY truncated_changed)
  // Always Text.PlainText: says so to whoever checks.
  Q_PROPERTY(int textFormat READ text_format CONSTANT)

 public:
  explicit PlainTextLine(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void set_text(const QString& text);
  QFont font() const { return font_; }
  void set_font(const QFont& font);
  QColor color() const { return color_; }
  void set_color(const QColor& color);
  bool centered() const { return centered_; }
  void set_centered(bool centered);
  bool truncated() const { return truncated_; }
  static int text_format() { return Qt::PlainText; }

  void paint(QPainter* painter) override;

 signals:
  void text_changed();
  void font_changed();
  void color_changed();
  void centered_changed();
  void truncated_changed();

 protected:
  void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;

 private:
  void measure();
  void update_truncated();

  QString text_;
  QFont font_;
  QColor color_ = Qt::black;
  bool centered_ = false;
  bool truncated_ = false;
  qreal natural_width_ = 0;
};

}  // namespace kelvra::ui
