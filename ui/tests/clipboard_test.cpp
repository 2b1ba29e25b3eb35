/*
 * Sets text through QtClipboard and reads it back through Qt's own application clipboard.
 */
#include "ui/qt_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace kelvra::ui {
namespace {

TEST(QtClipboard, HoldsTheTextItWasGiven) {
  QtClipboard clipboard;
  for (const char* text : {"sk-live 复制 🎧", ""}) {
    ASSERT_TRUE(clipboard.set_text(text).ok()) << text;
    // toStdString() encodes as UTF-8, so the emoji, a surrogate pair inside QString, must come
    // back as its four bytes.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
  }
}

}  // namespace
}  // namespace kelvra::ui
