#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include "ui/brand_fonts.h"
#include "ui/interface_font.h"
#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

TEST_F(WindowTest, WindowShape) {
  const QQuickWindow& quick_window = window->quick_window();
  EXPECT_EQ(quick_window.width(), 1280);
  EXPECT_EQ(quick_window.height(), 880);
  EXPECT_EQ(quick_window.minimumWidth(), 980);
  EXPECT_EQ(quick_window.minimumHeight(), 760);
  EXPECT_FALSE(quick_window.isVisible());
  EXPECT_EQ(quick_window.title(), "Kelvra · 会议翻译");
}

TEST_F(WindowTest, TitleFollowsPageAndSignIn) {
  window->set_active_page(2);
  EXPECT_EQ(window->quick_window().title(), "Kelvra · 会场口译");
  window->set_startup_complete(true);  // and nobody signed in
  EXPECT_EQ(window->quick_window().title(), "Kelvra · 登录");
  ASSERT_TRUE(Lang::instance().select("en").ok());
  EXPECT_EQ(window->quick_window().title(), "Kelvra · Sign in");
  window->set_signed_in(true);
  EXPECT_EQ(window->quick_window().title(), "Kelvra · Venue interpretation");
}

TEST_F(WindowTest, BackgroundFollowsTheScheme) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const bool dark : {false, true}) {
    window->theme().set_dark(dark);
    const QString path = folder.filePath(dark ? "dark.png" : "light.png");
    ASSERT_TRUE(window->save_first_frame(path).ok());
    const QImage frame(path);
    ASSERT_FALSE(frame.isNull());
    // A point of the page left of the home panel's centred column.
    EXPECT_EQ(frame.pixelColor(frame.width() / 4, frame.height() / 2).name().toStdString(),
              dark ? "#1f1f1f" : "#fafafa");
  }
}

TEST_F(WindowTest, UiFontIsTheWindowsFamily) {
  EXPECT_EQ(window->quick_window().property("font").value<QFont>().family(), "PingFang SC");
  window->set_is_windows(true);
  EXPECT_EQ(window->quick_window().property("font").value<QFont>().family(), "Segoe UI");
  window->set_ui_font("WenQuanYi Micro Hei");
  window->set_is_windows(false);
  EXPECT_EQ(window->quick_window().property("font").value<QFont>().family(), "WenQuanYi Micro Hei");
}

// The face Qt sets a text's first glyph run in.
QString face_setting(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  return runs.isEmpty() ? QString() : runs.front().rawFont().familyName().toLower();
}

// The first plain text item of the window: those take the application's
// font, not the window's.
QObject* plain_text(QObject& root) {
  for (QObject* item : root.findChildren<QObject*>()) {
    if (QByteArray(item->metaObject()->className()).startsWith("QQuickText_")
        || QByteArray(item->metaObject()->className()) == "QQuickText") return item;
  }
  return nullptr;
}

// On a Chinese desktop `ui_font` and the application font are a CJK face,
// whose Latin letters and curly quotes are full-width: the English
// interface sets them in a Latin face and keeps the CJK face for Chinese
// characters; the Chinese interface and a Latin `ui_font` stay as they are,
// across a switch of language.
TEST_F(WindowTest, EnglishSetsLatinTextInALatinFaceBeforeACjkDesktopFont) {
  const QString cjk = "wenquanyi micro hei";
  QFont desktop = QGuiApplication::font();
  desktop.setFamily(QFontInfo(desktop).family());
  QGuiApplication::setFont(QFont(cjk));
  auto created = QtMainWindow::create({});
  ASSERT_TRUE(created.ok());
  QtMainWindow& cjk_window = *created.value();
  QObject* text = plain_text(cjk_window.root());
  ASSERT_NE(text, nullptr);
  const auto window_font = [&] { return cjk_window.quick_window().property("font").value<QFont>(); };
  const auto text_font = [&] { return text->property("font").value<QFont>(); };
  cjk_window.set_ui_font(cjk.toStdString());
  EXPECT_EQ(face_setting(window_font(), "“I speak”"), cjk);
  EXPECT_EQ(face_setting(text_font(), "“I speak”"), cjk);

  // The same texts, switched both ways several times: every switch holds.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(Lang::instance().select("en").ok());
    for (const QFont& font : {window_font(), text_font()}) {
      const QString latin = face_setting(font, "“I speak”");
      EXPECT_FALSE(latin.isEmpty()) << "round " << round;
      EXPECT_NE(latin, cjk) << "round " << round;
      EXPECT_EQ(face_setting(font, "中文"), cjk) << "round " << round;
    }
    ASSERT_TRUE(Lang::instance().select("").ok());
    EXPECT_EQ(window_font().family().toLower(), cjk);
    EXPECT_EQ(face_setting(text_font(), "“我说”"), cjk) << "round " << round;
    EXPECT_EQ(face_setting(QGuiApplication::font(), "“我说”"), cjk) << "round " << round;
  }

  cjk_window.set_ui_font("DejaVu Sans");
  ASSERT_TRUE(Lang::instance().select("en").ok());
  EXPECT_EQ(window_font().family(), "DejaVu Sans");
  QGuiApplication::setFont(desktop);
  use_interface_font();
}

TEST_F(WindowTest, BrandFamilyIsLato) {
  for (const auto& [weight, style] : {std::pair{QFont::Normal, "Regular"}, std::pair{QFont::Medium, "Medium"}}) {
    QFont brand(QString::fromLatin1(brand_font_family));
    brand.setWeight(weight);
    const QFontInfo face(brand);
    EXPECT_EQ(face.family().toStdString(), "Lato");
    EXPECT_EQ(face.styleName().toStdString(), style);
  }
}

// Code-like texts name "Consolas" or "monospace"; both must set digits in
// equal advances, so counters and device names line up. Fontconfig's own
// "monospace" differs between desktops: run this once more with
// fonts-noto-mono installed (it makes that Noto Sans Mono, which Qt calls
// proportional), e.g. from a private fontconfig file that adds the package's
// extracted fonts folder, through FONTCONFIG_FILE.
TEST_F(WindowTest, MonospaceFamiliesHaveEqualDigitAdvances) {
  for (const char* family : {"Consolas", "monospace"}) {
    const QFont font(QString::fromLatin1(family));
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
      EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero)
          << family << " gave " << QFontInfo(font).family().toStdString() << ", digit " << digit;
    }
    // Not the proportional interface face, whose digits may be tabular too.
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W'))) << family;
  }
}

}  // namespace
}  // namespace kelvra::ui
