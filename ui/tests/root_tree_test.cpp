// The root's tree in the real window: where the keys go at start, what a
// screen reader can reach, and the layers that follow the program's lists.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>
#include <string>
#include <vector>

#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

QQuickItem* item_named(QObject& root, const char* name) {
  return root.findChild<QQuickItem*>(QString::fromLatin1(name));
}

bool has_item(QObject& root, const char* layer) {
  QQuickItem* slot = item_named(root, layer);
  return slot != nullptr && slot->property("item").value<QObject*>() != nullptr;
}

// The names of the hidden measuring clips an accessible node sits in.
void find_measured_nodes(QAccessibleInterface* node, std::vector<std::string>& found) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (child == nullptr) continue;
    for (auto* item = qobject_cast<QQuickItem*>(child->object()); item != nullptr; item = item->parentItem()) {
      if (item->objectName().endsWith("_clip")) {
        found.push_back(item->objectName().toStdString() + ": " + child->text(QAccessible::Name).toStdString());
        break;
      }
    }
    find_measured_nodes(child, found);
  }
}

class ShownWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QQuickWindow& quick = window->quick_window();
    quick.show();
    quick.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&quick));
  }
};

TEST_F(ShownWindowTest, TheContentHasTheKeysAtStart) {
  QQuickItem* focused = window->quick_window().activeFocusItem();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName().toStdString(), "content_key_scope");
}

TEST_F(ShownWindowTest, MeasuringElementsAreOutOfReachOfScreenReaders) {
  QAccessible::setActive(true);
  std::vector<std::string> found;
  find_measured_nodes(QAccessible::queryAccessibleInterface(&window->quick_window()), found);
  QAccessible::setActive(false);
  EXPECT_EQ(found, std::vector<std::string>{});
  // They still measure.
  EXPECT_GT(root().property("source_language_button_width").toDouble(), 60);
  EXPECT_GT(root().property("service_name_text_preferred_width").toDouble(), 40);
}

TEST_F(WindowTest, TheFirstCaptionRowHidesTheCoach) {
  window->set_signed_in(true);
  ASSERT_TRUE(QQmlProperty::write(&root(), "coach_visible", true));
  window->set_status_text("连接失败");  // a failed meeting keeps its rows in view
  EXPECT_TRUE(has_item(root(), "ConfigurationCoachOverlay"));
  window->set_caption_rows({{"你好", "Hello", true}});
  EXPECT_FALSE(has_item(root(), "ConfigurationCoachOverlay"));
  window->set_caption_rows({});
  EXPECT_TRUE(has_item(root(), "ConfigurationCoachOverlay"));
}

TEST_F(WindowTest, ALongServiceNameLeavesTheWindowSize) {
  const double pill = root().property("service_pill_width").toDouble();
  ASSERT_TRUE(QQmlProperty::write(&root(), "current_service_name", QString(200, QChar('W'))));
  EXPECT_GT(root().property("service_pill_width").toDouble(), pill + 500);
  const QQuickWindow& quick_window = window->quick_window();
  EXPECT_EQ(quick_window.width(), 1280);
  EXPECT_EQ(quick_window.minimumWidth(), 980);
}

}  // namespace
}  // namespace kelvra::ui
