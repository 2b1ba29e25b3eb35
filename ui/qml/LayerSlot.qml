import QtQuick

// One layer of the window. While `active` it holds an instance of the screen
// whose file in this module is named by `objectName`, given the root as
// `win`; when `active` turns false the instance goes with all its state, and
// the next true builds a fresh one. Layers fill the window and stack in the
// order they are declared; the window's LayerStack keeps their keys.
Loader {
    required property Item host

    // The layer keeps the keys to itself while it is the top one; a notice
    // or a guide that leaves the window beneath usable does not.
    property bool holds_keys: true
    // When it goes, the keys go back to the control that opened it.
    property bool returns_focus: holds_keys
    // A list popup's keys live in a scope beside its screen: that scope
    // is part of the layer, and where its keys start.
    property Item key_scope: null
    // Tab means something else on the layer (a list's highlight): the
    // layer takes the key itself and LayerStack leaves it to it. Elsewhere
    // Tab goes round the layer's controls in reading order.
    property bool own_tab: false
    // What Escape does while the layer is on top: close it, or the list
    // open inside it. Null leaves Escape to the focused control (a screen
    // with keys of its own, a wait that must not be cut short).
    property var escape_action: null

    // LayerStack's notes: the layer's control that had the keys last, and
    // the control that had them before the layer came.
    property Item last_focus: null
    // The stop before it, which still marks its place once it has gone.
    property Item stop_before_last: null
    property Item opener: null
    // When each was noted, on LayerStack's count of focus moves.
    property int last_focus_serial: 0
    property int opened_serial: 0

    anchors.fill: parent
    // An empty layer is left out of hit tests, so the layers below answer.
    // Shown with its item, not with `active`, which Loader announces only
    // after building it: what the item's building moves sees a shown layer.
    visible: item !== null
    asynchronous: false
    Component.onCompleted: setSource(Qt.resolvedUrl(objectName + ".qml"), { win: host })
}
