import QtQuick

// Ties a list to a scroll offset the window keeps: `offset` is 0 or
// negative (the content's top above the view's), the sign every move of
// the window uses. The list shows the offset, kept inside its content;
// a move of the list's own (the wheel, a drag, a scroll bar) goes back
// through `moved`, so the next key moves on from where the list stands.
QtObject {
    id: link

    required property Flickable list
    required property real offset
    signal moved(real offset)

    property bool placing: false

    function place() {
        const end = Math.max(0, list.contentHeight - list.height)
        const wanted = list.originY + Math.max(0, Math.min(-offset, end))
        if (list.contentY === wanted)
            return
        placing = true
        list.contentY = wanted
        placing = false
    }

    onOffsetChanged: place()
    Component.onCompleted: place()

    readonly property real extent: list.contentHeight - list.height
    readonly property real shown: list.originY - list.contentY
    onExtentChanged: place()
    onShownChanged: {
        if (!placing && shown !== offset)
            moved(shown)
    }
}
