/*
 * Finds the desktop's colour emoji family through fontconfig and splits a text into what to draw
 * and which ranges to draw in that family. The text is walked by grapheme cluster, so a sequence
 * is set in the emoji face as a whole. Without a family or a selector the text passes through
 * unchanged, with no formats.
 */
#include "ui/emoji_presentation.h"

#include <fontconfig/fontconfig.h>

#include <QStringView>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <memory>

namespace kelvra::ui {
namespace {

constexpr char16_t emoji_selector = 0xFE0F;

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

QString find_colour_emoji_family() {
  Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("emoji")));
  if (!pattern) return {};
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern face(FcFontMatch(nullptr, pattern.get(), &result));
  FcBool colour = FcFalse;
  FcChar8* family = nullptr;
  if (!face || result != FcResultMatch || FcPatternGetBool(face.get(), FC_COLOR, 0, &colour) != FcResultMatch ||
      colour == FcFalse || FcPatternGetString(face.get(), FC_FAMILY, 0, &family) != FcResultMatch) {
    return {};
  }
  // The string belongs to `face`, so it is copied before the pattern is destroyed on return.
  return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

}  // namespace

const QString& colour_emoji_family() {
  // Looked up once, on the first call; a later change of the desktop's fonts is not seen.
  static const QString family = find_colour_emoji_family();
  return family;
}

EmojiPresentation emoji_presentation(const QString& text, const QString& emoji_family) {
  EmojiPresentation shown;
  if (emoji_family.isEmpty() || !text.contains(QChar(emoji_selector))) {
    shown.drawn = text;
    return shown;
  }
  QTextCharFormat emoji;
  emoji.setFontFamilies(QStringList{emoji_family});
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  for (qsizetype end = clusters.toNextBoundary(); end != -1; start = end, end = clusters.toNextBoundary()) {
    const QStringView cluster = QStringView(text).mid(start, end - start);
    if (!cluster.contains(QChar(emoji_selector))) {
      shown.drawn += cluster;
      continue;
    }
    // Ranges count in `drawn`, which runs shorter than `text` with each selector dropped: "a",
    // heart, U+FE0F, "b" gives three characters and the range start 1, length 1.
    const auto from = static_cast<int>(shown.drawn.size());
    for (const QChar c : cluster) {
      if (c != QChar(emoji_selector)) shown.drawn += c;
    }
    QList<QTextLayout::FormatRange>& formats = shown.formats;
    // A cluster that begins where the last range ends extends it: two hearts in a row give one
    // range, start 0, length 2.
    if (!formats.isEmpty() && formats.back().start + formats.back().length == from) {
      formats.back().length = static_cast<int>(shown.drawn.size()) - formats.back().start;
    } else {
      formats.append({from, static_cast<int>(shown.drawn.size()) - from, emoji});
    }
  }
  return shown;
}

}  // namespace kelvra::ui
