/*
 * Gives marked Qt Quick inputs an accessibility node whose text interface can set the selection.
 * The factory picks the objects by their marker property and wraps each in a node that keeps no
 * text of its own: text, cursor and selection are read from the item's properties at each request,
 * and changes go back as a property write or a call of the item's `select`. Offsets for a
 * selection, a cursor move or a piece of text are clamped against the text of that moment. The
 * base class answers the rest.
 */
#include "ui/selection_input_accessibility.h"

#include <algorithm>

#include "ui/accessible_item_node.h"

namespace kelvra::ui {
namespace {

constexpr const char* marker = "clamps_assistive_selection";

class SelectionInputNode final : public AccessibleItemNode, public QAccessibleTextInterface {
 public:
  explicit SelectionInputNode(QQuickItem* input) : AccessibleItemNode(input) {}

  // The cast to the text base must come before the conversion to void*: with two bases the
  // pointers can differ, and the caller casts the void* straight to the interface it asked for.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return AccessibleItemNode::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return whole_text();
    return AccessibleItemNode::text(type);
  }

  // The selection, from the anchor to the cursor.
  void selection(int index, int* start, int* end) const override {
    *start = 0;
    *end = 0;
    // Both outputs are 0 by now, so a request for a missing selection reads as an empty range.
    if (index != 0 || selectionCount() == 0) return;
    *start = item()->property("selectionStart").toInt();
    *end = item()->property("selectionEnd").toInt();
  }
  int selectionCount() const override {
    return item()->property("selectionStart").toInt() != item()->property("selectionEnd").toInt() ? 1 : 0;
  }
  void addSelection(int start, int end) override { select(start, end); }
  void removeSelection(int index) override {
    // A selection from the cursor to the cursor is empty, so the count drops to 0.
    if (index == 0) select(cursorPosition(), cursorPosition());
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) select(start, end);
  }
  int cursorPosition() const override { return item()->property("cursorPosition").toInt(); }
  void setCursorPosition(int position) override { item()->setProperty("cursorPosition", clamped(position)); }
  QString text(int start, int end) const override {
    const QString all = whole_text();
    // The end is clamped against the clamped start, so the length cannot be negative: in a text of
    // 5, (3, 99) gives 2 characters and (4, 1) gives none.
    const int from = std::clamp(start, 0, int(all.size()));
    return all.mid(from, std::clamp(end, from, int(all.size())) - from);
  }
  int characterCount() const override { return int(whole_text().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = offset;
    *end = offset;
    return QString();
  }

 private:
  QString whole_text() const { return item()->property("text").toString(); }
  int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
  void select(int anchor, int cursor) {
    // The order is kept, not sorted: in a text of 10, (8, 2) passes 8 as the anchor and 2 as the
    // cursor, and (-3, 40) becomes (0, 10).
    QMetaObject::invokeMethod(item(), "select", Q_ARG(int, clamped(anchor)), Q_ARG(int, clamped(cursor)));
  }
};

QAccessibleInterface* selection_input_factory(const QString&, QObject* object) {
  // An object without the marker reads as an invalid variant, which is false. The item test is
  // what makes the static cast below valid.
  if (object == nullptr || !object->isQuickItemType() || !object->property(marker).toBool()) return nullptr;
  return new SelectionInputNode(static_cast<QQuickItem*>(object));
}

}  // namespace

void install_selection_input_accessibility() { QAccessible::installFactory(selection_input_factory); }

}  // namespace kelvra::ui
