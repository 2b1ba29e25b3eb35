/*
 * Counts graphemes by stepping Qt's boundary finder, which returns -1 past the end, so empty text
 * gives 0.
 */
#include "ui/text_segments.h"

#include <QTextBoundaryFinder>

namespace kelvra::ui {

int TextSegments::grapheme_count(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

}  // namespace kelvra::ui
