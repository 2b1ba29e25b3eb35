/*
 * Checks the QML globals of a window from both sides: values are written through the C++ setters
 * and read back as QML sees them. Theme tokens are compared with a fixed table in each scheme,
 * while text and platform values are watched through small live QML objects that stay bound across
 * changes. Timing is part of what is checked, since some changes reach a binding at once and
 * others only after the event loop has run.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>

#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

// Expected values are kept as text so that colours, numbers and the boolean fit one table;
// token_text brings the live values into the same form.
struct Token {
  const char* name;
  const char* dark;   // #AARRGGBB for colours, a number otherwise
  const char* light;  // null: the same in both schemes
};

// The 55 tokens in declaration order.
constexpr Token tokens[] = {
    {"accent", "#ff5a8cf0", "#ff2f6feb"},
    {"accent_strong", "#ff77a2f4", "#ff255ac0"},
    {"accent_medium", "#ff6a98f3", "#ff2963d2"},
    {"on_accent", "#ff0e1a33", "#ffffffff"},
    {"accent_soft", "#1a5a8cf0", "#1a2f6feb"},
    {"background", "#ff1f1f1f", "#fffafafa"},
    {"border", "#ff363636", "#ffe5e5e5"},
    {"fill_muted", "#ff2d2d2d", "#ffededed"},
    {"danger", "#fff06363", "#ffdc2626"},
    {"danger_border", "#4df06363", "#4ddc2626"},
    {"danger_strong", "#fff27673", "#ffc12825"},
    {"danger_soft", "#1af06363", "#1adc2626"},
    {"dark", "true", "false"},
    {"text_secondary", "#ffcccccc", "#ff2b2b2b"},
    {"text", "#ffececec", "#ff111111"},
    {"accent_border", "#4d5a8cf0", "#4d2f6feb"},
    {"tint_faint", "#0dececec", "#0d111111"},
    {"accent_translucent", "#a65a8cf0", "#a62f6feb"},
    {"tint_medium", "#38ececec", "#38111111"},
    {"duration_normal", "200", nullptr},
    {"duration_fast", "150", nullptr},
    {"text_muted", "#ffa1a1a1", "#ff6b6b6b"},
    {"scrim", "#99000000", "#61111111"},
    {"tint_light", "#17ececec", "#17111111"},
    {"tint_strong", "#4dececec", "#4d111111"},
    {"radius_large", "16", nullptr},
    {"radius_medium", "12", nullptr},
    {"radius_small", "8", nullptr},
    {"icon", "#ffd1d1d1", "#ff636363"},
    {"icon_secondary", "#ffd1d1d1", "#ff636363"},
    {"text_faint", "#ff9f9f9f", "#ff8b8b8b"},
    {"surface_alt", "#ff2c2c2c", "#fffcfcfc"},
    {"field_fill", "#ff313131", "#fff4f4f4"},
    {"surface_raised", "#ff373737", "#ffffffff"},
    {"shadow", "#66000000", "#14111111"},
    {"surface_sunken", "#ff101010", "#fff1f1f1"},
    {"space_xs", "4", nullptr},
    {"space_s", "8", nullptr},
    {"space_m", "12", nullptr},
    {"space_l", "16", nullptr},
    {"space_xl", "20", nullptr},
    {"space_2xl", "24", nullptr},
    {"space_3xl", "32", nullptr},
    {"success", "#ff3ec46d", "#ff17a34a"},
    {"success_soft", "#1f3ec46d", "#1f17a34a"},
    {"surface", "#ff2a2a2a", "#ffffffff"},
    {"font_size_display", "32", nullptr},
    {"font_size_body", "16", nullptr},
    {"font_size_title", "20", nullptr},
    {"font_size_small", "14", nullptr},
    {"font_size_heading", "24", nullptr},
    {"font_size_caption", "12", nullptr},
    {"warning", "#ffe8c14a", "#ffeab308"},
    {"warning_text", "#ffe8c14a", "#ff7f6423"},
    {"warning_soft", "#29e8c14a", "#29eab308"},
};

// Picks the spelling by the property's stored type. A colour becomes lower-case hex with alpha
// first, such as #ff5a8cf0, so the table must use lower case too. Whatever is neither colour nor
// bool goes through double, which prints 200 as "200" whether the property is an int or a real.
QString token_text(const QObject& theme, const char* name) {
  const QVariant value = theme.property(name);
  if (value.metaType() == QMetaType::fromType<QColor>()) return value.value<QColor>().name(QColor::HexArgb);
  if (value.metaType() == QMetaType::fromType<bool>()) return value.toBool() ? "true" : "false";
  return QString::number(value.toDouble());
}

TEST_F(WindowTest, ThemeTokensInBothSchemes) {
  // Adding or removing a row must change this count as well, or the file does not compile.
  static_assert(std::size(tokens) == 55);
  const QObject& theme = *window->quick_window().property("theme_global").value<QObject*>();
  // Both schemes are set explicitly, so the result does not rest on the one the window starts
  // with.
  for (const bool dark : {false, true}) {
    window->theme().set_dark(dark);
    EXPECT_EQ(window->theme().get_dark(), dark);
    for (const Token& token : tokens) {
      // In the light pass accent expects #ff2f6feb, while radius_large has no light value and
      // expects its dark entry, "16".
      const char* expected = dark || token.light == nullptr ? token.dark : token.light;
      EXPECT_EQ(token_text(theme, token.name).toStdString(), expected) << token.name << (dark ? " dark" : " light");
    }
  }
}

// A binding over the window's globals, as a screen would hold one.
class Binding {
 public:
  // Type and expression are pasted into QML source, so "bool" and "Platform.is_windows" give a
  // property declared as bool value: Platform.is_windows. The component may go at the end of the
  // constructor; the created object keeps the binding, and needs the engine to outlive it.
  Binding(QQmlEngine& engine, const QString& type, const QString& expression) {
    QQmlComponent component(&engine);
    component.setData(("import QtQuick\nimport Kelvra.Ui\nQtObject { property " + type + " value: " + expression + " }")
                          .toUtf8(),
                      QUrl());
    object_.reset(component.create());
    // A constructor cannot use the fatal ASSERT macros, so a QML error is recorded here and the
    // object stays null.
    EXPECT_NE(object_, nullptr) << component.errorString().toStdString();
  }
  // Gives an invalid variant when creation failed, which text() turns into an empty string.
  QVariant value() const { return object_ ? object_->property("value") : QVariant(); }
  std::string text() const { return value().toString().toStdString(); }

 private:
  std::unique_ptr<QObject> object_;
};

TEST_F(WindowTest, LocalizeTextFollowsEnablingLanguageAndTranslator) {
  api::RuntimeText& runtime_text = window->runtime_text();
  runtime_text.on_translate([](std::string text, bool english) { return (english ? "en:" : "zh:") + text; });
  // Created once and kept for the whole test, so each later change of text comes from the binding
  // re-evaluating.
  Binding stopped(window->engine(), "string", "RuntimeText.localize_text(\"已停止\")");
  EXPECT_EQ(stopped.text(), "已停止");  // identity before it is enabled

  // Enabling reaches the binding without an event loop turn; the prefix is zh because english is
  // still false.
  runtime_text.set_enabled(true);
  EXPECT_EQ(stopped.text(), "zh:已停止");
  window->set_ui_english(true);  // mirrored into RuntimeText.english once the loop turns
  QCoreApplication::processEvents();
  EXPECT_TRUE(runtime_text.get_english());
  EXPECT_EQ(stopped.text(), "en:已停止");

  // Replacing the translator also re-evaluates existing bindings at once.
  runtime_text.on_translate([](std::string text, bool) { return "new:" + text; });
  EXPECT_EQ(stopped.text(), "new:已停止");
  EXPECT_EQ(runtime_text.localize_text("x"), "new:x");
}

// Once enabled, the text no longer passes through unchanged: with no translator the result is
// empty.
TEST_F(WindowTest, LocalizeTextWithoutTranslatorIsEmpty) {
  window->runtime_text().set_enabled(true);
  Binding stopped(window->engine(), "string", "RuntimeText.localize_text(\"已停止\")");
  EXPECT_EQ(stopped.text(), "");
}

TEST_F(WindowTest, PlatformFollowsIsWindows) {
  Binding windows(window->engine(), "bool", "Platform.is_windows");
  EXPECT_FALSE(windows.value().toBool());
  window->set_is_windows(true);
  EXPECT_FALSE(windows.value().toBool()) << "a reaction follows once the loop turns";
  QCoreApplication::processEvents();
  EXPECT_TRUE(windows.value().toBool());
}

}  // namespace
}  // namespace kelvra::ui
