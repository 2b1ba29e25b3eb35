#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

class QQmlEngine;

namespace kelvra::ui {

// What assistive software meets on an item: the node Qt's accessibility
// layer builds for it (QAccessible::queryAccessibleInterface), read and
// acted on the way a screen reader would. For the window tests (C++) and,
// registered with `register_a11y_probe`, for the Qt Quick tests as the
// singleton `A11yProbe` of `import Kelvra.Test`.
//
// Qt builds nodes only while accessibility is active, and an item decides
// whether it is a node when it is created: a probe switches accessibility
// on for its lifetime (back to the previous state after), so items to probe
// must be created while one exists. UI thread only.
class A11yProbe : public QObject {
  Q_OBJECT

 public:
  // One node as the probe lists it.
  struct Node {
    QObject* object = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QAccessible::State state;
    QStringList actions;
    // Nesting below the item the list started from (0: that item's node).
    int depth = 0;
  };

  explicit A11yProbe(QObject* parent = nullptr);
  ~A11yProbe() override;

  // The node of `item`, or null when the item is no node a screen reader
  // reaches (no accessible role, `Accessible.ignored`, not in a window).
  static QAccessibleInterface* node(QObject* item);

  // QAccessible::Role as a number (Accessible.Button and the like in QML);
  // NoRole (0) for an item that is no node.
  Q_INVOKABLE int role(QObject* item) const;
  Q_INVOKABLE QString role_name(QObject* item) const;
  Q_INVOKABLE QString name(QObject* item) const;
  Q_INVOKABLE QString description(QObject* item) const;
  // The value a text input or a value node hands out ("" for none).
  Q_INVOKABLE QString value(QObject* item) const;
  // The node's states that screens care about, by name: disabled, focusable,
  // focused, invisible, checkable, checked, readOnly, passwordEdit,
  // multiLine, editable, selectable, selected, expandable, expanded.
  // Empty for an item that is no node.
  Q_INVOKABLE QVariantMap states(QObject* item) const;
  Q_INVOKABLE QStringList actions(QObject* item) const;
  // Performs the press action as a screen reader does; false when the node
  // offers none (nothing is done then).
  Q_INVOKABLE bool press(QObject* item) const;
  // The set-value request of a text node, or of a value node (a slider)
  // through its value interface; false when the item is no node.
  Q_INVOKABLE bool set_value(QObject* item, const QString& text) const;
  // The text and selection a text node hands out: {text, selections:
  // [[start, end], ...]}; empty for a node without a text interface.
  Q_INVOKABLE QVariantMap text_content(QObject* item) const;
  // Asks a text node to select [start, end); false without a text interface.
  Q_INVOKABLE bool select(QObject* item, int start, int end) const;
  // Every node at and below `item` in the order a screen reader walks them,
  // as {item, role, role_name, name, states, actions, depth} records.
  Q_INVOKABLE QVariantList nodes(QObject* item) const;

  std::vector<Node> node_list(QObject* item) const;
  // "Button \"Start\" (AppButton#name)": for failure messages.
  static QString describe(const Node& node);
  static QString role_text(QAccessible::Role role);

 private:
  bool was_active_ = false;
};

// Registers the probe as the QML singleton `A11yProbe` in `Kelvra.Test` and
// switches accessibility on before any test scene is built.
void register_a11y_probe();

}  // namespace kelvra::ui
