import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// Every window dialog on its modal card, on the real root: the page behind
// answers neither the pointer nor Tab while it is open, the focus starts
// inside (on the safe button where there is one) and goes back to where it
// was once the dialog closes.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "ModalCards"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        Polish {
            id: polish
        }

        property var win: null

        function init() {
            failOnWarning(/.*/)
        }

        function cleanup() {
            Lang.select_language("")
        }

        function open_root(values) {
            win = createTemporaryObject(root_component, scene, values)
            win.bridge.win = win
            polish.settle(this, scene)
        }

        function layer_item(layer) {
            const slot = findChild(win, layer)
            return slot ? slot.item : null
        }

        function inside(item, holder) {
            for (let step = item; step; step = step.parent) {
                if (step === holder)
                    return true
            }
            return false
        }

        // Tab and Shift+Tab as a desktop sends them: X11 gives Shift+Tab as
        // Backtab with Shift held. Each press keeps the focus in the card,
        // and one Shift+Tab undoes one Tab.
        function walk_ring(dialog) {
            const focused = () => scene.Window.activeFocusItem
            for (const backward of [false, true]) {
                for (let press = 0; press < 14; ++press) {
                    if (backward)
                        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                    else
                        keyClick(Qt.Key_Tab)
                    verify(inside(focused(), dialog), "Tab " + press + " took the focus to " + focused())
                }
            }
            const start = focused()
            keyClick(Qt.Key_Tab)
            if (focused() !== start) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                compare(focused(), start, "Shift+Tab went on to " + focused())
            }
        }

        function dialogs_data() {
            return [
                { tag: "delete confirmation", layer: "ConfirmDialogs", open: { confirm_dialog_open: true },
                  first: "confirm_cancel_button" },
                { tag: "install prompt", layer: "InstallPromptDialog", open: { driver_setup_open: true },
                  first: "install_later_button" },
                { tag: "installing notice", layer: "InstallingDevicesDialog", open: { driver_installing: true },
                  first: "" },
                { tag: "personal key", layer: "ApiKeyDialog", open: { signed_in: true, personal_key_editor_open: true },
                  first: "" },
                { tag: "meeting app example", layer: "MeetingAppExample", values: { is_windows: true, startup_flag_a: true },
                  open: { meeting_app_example_open: true }, first: "" },
                { tag: "postpaid voice", layer: "PostpaidVoiceConfirmDialog",
                  open: { doubao_voice_pages_allowed: true, postpaid_confirm_open: true }, first: "cancel_button" },
                { tag: "reference audio", layer: "ReferenceAudioPage", open: { reference_page_open: true }, first: "" },
                { tag: "voice creation", layer: "VoiceCreationPage", open: { creation_page_open: true }, first: "" }]
        }

        // Tab and Shift+Tab go round the card; the clicks, wheel turns and
        // keys that reach the page behind change nothing there.
        function test_page_behind_takes_nothing_data() {
            return dialogs_data()
        }
        function test_page_behind_takes_nothing(data) {
            open_root(data.values || {})
            // The focus is on the page first: the sidebar's History entry,
            // which Space would open.
            findChild(win, "page_entry_1").forceActiveFocus()
            for (const name in data.open)
                win[name] = data.open[name]
            polish.settle(this, scene)
            const dialog = layer_item(data.layer)
            verify(dialog !== null)
            const focused = () => scene.Window.activeFocusItem
            verify(inside(focused(), dialog), "focus opens on " + focused())
            if (data.first !== "")
                compare(focused(), findChild(dialog, data.first))
            walk_ring(dialog)
            // The sidebar's History entry and the home page under the card's
            // corner: neither answers.
            for (const point of [[100, 180], [40, 40], [640, 440]]) {
                mouseMove(win, point[0], point[1])
                mouseWheel(win, point[0], point[1], 0, -120)
            }
            mouseClick(win, 100, 180)
            compare(win.active_page, 0)
        }

        // Closing gives the focus back to what had it before, also where
        // the dialog sets its own first focus.
        function test_focus_goes_back_on_close_data() {
            return [
                { tag: "install prompt", open: { driver_setup_open: true }, close: { driver_setup_open: false } },
                { tag: "personal key", open: { signed_in: true, personal_key_editor_open: true },
                  close: { personal_key_editor_open: false } },
                { tag: "postpaid voice", open: { doubao_voice_pages_allowed: true, postpaid_confirm_open: true },
                  close: { postpaid_confirm_open: false } },
                { tag: "voice creation", open: { creation_page_open: true }, close: { creation_page_open: false } }]
        }
        function test_focus_goes_back_on_close(data) {
            open_root({})
            const had = findChild(win, "page_entry_1")
            had.forceActiveFocus()
            for (const name in data.open)
                win[name] = data.open[name]
            polish.settle(this, scene)
            verify(scene.Window.activeFocusItem !== had)
            for (const name in data.close)
                win[name] = data.close[name]
            polish.settle(this, scene)
            compare(scene.Window.activeFocusItem, had)
        }
    }
}
