/*
 * Registers a factory that gives marked Qt Quick items their own accessibility node, whose state
 * is the base node's with the password flag added.
 */
#include "ui/secret_input_accessibility.h"

#include "ui/accessible_item_node.h"

namespace kelvra::ui {
namespace {

constexpr const char* marker = "keeps_text_from_assistive_clients";

class SecretInputNode final : public AccessibleItemNode {
 public:
  explicit SecretInputNode(QQuickItem* input) : AccessibleItemNode(input) {}

  QAccessible::State state() const override {
    QAccessible::State state = AccessibleItemNode::state();
    state.passwordEdit = true;
    return state;
  }
};

QAccessibleInterface* secret_input_factory(const QString&, QObject* object) {
  // The item type is tested before the cast below relies on it. An undeclared marker reads as
  // false, and null leaves the object to other factories.
  if (object == nullptr || !object->isQuickItemType() || !object->property(marker).toBool()) return nullptr;
  return new SecretInputNode(static_cast<QQuickItem*>(object));
}

}  // namespace

void install_secret_input_accessibility() { QAccessible::installFactory(secret_input_factory); }

}  // namespace kelvra::ui
