import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// Both postpaid confirmations. The voice manager's inline panel against a
// host with the page's members: Cancel first in focus, what each button
// hands over and clears, Confirm locked while busy or translating, the
// focus requests. The window's dialog on the real root: when it exists,
// its card, its buttons and keys.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "PostpaidVoiceConfirm"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: host_component
            // The page's side of the panel.
            Item {
                id: host
                width: 680
                height: 580
                property bool busy: false
                property bool translation_running: false
                property string pending_voice_id: "postpaid-1"
                property string pending_voice_name: "会议音色"
                property int requested_zone: 0
                property int zone_focus_request: 0
                property int focus_zone: 0
                property int focused_row: 2
                property var used: []
                property var scrolled: []
                readonly property Item key_capture: null
                function use_voice(id) {
                    used.push(id)
                }
                function scroll_voice_list_to_row(row) {
                    scrolled.push({ "row": row, "pending": pending_voice_id })
                }
                property alias panel_slot: slot
                Loader {
                    id: slot
                    x: 24
                    width: 632
                    active: host.pending_voice_id !== ""
                    sourceComponent: PostpaidVoiceConfirmPanel {
                        page: host
                    }
                }
            }
        }
        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            scene.width = 1000
            scene.height = 700
        }

        function panel_of(host) {
            return host.panel_slot.item
        }

        function test_panel_starts_on_cancel() {
            const host = createTemporaryObject(host_component, scene)
            const panel = panel_of(host)
            verify(findChild(panel, "cancel_button").activeFocus)
            compare(host.focus_zone, 99)
            compare(findChild(panel, "voice_name").text, "会议音色")
            compare(panel.height, 12 + findChild(panel, "notice").height + 8 + findChild(panel, "voice_name").height
                    + 8 + 36 + 12)
            const buttons = findChild(panel, "buttons")
            compare(buttons.mapToItem(panel, buttons.width, 0).x, 632 - 12)
            verify(Qt.colorEqual(panel.color, "#29eab308"))
            keyClick(Qt.Key_Return)
            compare(host.used, [])
            compare(host.pending_voice_id, "")
            compare(host.pending_voice_name, "会议音色")
            compare(host.scrolled, [{ "row": 2, "pending": "" }])
        }

        function test_confirm_hands_over_the_id_once() {
            const host = createTemporaryObject(host_component, scene)
            mouseClick(findChild(panel_of(host), "confirm_button"))
            compare(host.used, ["postpaid-1"])
            compare(host.pending_voice_id, "")
            compare(host.scrolled, [{ "row": 2, "pending": "" }])
            verify(!host.panel_slot.item)
        }

        function test_confirm_activations_data() {
            return [{ tag: "press action", press: true }, { tag: "return", key: Qt.Key_Return },
                    { tag: "space", key: Qt.Key_Space }]
        }
        function test_confirm_activations(data) {
            const host = createTemporaryObject(host_component, scene)
            const confirm = findChild(panel_of(host), "confirm_button")
            if (data.press) {
                verify(A11yProbe.press(confirm))
            } else {
                confirm.forceActiveFocus()
                compare(host.focus_zone, 100)
                keyClick(data.key)
            }
            compare(host.used, ["postpaid-1"])
        }

        function test_confirm_locked_data() {
            return [{ tag: "busy", busy: true, running: false }, { tag: "translating", busy: false, running: true }]
        }
        function test_confirm_locked(data) {
            const host = createTemporaryObject(host_component, scene,
                                               { busy: data.busy, translation_running: data.running })
            const panel = panel_of(host)
            const confirm = findChild(panel, "confirm_button")
            compare(confirm.opacity, 0.45)
            compare(confirm.enabled, false)
            mouseClick(confirm)
            A11yProbe.press(confirm)
            confirm.forceActiveFocus()
            verify(!confirm.activeFocus)
            compare(host.used, [])
            mouseClick(findChild(panel, "cancel_button"))
            compare(host.pending_voice_id, "")
        }

        function test_zone_requests_data() {
            return [{ tag: "confirm", zone: 100, item: "confirm_button" },
                    { tag: "cancel", zone: 99, item: "cancel_button" },
                    { tag: "other", zone: 4, item: "confirm_button", stays: true }]
        }
        function test_zone_requests(data) {
            const host = createTemporaryObject(host_component, scene)
            const panel = panel_of(host)
            findChild(panel, data.zone === 99 ? "confirm_button" : "cancel_button").forceActiveFocus()
            host.requested_zone = data.zone
            host.zone_focus_request = 5
            compare(findChild(panel, data.item).activeFocus, data.stays !== true)
        }

        function test_long_name_elides_on_one_line() {
            const host = createTemporaryObject(host_component, scene, { pending_voice_name: "音色".repeat(200) })
            const name = findChild(panel_of(host), "voice_name")
            verify(name.truncated)
            compare(name.lineCount, 1)
        }

        // The window's dialog.

        function open_dialog(values) {
            const win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.postpaid_confirm_voice_name = "会议音色"
            Object.assign(win, values || {})
            return win
        }
        function dialog_of(win) {
            return findChild(win, "PostpaidVoiceConfirmDialog").item
        }

        function test_dialog_needs_the_doubao_pages() {
            const win = open_dialog({ postpaid_confirm_open: true })
            compare(dialog_of(win), null)
            win.doubao_voice_pages_allowed = true
            verify(dialog_of(win))
            verify(findChild(dialog_of(win), "cancel_button").activeFocus)
        }

        function test_dialog_card_data() {
            return [{ tag: "wide", width: 1000, card: 520 }, { tag: "568", width: 568, card: 520 },
                    { tag: "narrow", width: 400, card: 352 }]
        }
        function test_dialog_card(data) {
            scene.width = data.width
            const win = open_dialog({ doubao_voice_pages_allowed: true, postpaid_confirm_open: true })
            const card = findChild(dialog_of(win), "card")
            compare(card.width, data.card)
            compare(card.x, (data.width - data.card) / 2)
            compare(card.y, (700 - card.height) / 2)
            const title = findChild(dialog_of(win), "title")
            const notice = findChild(dialog_of(win), "notice")
            compare(card.height, 24 + title.height + 16 + notice.height + 16 + 36 + 24)
            const buttons = findChild(dialog_of(win), "buttons")
            compare(buttons.x + buttons.width, data.card - 24)
            verify(Qt.colorEqual(findChild(dialog_of(win), "scrim").color, "#61111111"))
            Theme.dark = true
            verify(Qt.colorEqual(findChild(dialog_of(win), "scrim").color, "#99000000"))
            verify(Qt.colorEqual(notice.color, "#e8c14a"))
        }

        function test_dialog_keys() {
            const win = open_dialog({ doubao_voice_pages_allowed: true, postpaid_confirm_open: true })
            const dialog = dialog_of(win)
            const cancel = findChild(dialog, "cancel_button")
            const confirm = findChild(dialog, "confirm_button")
            keyClick(Qt.Key_Tab)
            verify(confirm.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(cancel.activeFocus)
            keyClick(Qt.Key_Backtab)
            verify(confirm.activeFocus)
            keyClick(Qt.Key_Return)
            compare(win.bridge.calls_of("postpaid_confirm_action").length, 1)
            // Confirm alone leaves the dialog open.
            verify(win.postpaid_confirm_open)
            verify(dialog_of(win))
            keyClick(Qt.Key_Escape)
            compare(win.postpaid_confirm_open, false)
        }

        function test_dialog_cancel_and_backdrop() {
            const win = open_dialog({ doubao_voice_pages_allowed: true, postpaid_confirm_open: true })
            mouseClick(win, 10, 10)
            verify(win.postpaid_confirm_open)
            mouseClick(findChild(dialog_of(win), "cancel_button"))
            compare(win.postpaid_confirm_open, false)
            compare(win.bridge.calls_of("postpaid_confirm_action").length, 0)
        }

        function test_dialog_confirm_locked_while_translating() {
            const win = open_dialog({ doubao_voice_pages_allowed: true, postpaid_confirm_open: true,
                                      translation_running: true })
            const confirm = findChild(dialog_of(win), "confirm_button")
            compare(confirm.opacity, 0.45)
            mouseClick(confirm)
            A11yProbe.press(confirm)
            keyClick(Qt.Key_Tab)
            verify(!confirm.activeFocus)
            compare(win.bridge.calls_of("postpaid_confirm_action").length, 0)
            win.translation_running = false
            verify(A11yProbe.press(confirm))
            compare(win.bridge.calls_of("postpaid_confirm_action").length, 1)
        }

        function test_dialog_title_is_the_plain_name() {
            const win = open_dialog({ doubao_voice_pages_allowed: true, postpaid_confirm_open: true,
                                      postpaid_confirm_voice_name: "<b>x</b>" })
            const title = findChild(dialog_of(win), "title")
            compare(title.text.length, 8)
            compare(title.textFormat, Text.PlainText)
            win.postpaid_confirm_voice_name = "很长的名字".repeat(60)
            verify(title.truncated)
            Lang.select_language("en")
            compare(findChild(dialog_of(win), "confirm_button").text, "Confirm and use")
            compare(title.text, "很长的名字".repeat(60))
        }
    }
}
