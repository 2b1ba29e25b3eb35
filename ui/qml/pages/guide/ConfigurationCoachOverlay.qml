import QtQuick
import QtQuick.Layouts
import Kelvra.Ui
import "coach_placement.js" as Placement

// The configuration coach's card, floating beside the part of the window
// its step explains, its pointer at that part's left. Only the card: no
// backdrop and no click capture, so the window stays usable. The step and
// the tour's state are the root's; the card reads them and finishes the
// tour or moves it on.
Item {
    id: overlay

    required property MainRoot win

    readonly property int step: win.coach_step
    readonly property bool last_step: step >= 2
    readonly property real card_width: Math.min(width - 48, 420)
    readonly property real content_height: content.implicitHeight
    readonly property real card_height: content_height + 32
    // Card height less the content and its top margin: the gap below the
    // content, handed to the root.
    readonly property real card_gap: card_height - 16 - content_height
    readonly property var target: Placement.target(win, step)
    readonly property real card_x: Placement.card_x(target, width, card_width)
    readonly property real card_y: Placement.card_y(step, target, height, card_height, Placement.start_card_top(win),
                                                     Placement.top_margin(win))
    // The pointer stands on the edge that faces the target.
    readonly property bool card_below_target: isNaN(target.y) || card_y >= target.y + target.height

    Component.onCompleted: win.coach_gap = card_gap
    onCard_gapChanged: win.coach_gap = card_gap

    // Ends the tour once: hidden first, then the program records it.
    function finish() {
        if (!win.coach_visible)
            return
        win.coach_visible = false
        win.configuration_coach_done()
    }

    function next() {
        if (last_step)
            finish()
        else
            win.coach_step = Math.min(step + 1, 2147483647)
    }

    // Whether the card hides `item`, a control of the window outside it.
    function covers(item) {
        for (let step = item; step; step = step.parent) {
            if (step === card)
                return false
        }
        const corner = item.mapToItem(overlay, 0, 0)
        return corner.x < card.x + card.width && corner.x + item.width > card.x
            && corner.y < card.y + card.height && corner.y + item.height > card.y
    }

    // Tab does not stop on what the card hides: a control the focus reaches
    // under it hands the focus on in the direction it came.
    property Item focus_before: null
    function hand_on(item, before) {
        if (!item || Window.activeFocusItem !== item)
            return
        const forward = !before || before.nextItemInFocusChain(true) === item
        let next = item
        for (let step = 0; step < 2000; ++step) {
            next = next.nextItemInFocusChain(forward)
            if (!next || next === item)
                return
            if (!covers(next)) {
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                return
            }
        }
    }
    readonly property Item focused: Window.activeFocusItem
    // On the next turn: moving the focus from inside its own change would
    // loop the binding.
    onFocusedChanged: {
        const item = focused
        const before = focus_before
        focus_before = item
        if (item && covers(item))
            Qt.callLater(() => overlay.hand_on(item, before))
    }

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // rounded shape alone, as elsewhere.
    Rectangle {
        objectName: "shadow"
        x: card.x
        y: card.y + 3
        width: card.width
        height: card.height
        radius: 12
        color: Theme.dark ? "#66000000" : "#14111111"
    }
    Rectangle {
        id: card
        objectName: "card"
        x: overlay.card_x
        y: overlay.card_y
        width: overlay.card_width
        height: overlay.card_height
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.accent
        Accessible.role: Accessible.StaticText
        Accessible.name: overlay.win.coach_title + " " + overlay.win.coach_text

        // Up at the top edge below its target, down at the bottom edge above
        // it; its base covers the border under it.
        IconPath {
            objectName: "pointer"
            x: 24
            y: overlay.card_below_target ? -7 : card.height - 1
            width: 16
            height: 8
            view_width: 16
            view_height: 8
            path: overlay.card_below_target ? "M 0 8 L 8 0 L 16 8" : "M 0 0 L 8 8 L 16 0"
            stroke_color: Theme.accent
            stroke_width: 1
            fill_color: card.color
        }

        ColumnLayout {
            id: content
            objectName: "content"
            x: 16
            y: 16
            width: card.width - 32
            spacing: 10

            RowLayout {
                objectName: "title_row"
                Layout.fillWidth: true
                spacing: 0

                Text {
                    objectName: "title"
                    Layout.fillWidth: true
                    text: overlay.win.coach_title
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.text
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "counter"
                    text: (overlay.step + 1) + " / 3"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Theme.text_muted
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            BodyText {
                objectName: "body"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                text: overlay.win.coach_text
                font.pixelSize: 14
                color: Theme.text
                wrapMode: Text.WordWrap
            }
            RowLayout {
                objectName: "button_row"
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                spacing: 10

                AppButton {
                    objectName: "skip_button"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    Layout.minimumWidth: 64
                    Layout.preferredHeight: 30
                    variant: "ghost"
                    text: overlay.win.ui_english ? "Skip guide" : "跳过引导"
                    onClicked: overlay.finish()
                }
                Item {
                    objectName: "spacer"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    Layout.preferredHeight: 30
                }
                AppButton {
                    objectName: "next_button"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    Layout.minimumWidth: 64
                    Layout.preferredHeight: 30
                    variant: "primary"
                    text: overlay.last_step ? (overlay.win.ui_english ? "Got it" : "知道了")
                                            : (overlay.win.ui_english ? "Next" : "下一步")
                    onClicked: overlay.next()
                }
            }
        }
    }
}
