// The root's tree in the real window: where the keys go at start, what a
// screen reader can reach, and the layers that follow the program's lists.
#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>
#include <string>
#include <vector>

#include "ui/tests/a11y_probe.h"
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

// Whether `object` sits in one of the root's hidden measuring clips.
bool is_measuring(QObject* object) {
  for (auto* item = qobject_cast<QQuickItem*>(object); item != nullptr; item = item->parentItem()) {
    if (item->objectName().endsWith("_clip")) return true;
  }
  return false;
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

// The window's own keys reach the root in the program's window too.
TEST_F(ShownWindowTest, ControlReturnStartsAndEscapeClosesTheSettings) {
  int starts = 0;
  window->on_start_translation([&] { ++starts; });
  window->set_audio_routes_ready(true);
  QQuickWindow& quick = window->quick_window();
  QTest::keyClick(&quick, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(starts, 1);

  window->set_settings_open(true);
  QTest::keyClick(&quick, Qt::Key_Escape);
  EXPECT_FALSE(window->read_member<bool>("settings_open"));
}

TEST(RootTree, MeasuringElementsAreNoNodes) {
  A11yProbe probe;  // first, so the window's items become nodes
  auto created = QtMainWindow::create({});
  ASSERT_TRUE(created.ok()) << created.error().detail;
  const QtMainWindow& window = *created.value();
  std::vector<std::string> measuring;
  for (const A11yProbe::Node& node : probe.node_list(window.quick_window().contentItem())) {
    if (is_measuring(node.object)) measuring.push_back(A11yProbe::describe(node).toStdString());
  }
  EXPECT_EQ(measuring, std::vector<std::string>{});
  // They still measure.
  EXPECT_GT(window.root().property("source_language_button_width").toDouble(), 60);
  EXPECT_GT(window.root().property("service_name_text_preferred_width").toDouble(), 40);
}

TEST_F(WindowTest, TheFirstCaptionRowHidesTheCoach) {
  window->set_signed_in(true);
  ASSERT_TRUE(QQmlProperty::write(&root(), "coach_visible", true));
  window->set_status_text("连接失败");  // a failed meeting keeps its rows in view
  window->set_session_phase(static_cast<int>(api::SessionPhase::Failed));
  EXPECT_TRUE(has_item(root(), "ConfigurationCoachOverlay"));
  window->set_caption_rows({{"你好", "Hello", true}});
  EXPECT_FALSE(has_item(root(), "ConfigurationCoachOverlay"));
  window->set_caption_rows({});
  EXPECT_TRUE(has_item(root(), "ConfigurationCoachOverlay"));
}

}  // namespace
}  // namespace kelvra::ui
