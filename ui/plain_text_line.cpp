/*
 * Draws one line of text, shortened with "…" when the item is too narrow for it. measure() lays
 * the text out, keeps its natural width and sets the implicit size; update_truncated() compares
 * that width with the item's and sets the flag that paint() goes by. Changes of text or font pass
 * through measure(), while a resize only repeats the comparison. paint() lays the line out afresh,
 * so no layout is kept between frames.
 */
#include "ui/plain_text_line.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>
#include <QtMath>
#include <memory>

#include "ui/emoji_presentation.h"

namespace kelvra::ui {
namespace {

struct LaidOutLine {
  std::unique_ptr<QTextLayout> layout;
  qreal width = 0;
  qreal height = 0;
};

LaidOutLine lay_out(const QString& text, const QFont& font) {
  const EmojiPresentation shown = emoji_presentation(text, colour_emoji_family());
  LaidOutLine line{std::make_unique<QTextLayout>(shown.drawn, font), 0, 0};
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  line.layout->setTextOption(option);
  line.layout->setFormats(shown.formats);
  line.layout->beginLayout();
  QTextLine only = line.layout->createLine();
  // The line needs a width before its natural width can be read; one this large does not limit it.
  if (only.isValid()) only.setLineWidth(1e6);
  line.layout->endLayout();
  if (only.isValid()) {
    line.width = only.naturalTextWidth();
    line.height = only.height();
  }
  return line;
}

// The longest beginning of `text`, in whole user-perceived characters, that
// fits `width` with "…" after it.
QString fitted(const QString& text, const QFont& font, qreal width) {
  // For four plain letters `ends` is 1, 2, 3, the full length being left out. If two letters and
  // the ellipsis fit but three do not, the search tries ends[1] (fits, low = 2), then ends[2] (too
  // wide, high = 2) and cuts after ends[1] = 2 letters.
  QList<qsizetype> ends;
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype end = clusters.toNextBoundary(); end != -1 && end < text.size(); end = clusters.toNextBoundary()) {
    ends.append(end);
  }
  const QString ellipsis = QStringLiteral("…");
  qsizetype low = 0;
  qsizetype high = ends.size();
  // The longest fitting beginning, found among ends[0, low).
  while (low < high) {
    const qsizetype middle = (low + high) / 2;
    if (lay_out(text.left(ends[middle]) + ellipsis, font).width <= width) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low == 0 ? ellipsis : text.left(ends[low - 1]) + ellipsis;
}

}  // namespace

namespace {

// The application's font in pixels, as a host sets its size: a font with a
// point size too would make QML warn on each `font.pixelSize`.
QFont application_font_in_pixels() {
  QFont font = QGuiApplication::font();
  if (font.pixelSize() <= 0) font.setPixelSize(QFontInfo(font).pixelSize());
  return font;
}

}  // namespace

PlainTextLine::PlainTextLine(QQuickItem* parent) : QQuickPaintedItem(parent), font_(application_font_in_pixels()) {
  setAntialiasing(true);
  // The interface's faces follow the language through the font database.
  connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
    measure();
    update();
  });
  measure();
}

void PlainTextLine::set_text(const QString& text) {
  if (text == text_) return;
  text_ = text;
  measure();
  update();
  emit text_changed();
}

void PlainTextLine::set_font(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  measure();
  update();
  emit font_changed();
}

void PlainTextLine::set_color(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit color_changed();
}

void PlainTextLine::set_centered(bool centered) {
  if (centered == centered_) return;
  centered_ = centered;
  update();
  emit centered_changed();
}

void PlainTextLine::measure() {
  const LaidOutLine line = lay_out(text_, font_);
  // Stored before the implicit size is set: an item without a width of its own resizes at once,
  // and geometryChange() then compares against this value.
  natural_width_ = line.width;
  setImplicitSize(qCeil(line.width), qCeil(line.height));
  update_truncated();
}

void PlainTextLine::update_truncated() {
  // Half a pixel absorbs rounding: 100.4 in an item 100 wide still fits, 100.6 is cut. paint()
  // grants fitted() the same allowance.
  const bool truncated = natural_width_ > width() + 0.5;
  if (truncated == truncated_) return;
  truncated_ = truncated;
  emit truncated_changed();
}

void PlainTextLine::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
  QQuickPaintedItem::geometryChange(new_geometry, old_geometry);
  if (new_geometry.width() != old_geometry.width()) update_truncated();
}

void PlainTextLine::paint(QPainter* painter) {
  const LaidOutLine line = lay_out(truncated_ ? fitted(text_, font_, width() + 0.5) : text_, font_);
  const qreal x = centered_ ? (width() - line.width) / 2 : 0;
  painter->setPen(color_);
  line.layout->draw(painter, QPointF(qMax<qreal>(0, x), (height() - line.height) / 2));
}

}  // namespace kelvra::ui
