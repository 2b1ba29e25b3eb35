#pragma once

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace kelvra::ui {

// The common part of the window's own accessibility nodes (text inputs;
// buttons override the role and state): the item's place in the tree (its
// nearest ancestor with a node, the window for the root's children, as
// Qt's item nodes answer), its name and description from `Accessible`, its
// screen rectangle, the editable-text role, the focus, visibility and
// read-only states, and a set-value request as a new text. No children.
// UI thread.
class AccessibleItemNode : public QAccessibleObject {
 public:
  explicit AccessibleItemNode(QQuickItem* item) : QAccessibleObject(item) {}

  QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

  QWindow* window() const override { return item()->window(); }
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
    if (type == QAccessible::Name) return attached_property("name").toString();
    if (type == QAccessible::Description) return attached_property("description").toString();
    return QString();
  }
  QRect rect() const override {
    QQuickWindow* window = item()->window();
    if (window == nullptr || !item()->isVisible()) return QRect();
    const QPointF origin = item()->mapToScene(QPointF(0, 0));
    return QRect(window->mapToGlobal(origin.toPoint()), QSize(int(item()->width()), int(item()->height())));
  }
  QAccessible::Role role() const override { return QAccessible::EditableText; }
  QAccessible::State state() const override {
    QAccessible::State state = shown_state();
    state.readOnly = read_only();
    state.editable = !state.readOnly;
    return state;
  }
  // A set-value request is a new text, unless the input is read-only.
  void setText(QAccessible::Text type, const QString& text) override {
    if (type == QAccessible::Value && !read_only()) item()->setProperty("text", text);
  }

 protected:
  bool read_only() const { return item()->property("readOnly").toBool();
  }
  // Visibility and focus, as Qt's item nodes answer them.
  QAccessible::State shown_state() const {
    QAccessible::State state;
    QQuickWindow* window = item()->window();
    state.invisible = window == nullptr || !window->isVisible() || !item()->isVisible() || qFuzzyIsNull(item()->opacity());
    state.focusable = item()->activeFocusOnTab();
    state.focused = item()->hasActiveFocus();
    return state;
  }

  // The `Accessible` attached object of a QML item is one of its children.
  QVariant attached_property(const char* name) const {
    for (const QObject* child : item()->children()) {
      if (child->inherits("QQuickAccessibleAttached")) return child->property(name);
    }
    return {};
  }
};

}  // namespace kelvra::ui
