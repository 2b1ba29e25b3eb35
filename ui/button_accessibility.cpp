#include "ui/button_accessibility.h"

#include <QMetaObject>

#include "ui/accessible_item_node.h"

namespace kelvra::ui {
namespace {

constexpr const char* marker = "tells_assistive_clients_when_off";

class ButtonNode final : public AccessibleItemNode, public QAccessibleActionInterface {
 public:
  explicit ButtonNode(QQuickItem* button) : AccessibleItemNode(button) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return AccessibleItemNode::interface_cast(type);
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state = shown_state();
    state.disabled = !item()->isEnabled();
    return state;
  }

  // As Qt's item node lists them for a button.
  QStringList actionNames() const override {
    QStringList names{pressAction()};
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

QAccessibleInterface* button_factory(const QString&, QObject* object) {
  if (object == nullptr || !object->isQuickItemType() || !object->property(marker).toBool()) return nullptr;
  return new ButtonNode(static_cast<QQuickItem*>(object));
}

}  // namespace

void install_button_accessibility() { QAccessible::installFactory(button_factory); }

}  // namespace kelvra::ui
