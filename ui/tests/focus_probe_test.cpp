// What a screen reader meets on the window: each Tab stop is a node with a
// role and a name, a button's name is exposed once, and no text node is
// empty or hidden.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "ui/lang.h"
#include "ui/qt_main_window.h"

namespace kelvra::ui {
namespace {

std::string describe(QAccessibleInterface* node) {
  QObject* object = node->object();
  const QString type = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
  const QString name = object ? object->objectName() : QString();
  return (type + (name.isEmpty() ? QString() : "#" + name) + " \"" + node->text(QAccessible::Name) + "\"")
      .toStdString();
}

bool is_text_role(QAccessible::Role role) {
  return role == QAccessible::StaticText || role == QAccessible::EditableText;
}

// Every node below `node` that a screen reader would read as an empty or
// hidden text, or a text that repeats the name of the button around it.
void find_text_faults(QAccessibleInterface* node, const QString& button_name, std::vector<std::string>& faults) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (child == nullptr) continue;
    const QString name = child->text(QAccessible::Name);
    if (is_text_role(child->role())) {
      if (name.trimmed().isEmpty()) faults.push_back("empty text " + describe(child));
      if (child->state().invisible) faults.push_back("hidden text " + describe(child));
      if (!button_name.isEmpty() && name == button_name) faults.push_back("name repeated " + describe(child));
    }
    find_text_faults(child, child->role() == QAccessible::Button ? name : button_name, faults);
  }
}

class FocusProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    QAccessible::setActive(true);
    ASSERT_TRUE(Lang::instance().select("").ok());
    auto created = QtMainWindow::create({});
    ASSERT_TRUE(created.ok()) << created.error().detail;
    window = std::move(created.value());
    QQuickWindow& quick = window->quick_window();
    quick.show();
    quick.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&quick));
  }

  void TearDown() override {
    window.reset();
    QAccessible::setActive(false);
  }

  QAccessibleInterface* window_node() const { return QAccessible::queryAccessibleInterface(&window->quick_window()); }

  std::shared_ptr<QtMainWindow> window;
};

TEST_F(FocusProbe, EveryTabStopIsANamedNodeWithOnePressAction) {
  QQuickWindow& quick = window->quick_window();
  std::vector<QQuickItem*> stops;
  for (int tab = 0; tab < 200; ++tab) {
    QTest::keyClick(&quick, Qt::Key_Tab);
    QQuickItem* focused_item = quick.activeFocusItem();
    ASSERT_NE(focused_item, nullptr) << "after Tab " << tab;
    if (!stops.empty() && focused_item == stops.front()) break;
    stops.push_back(focused_item);

    QAccessibleInterface* focused = window_node()->focusChild();
    ASSERT_NE(focused, nullptr) << "after Tab " << tab;
    SCOPED_TRACE(describe(focused));
    EXPECT_EQ(focused->object(), focused_item) << "the focused node is not the focused item";
    EXPECT_NE(focused->role(), QAccessible::NoRole);
    EXPECT_NE(focused->role(), QAccessible::Client);
    EXPECT_FALSE(focused->text(QAccessible::Name).trimmed().isEmpty());
    EXPECT_TRUE(focused->state().focused);
    if (focused->role() == QAccessible::Button) {
      QAccessibleActionInterface* actions = focused->actionInterface();
      ASSERT_NE(actions, nullptr);
      EXPECT_EQ(actions->actionNames().count(QAccessibleActionInterface::pressAction()), 1);
      QSignalSpy clicks(focused_item, SIGNAL(clicked()));
      actions->doAction(QAccessibleActionInterface::pressAction());
      EXPECT_EQ(clicks.count(), 1);
      // Settings opens its modal window, which keeps Tab inside; close it
      // and go on from the entry through the main view.
      ASSERT_TRUE(window->write_member_json(QStringLiteral("settings_open"), "false").ok());
      focused_item->forceActiveFocus();
    }
  }
  // The main view: three page entries, Settings and the two toggles.
  EXPECT_GE(stops.size(), 6u) << "Tab should reach the main view's controls";
}

TEST_F(FocusProbe, NoTextNodeIsEmptyHiddenOrARepeatedName) {
  std::vector<std::string> faults;
  find_text_faults(window_node(), QString(), faults);
  EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvra::ui
