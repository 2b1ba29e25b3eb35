#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

namespace kelvra::ui {

// The desktop's colour emoji face (fontconfig's "emoji" where that is a
// colour face), or empty where there is none. UI thread only.
const QString& colour_emoji_family();

// A text as it is drawn with emoji presentation: each user-perceived
// character that holds U+FE0F (a red heart, a keycap, a rainbow flag) is
// set in `emoji_family`. Qt 6.4 takes the first face that has a character,
// and the interface's text faces have the heart, the digits and the flag
// before the colour face does. The selector itself is left out of `drawn`
// in those runs: the colour face has no glyph for it, and a glyph from
// another face would split the face's sequences (the keycap's digit from
// its keycap). Everything else, U+FE0E included, is drawn as written.
struct EmojiPresentation {
  QString drawn;
  QList<QTextLayout::FormatRange> formats;
};
EmojiPresentation emoji_presentation(const QString& text, const QString& emoji_family);

}  // namespace kelvra::ui
