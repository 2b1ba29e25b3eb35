import QtQuick
import QtTest
import Kelvra.Ui

// The toast on the real root: it hugs its text, keeps 32 from the sides,
// grows upward from 96 above the window's foot and flips with the scheme.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        id: test
        name: "ToastOverlay"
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
            const win = createTemporaryObject(root_component, scene)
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

        // The glyphs sit in the middle of the pill, not at the top of their
        // lines, on one line and on several.
        function test_text_is_centred_in_its_pill_data() {
            return [{ tag: "Chinese", text: "已复制", width: 1000 },
                    { tag: "English", text: "Copied to the clipboard", width: 1000 },
                    { tag: "wrapped", text: "已复制 已复制 已复制 已复制 已复制 已复制 已复制 已复制 已复制 已复制", width: 300 }]
        }
        function test_text_is_centred_in_its_pill(data) {
            const win = createTemporaryObject(root_component, scene)
            win.width = data.width
            win.toast_text = data.text
            const card = card_of(win)
            waitForRendering(card)
            const image = grabImage(card)
            // The pill's first and last rows are its edges, half over the page.
            let top = -1
            let bottom = -1
            for (let y = 1; y < image.height - 1; ++y) {
                for (let x = 14; x < image.width - 14; ++x) {
                    if (image.pixel(x, y).r > 0.5) {
                        if (top < 0)
                            top = y
                        bottom = y
                        break
                    }
                }
            }
            verify(top > 0, "no text drawn")
            const above = top
            const below = card.height - 1 - bottom
            verify(Math.abs(above - below) <= 2, "text " + above + " from the top, " + below + " from the bottom")
        }

        function test_long_message_wraps_upward() {
            const win = createTemporaryObject(root_component, scene)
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
}
