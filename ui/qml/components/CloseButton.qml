import QtQuick

// The clear button at the right end of a text field: the close icon alone,
// named for screen readers by what it does. The field handles `clicked`.
AppButton {
    width: 30
    height: 30
    icon: "close"
    accessible_label: Tr.t("清除搜索", "Clear search")
}
