#pragma once

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>
#include <QStringList>
#include <memory>

#include "testing/result_assertions.h"
#include "ui/lang.h"
#include "ui/qt_main_window.h"

namespace kelvra::ui {

// A fresh real window per test, built for `locales()` (none: Chinese). The
// translation language is process-wide, so it is reset around each test.
class WindowTest : public ::testing::Test {
 protected:
  virtual QStringList locales() const { return {}; }

  void SetUp() override {
    ASSERT_TRUE(Lang::instance().select("").ok());
    auto created = QtMainWindow::create(locales());
    ASSERT_TRUE(created.ok()) << created.error().detail;
    window = std::move(value_of(created));
  }

  void TearDown() override {
    window.reset();
    ASSERT_TRUE(Lang::instance().select("").ok());
  }

 public:
  QObject& root() const { return window->root(); }

  // Calls a function of the root from script, as a screen would.
  QJSValue call(const QString& function, const QJSValueList& arguments = {}) const {
    QJSValue object = window->engine().newQObject(&window->root());
    QJSValue result = object.property(function).callWithInstance(object, arguments);
    EXPECT_FALSE(result.isError()) << result.toString().toStdString();
    return result;
  }

  std::shared_ptr<QtMainWindow> window;
};

}  // namespace kelvra::ui
