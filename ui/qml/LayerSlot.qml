import QtQuick

// One layer of the window. While `active` it holds an instance of the screen
// whose file in this module is named by `objectName`, given the root as
// `win`; when `active` turns false the instance goes with all its state, and
// the next true builds a fresh one. Layers fill the window and stack in the
// order they are declared.
Loader {
    required property Item host

    anchors.fill: parent
    // An empty layer is left out of hit tests, so the layers below answer.
    visible: active
    asynchronous: false
    Component.onCompleted: setSource(Qt.resolvedUrl(objectName + ".qml"), { win: host })
}
