/*
 * Gives marked QML items an accessibility node that reports when they are disabled. The installed
 * factory is asked for an object's node and answers null for unmarked ones, leaving them to Qt's
 * other factories. The node caches nothing: each query reads the item and its `Accessible`
 * properties afresh.
 */
#include "ui/button_accessibility.h"

#include <QMetaObject>

#include "ui/accessible_item_node.h"

namespace kelvra::ui {
namespace {

constexpr const char* marker = "tells_assistive_clients_when_off";

class MarkedControlNode final : public AccessibleItemNode, public QAccessibleActionInterface {
 public:
  explicit MarkedControlNode(QQuickItem* control) : AccessibleItemNode(control) {}

  // Clients find the actions through this cast; without it the node would seem to have none.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return AccessibleItemNode::interface_cast(type);
  }
  QAccessible::Role role() const override {
    const int declared = attached_property("role").toInt();
    // An item with no attached `Accessible` object yields 0 here, which is `NoRole`, and so
    // becomes a button.
    return declared != QAccessible::NoRole ? QAccessible::Role(declared) : QAccessible::Button;
  }
  QAccessible::State state() const override {
    QAccessible::State state = shown_state();
    state.disabled = !item()->isEnabled();
    state.focusable = state.focusable || attached_property("focusable").toBool();
    state.focused = state.focused || attached_property("focused").toBool();
    state.checkable = attached_property("checkable").toBool();
    state.checked = attached_property("checked").toBool();
    return state;
  }

  // As Qt's item node lists them for a button.
  QStringList actionNames() const override {
    QStringList names;
    // The lookup needs the full signature with parentheses, while `invokeMethod` below takes the
    // bare name.
    if (item()->metaObject()->indexOfMethod("accessiblePressAction()") >= 0) names.append(pressAction());
    if (item()->activeFocusOnTab()) names.append(setFocusAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (name == pressAction())
      QMetaObject::invokeMethod(item(), "accessiblePressAction");
    else if (name == setFocusAction())
      item()->forceActiveFocus();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* marked_control_factory(const QString&, QObject* object) {
  // The type check must pass before the cast below, and a missing marker property reads as false.
  if (object == nullptr || !object->isQuickItemType() || !object->property(marker).toBool()) return nullptr;
  return new MarkedControlNode(static_cast<QQuickItem*>(object));
}

}  // namespace

void install_button_accessibility() { QAccessible::installFactory(marked_control_factory); }

}  // namespace kelvra::ui
