import QtQuick
import QtTest
import Kelvra.Ui
import "root_items.js" as RootItems

// The account layer on the real root: its backdrop, the screen it hosts,
// its focus trap and its place among the layers.
TestCase {
    id: test
    name: "SignInDialog"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {
            width: 1280
            height: 800
        }
    }

    function cleanup() {
        Theme.dark = false
    }

    function make(settings) {
        const win = createTemporaryObject(root_component, test)
        RootItems.assign(win, settings)
        return win
    }

    function frame_of(win) {
        return findChild(win, "SignInDialog").item
    }

    function test_backdrop_data() {
        return [
            { tag: "sign-in page, light", signed_in: false, dark: false, colour: "#fafafa" },
            { tag: "sign-in page, dark", signed_in: false, dark: true, colour: "#1f1f1f" },
            { tag: "card, light", signed_in: true, dark: false, colour: "#61111111" },
            { tag: "card, dark", signed_in: true, dark: true, colour: "#99000000" },
        ]
    }
    function test_backdrop(data) {
        Theme.dark = data.dark
        const win = make({ startup_complete: true, signed_in: data.signed_in, sign_in_dialog_open: true })
        compare(frame_of(win).color, Qt.color(data.colour))
    }

    // One screen at a time; a sign-in while open swaps in the card.
    function test_hosted_screen_follows_sign_in_required() {
        const win = make({ startup_complete: true, signed_in: false, sign_in_dialog_open: true })
        const frame = frame_of(win)
        verify(findChild(frame, "sign_in_page_slot").item !== null)
        compare(findChild(frame, "account_link_slot").item, null)
        win.signed_in = true
        compare(frame_of(win), frame)
        compare(findChild(frame, "sign_in_page_slot").item, null)
        verify(findChild(frame, "account_link_slot").item !== null)
        // Open before start-up has finished: the card, not the page.
        const early = make({ startup_complete: false, sign_in_dialog_open: true })
        verify(findChild(frame_of(early), "account_link_slot").item !== null)
    }

    function focus_name(win) {
        return win.Window.activeFocusItem ? win.Window.activeFocusItem.objectName : ""
    }

    function test_focus_stays_inside() {
        const win = make({ startup_complete: true, signed_in: true, sign_in_dialog_mode: 1, sign_in_dialog_open: true })
        // The card opens on the frame's anchor: no control, no ring; the
        // first Tab picks the first control.
        tryCompare(win.Window, "activeFocusItem", findChild(frame_of(win), "leading_anchor"))
        const forward = []
        for (let i = 0; i < 4; ++i) {
            keyClick(Qt.Key_Tab)
            forward.push(focus_name(win))
        }
        compare(forward, ["google_button", "cancel_button", "google_button", "cancel_button"])
        const backward = []
        for (let i = 0; i < 3; ++i) {
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            backward.push(focus_name(win))
        }
        compare(backward, ["google_button", "cancel_button", "google_button"])
    }

    // The setup guide above keeps the focus the frame would have taken;
    // once the guide goes, the card takes it.
    function test_setup_guide_keeps_focus() {
        const win = make({ startup_complete: true, signed_in: true, is_windows: true, audio_setup_open: true })
        const before = win.Window.activeFocusItem
        verify(RootItems.holds(findChild(win, "DriverSetupPage"), before), "the guide has the keys: " + before)
        win.sign_in_dialog_open = true
        verify(frame_of(win) !== null)
        wait(0)
        compare(win.Window.activeFocusItem, before)
        win.audio_setup_open = false
        wait(0)
        compare(win.Window.activeFocusItem, findChild(frame_of(win), "google_button"))
    }

    // Above the toast, below the setup guide; a click on the scrim reaches
    // nothing beneath.
    function test_layer_order_and_pointer_shield() {
        const win = make({ startup_complete: true, signed_in: true, toast_text: "已复制", sign_in_dialog_open: true,
                           is_windows: true })
        const content = RootItems.child_named(win, "content_key_scope")
        const at = (x, y) => content.childAt(x, y).objectName
        compare(at(640, 790), "SignInDialog")
        win.audio_setup_open = true
        compare(at(640, 790), "DriverSetupPage")
        win.audio_setup_open = false
        const frame = frame_of(win)
        compare(frame.childAt(1200, 10).objectName, "pointer_shield")
        mouseClick(frame, 1200, 10)
        compare(win.sign_in_dialog_open, true)
    }
}
