import QtQuick
import QtTest
import Kelvra.Ui

// The toast on the real root: it hugs its text, keeps 32 from the sides,
// grows upward from 96 above the window's foot and flips with the scheme.
TestCase {
    id: test
    name: "ToastOverlay"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {
            width: 1000
            height: 700
        }
    }

    function cleanup() {
        Theme.dark = false
    }

    function card_of(win) {
        return findChild(findChild(win, "ToastOverlay").item, "card")
    }

    function test_short_message_hugs_its_text() {
        const win = createTemporaryObject(root_component, test)
        win.toast_text = "已复制"
        const card = card_of(win)
        const message = findChild(card, "message")
        compare(card.width, message.implicitWidth + 28)
        compare(card.x, (1000 - card.width) / 2)
        compare(card.height, 19.5 + 16)
        compare(card.y + card.height, 700 - 96)
        compare(message.color, Qt.color("#fafafa"))
        compare(card.color, Qt.color("#111111"))
        Theme.dark = true
        compare(message.color, Qt.color("#1f1f1f"))
        compare(card.color, Qt.color("#ececec"))
    }

    function test_long_message_wraps_upward() {
        const win = createTemporaryObject(root_component, test)
        win.width = 400
        win.toast_text = "A long message that cannot fit on one line in a narrow window, so it wraps onto more lines"
        const card = card_of(win)
        compare(card.width, 400 - 64)
        compare(card.x, 32)
        verify(card.height >= 2 * 19.5 + 16)
        compare(card.y + card.height, 700 - 96)
        // Clearing the message takes the toast away; no timer does.
        win.toast_text = ""
        compare(findChild(win, "ToastOverlay").item, null)
    }
}
