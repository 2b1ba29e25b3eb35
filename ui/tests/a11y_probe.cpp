/*
 * Reads and acts on the accessibility nodes Qt builds for items, on behalf of tests. Each request
 * on an item goes through `node`, which gives null unless the item's parent node lists it, and the
 * readers turn that null into an empty or zero answer. The list functions share one recursive walk
 * that flattens the tree into records in visiting order. A probe restores the active state it
 * found, so probes that overlap have to end in reverse order of their creation.
 */
#include "ui/tests/a11y_probe.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QMetaEnum>
#include <QQmlEngine>
#include <QQuickItem>

namespace kelvra::ui {
namespace {

// Walks like Qt's bridge: a node's children are its nodes; an item that is
// no node hands its children up to the nearest node.
void collect(QObject* object, int depth, std::vector<A11yProbe::Node>& nodes) {
  // From a node on, the walk follows the node's own child list, one level deeper, and leaves the
  // item tree alone.
  if (QAccessibleInterface* node = A11yProbe::node(object)) {
    QAccessibleActionInterface* actions = node->actionInterface();
    nodes.push_back({node->object(), node->role(), node->text(QAccessible::Name), node->state(),
                     actions ? actions->actionNames() : QStringList(), depth});
    for (int i = 0; i < node->childCount(); ++i) {
      QAccessibleInterface* child = node->child(i);
      // The child goes on as its object and so passes through `node` again. A child without an
      // object adds nothing, as both branches of the call see null.
      if (child != nullptr) collect(child->object(), depth + 1, nodes);
    }
    return;
  }
  if (auto* item = qobject_cast<QQuickItem*>(object)) {
    // The depth stays the same because this item leaves no record: a walk from a plain item that
    // holds a button lists the button at depth 0.
    for (QQuickItem* child : item->childItems()) collect(child, depth, nodes);
  }
}

// The flags are one-bit fields, so each is made a bool for the map; script code then reads true or
// false.
QVariantMap state_map(const QAccessible::State& state) {
  return {{"disabled", bool(state.disabled)},     {"focusable", bool(state.focusable)},
          {"focused", bool(state.focused)},       {"invisible", bool(state.invisible)},
          {"checkable", bool(state.checkable)},   {"checked", bool(state.checked)},
          {"readOnly", bool(state.readOnly)},     {"passwordEdit", bool(state.passwordEdit)},
          {"multiLine", bool(state.multiLine)},   {"editable", bool(state.editable)},
          {"selectable", bool(state.selectable)}, {"selected", bool(state.selected)},
          {"expandable", bool(state.expandable)}, {"expanded", bool(state.expanded)}};
}

}  // namespace

// The former state is read in the initializer list, before the body switches accessibility on;
// read later it would be true in every case.
A11yProbe::A11yProbe(QObject* parent) : QObject(parent), was_active_(QAccessible::isActive()) {
  QAccessible::setActive(true);
}

A11yProbe::~A11yProbe() { QAccessible::setActive(was_active_); }

QAccessibleInterface* A11yProbe::node(QObject* item) {
  QAccessibleInterface* found = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  // A null item also gives a null `found`, so the first test keeps `item->` from being reached
  // with null. A window is taken as found, without the look at its parent.
  if (found == nullptr || item->isWindowType()) return found;
  // Qt keeps an item's interface after the item is ignored; only its
  // parent's list of children tells whether a screen reader still sees it.
  QAccessibleInterface* parent = found->parent();
  // `indexOfChild` gives -1 for a node the parent does not list.
  return parent != nullptr && parent->indexOfChild(found) >= 0 ? found : nullptr;
}

int A11yProbe::role(QObject* item) const {
  QAccessibleInterface* found = node(item);
  return found ? found->role() : QAccessible::NoRole;
}

// An item that is no node reads as "NoRole", not as an empty text.
QString A11yProbe::role_name(QObject* item) const { return role_text(QAccessible::Role(role(item))); }

QString A11yProbe::name(QObject* item) const {
  QAccessibleInterface* found = node(item);
  return found ? found->text(QAccessible::Name) : QString();
}

QString A11yProbe::description(QObject* item) const {
  QAccessibleInterface* found = node(item);
  return found ? found->text(QAccessible::Description) : QString();
}

QString A11yProbe::value(QObject* item) const {
  QAccessibleInterface* found = node(item);
  if (found == nullptr) return {};
  // A node with a value interface answers through it, and its text value is then not looked at.
  if (QAccessibleValueInterface* value = found->valueInterface()) return value->currentValue().toString();
  return found->text(QAccessible::Value);
}

QVariantMap A11yProbe::states(QObject* item) const {
  QAccessibleInterface* found = node(item);
  return found ? state_map(found->state()) : QVariantMap();
}

QStringList A11yProbe::actions(QObject* item) const {
  QAccessibleInterface* found = node(item);
  QAccessibleActionInterface* actions = found ? found->actionInterface() : nullptr;
  return actions ? actions->actionNames() : QStringList();
}

bool A11yProbe::press(QObject* item) const {
  QAccessibleInterface* found = node(item);
  QAccessibleActionInterface* actions = found ? found->actionInterface() : nullptr;
  // The offer is checked first, so false means that nothing was requested. True means that the
  // request was sent, not that the item did something.
  if (actions == nullptr || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
  actions->doAction(QAccessibleActionInterface::pressAction());
  return true;
}

bool A11yProbe::set_value(QObject* item, const QString& text) const {
  QAccessibleInterface* found = node(item);
  if (found == nullptr) return false;
  // A value node (a slider) takes the request through its value interface.
  if (QAccessibleValueInterface* value = found->valueInterface()) {
    value->setCurrentValue(text);
    return true;
  }
  // `setText` gives no answer, so true says that the request was made, not that the text changed.
  found->setText(QAccessible::Value, text);
  return true;
}

QVariantMap A11yProbe::text_content(QObject* item) const {
  QAccessibleInterface* found = node(item);
  QAccessibleTextInterface* text = found ? found->textInterface() : nullptr;
  if (text == nullptr) return {};
  QVariantList selections;
  for (int i = 0; i < text->selectionCount(); ++i) {
    int start = 0;
    int end = 0;
    text->selection(i, &start, &end);
    // The pair is wrapped in a QVariant of its own: appending a bare QVariantList would join its
    // elements to the list, giving [2, 5] in place of [[2, 5]].
    selections.append(QVariant(QVariantList{start, end}));
  }
  return {{"text", text->text(0, text->characterCount())}, {"selections", selections}};
}

bool A11yProbe::select(QObject* item, int start, int end) const {
  QAccessibleInterface* found = node(item);
  QAccessibleTextInterface* text = found ? found->textInterface() : nullptr;
  if (text == nullptr) return false;
  // A selection that exists is replaced at index 0, since adding could leave the old one in place
  // on a node that holds several.
  if (text->selectionCount() > 0) {
    text->setSelection(0, start, end);
  } else {
    text->addSelection(start, end);
  }
  return true;
}

QVariantList A11yProbe::nodes(QObject* item) const {
  QVariantList records;
  for (const Node& found : node_list(item)) {
    records.append(QVariantMap{{"item", QVariant::fromValue(found.object)},
                               {"role", int(found.role)},
                               {"role_name", role_text(found.role)},
                               {"name", found.name},
                               {"states", state_map(found.state)},
                               {"actions", found.actions},
                               {"depth", found.depth}});
  }
  return records;
}

std::vector<A11yProbe::Node> A11yProbe::node_list(QObject* item) const {
  std::vector<Node> nodes;
  collect(item, 0, nodes);
  return nodes;
}

QString A11yProbe::describe(const Node& node) {
  QString where = QStringLiteral("?");
  // A C++ class has no "_QML" in its name; `indexOf` then gives -1, and `left(-1)` returns the
  // whole name.
  if (node.object != nullptr) {
    where = QString::fromLatin1(node.object->metaObject()->className());
    // QML types show as "AppButton_QMLTYPE_12"; the type name is enough.
    where = where.left(where.indexOf(QStringLiteral("_QML")));
    if (!node.object->objectName().isEmpty()) where += "#" + node.object->objectName();
  }
  return role_text(node.role) + " \"" + node.name + "\" (" + where + ")";
}

QString A11yProbe::role_text(QAccessible::Role role) {
  const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
  // A role value without a key in the enum is shown as its number.
  return key ? QString::fromLatin1(key) : QString::number(role);
}

void register_a11y_probe() {
  // Not left to the probe's constructor: the engine makes the singleton at its first use, which
  // can come after a scene's items exist. The probe then finds accessibility active and leaves it
  // so when it ends.
  QAccessible::setActive(true);
  qmlRegisterSingletonType<A11yProbe>("Kelvra.Test", 1, 0, "A11yProbe",
                                      [](QQmlEngine*, QJSEngine*) -> QObject* { return new A11yProbe; });
}

}  // namespace kelvra::ui
