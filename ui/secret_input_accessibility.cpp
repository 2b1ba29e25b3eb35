#include "ui/secret_input_accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace kelvra::ui {
namespace {

constexpr const char* marker = "keeps_text_from_assistive_clients";

// The `Accessible` attached object of a QML item is one of its children.
QVariant attached_property(const QObject& item, const char* name) {
  for (const QObject* child : item.children()) {
    if (child->inherits("QQuickAccessibleAttached")) return child->property(name);
  }
  return {};
}

class SecretInputNode final : public QAccessibleObject {
 public:
  explicit SecretInputNode(QQuickItem* input) : QAccessibleObject(input) {}

  QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

  QWindow* window() const override { return item()->window(); }

  // The nearest ancestor with a node; the window for the root's children,
  // as Qt's item nodes answer.
  QAccessibleInterface* parent() const override {
    QQuickWindow* window = item()->window();
    for (QQuickItem* ancestor = item()->parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem()) {
      if (window != nullptr && ancestor == window->contentItem()) return QAccessible::queryAccessibleInterface(window);
      if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(ancestor)) return node;
    }
    return nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name) return attached_property(*item(), "name").toString();
    if (type == QAccessible::Description) return attached_property(*item(), "description").toString();
    return QString();
  }

  void setText(QAccessible::Text type, const QString& text) override {
    if (type == QAccessible::Value && !item()->property("readOnly").toBool()) item()->setProperty("text", text);
  }

  QRect rect() const override {
    QQuickWindow* window = item()->window();
    if (window == nullptr || !item()->isVisible()) return QRect();
    const QPointF origin = item()->mapToScene(QPointF(0, 0));
    return QRect(window->mapToGlobal(origin.toPoint()), QSize(int(item()->width()), int(item()->height())));
  }

  QAccessible::Role role() const override { return QAccessible::EditableText; }

  QAccessible::State state() const override {
    QAccessible::State state;
    QQuickWindow* window = item()->window();
    state.invisible = window == nullptr || !window->isVisible() || !item()->isVisible() || qFuzzyIsNull(item()->opacity());
    state.focusable = item()->activeFocusOnTab();
    state.focused = item()->hasActiveFocus();
    state.readOnly = item()->property("readOnly").toBool();
    state.editable = !state.readOnly;
    state.passwordEdit = true;
    return state;
  }
};

QAccessibleInterface* secret_input_factory(const QString&, QObject* object) {
  if (object == nullptr || !object->isQuickItemType() || !object->property(marker).toBool()) return nullptr;
  return new SecretInputNode(static_cast<QQuickItem*>(object));
}

}  // namespace

void install_secret_input_accessibility() { QAccessible::installFactory(secret_input_factory); }

}  // namespace kelvra::ui
