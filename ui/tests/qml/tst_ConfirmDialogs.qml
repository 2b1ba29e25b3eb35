import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The delete confirmation on the real root: the message around the title,
// Delete and Cancel by every way in, buttons sized by their labels, and
// what a screen reader meets.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "ConfirmDialogs"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }
        Component {
            id: metrics_component
            TextMetrics {
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }

        property var win: null
        property var open_at_call: []

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            open_at_call = []
            win.bridge.on_invoke = (name, args) => {
                if (name === "delete_record")
                    open_at_call.push(win.confirm_dialog_open)
            }
            win.selected_record_id = "r7"
            win.record_title = "Weekly sync"
            win.confirm_dialog_open = true
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function part(name) {
            polish.settle(this, scene)
            const dialog = findChild(win, "ConfirmDialogs").item
            return dialog ? findChild(dialog, name) : null
        }

        function label_width(text) {
            return createTemporaryObject(metrics_component, scene, { text: text }).advanceWidth
        }

        function test_message_quotes_the_title_verbatim_data() {
            return [{ tag: "empty", title: "", zh: "“”的全部字幕会从本机删除，无法恢复。",
                      en: "All captions from “” will be removed from this device. This can't be undone." },
                    { tag: "quoted and braces", title: "“{}” <b>$&", zh: "““{}” <b>$&”的全部字幕会从本机删除，无法恢复。",
                      en: "All captions from ““{}” <b>$&” will be removed from this device. This can't be undone." }]
        }
        function test_message_quotes_the_title_verbatim(data) {
            win.record_title = data.title
            compare(part("confirm_message").text, data.zh)
            compare(part("confirm_message").textFormat, Text.PlainText)
            Lang.select_language("en")
            compare(part("confirm_message").text, data.en)
            compare(part("confirm_title").text, "Delete this record?")
        }

        // A long title wraps the message and grows the card, centred.
        function test_long_title_grows_the_card() {
            const card = part("card")
            const message = part("confirm_message")
            compare(card.height, message.height + 147)
            const short_height = card.height
            win.record_title = "A very long record title ".repeat(60)
            verify(message.lineCount > 3)
            compare(card.height, message.height + 147)
            verify(card.height > short_height)
            compare(card.y, (880 - card.height) / 2)
            compare(part("confirm_buttons").y, 83 + message.height)
            compare(part("confirm_buttons").y + 39, card.height - 25)
        }

        function test_delete_hands_the_id_then_closes_data() {
            return [{ tag: "click" }, { tag: "Space" }, { tag: "Return" }, { tag: "screen reader" }]
        }
        function test_delete_hands_the_id_then_closes(data) {
            const button = part("confirm_delete_button")
            if (data.tag === "click") {
                mouseClick(button)
            } else if (data.tag === "screen reader") {
                verify(A11yProbe.press(button))
            } else {
                button.forceActiveFocus()
                keyClick(data.tag === "Space" ? Qt.Key_Space : Qt.Key_Return)
            }
            compare(win.bridge.calls_of("delete_record").map(call => call.args), [["r7"]])
            compare(open_at_call, [true])
            verify(!win.confirm_dialog_open)
            compare(part("card"), null)
        }

        // The id of the moment of the click, an empty one too.
        function test_delete_reads_the_id_when_pressed() {
            win.selected_record_id = ""
            mouseClick(part("confirm_delete_button"))
            compare(win.bridge.calls_of("delete_record").map(call => call.args), [[""]])
        }

        function test_cancel_only_closes_data() {
            return [{ tag: "click" }, { tag: "Return" }, { tag: "screen reader" }]
        }
        function test_cancel_only_closes(data) {
            const button = part("confirm_cancel_button")
            if (data.tag === "click") {
                mouseClick(button)
            } else if (data.tag === "screen reader") {
                verify(A11yProbe.press(button))
            } else {
                button.forceActiveFocus()
                keyClick(Qt.Key_Return)
            }
            verify(!win.confirm_dialog_open)
            compare(open_at_call, [])
        }

        // The focus opens on Cancel; the card and the scrim take the pointer
        // and the page behind stays as it was.
        function test_focus_opens_on_cancel_and_the_page_behind_waits() {
            compare(scene.Window.activeFocusItem, part("confirm_cancel_button"))
            mouseClick(part("card"), 10, 10)
            verify(win.confirm_dialog_open)
            mouseClick(win, 100, 180)
            verify(win.confirm_dialog_open)
            compare(win.active_page, 0)
            keyClick(Qt.Key_Return)
            verify(!win.confirm_dialog_open)
            compare(open_at_call, [])
        }

        function record_row(item, id) {
            if (!item)
                return null
            if (item.record_id === id && item.selected !== undefined)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = record_row(children[i], id)
                if (found)
                    return found
            }
            return null
        }

        // On the history page a click on another record behind the scrim
        // leaves the record Delete removes as it was; once the dialog is
        // gone the same click selects it.
        function test_a_click_on_another_record_changes_nothing() {
            win.records_list = TestRows.make(win, "RecordRows", [
                { day_label: "Today", record_id: "r7", title: "Weekly sync", summary: "", first_of_day: true },
                { day_label: "Today", record_id: "r8", title: "Standup", summary: "", first_of_day: false }])
            win.active_page = 1
            polish.settle(this, scene)
            const other = record_row(findChild(win, "MainView").item, "r8")
            verify(other !== null)
            mouseClick(other)
            compare(win.bridge.calls_of("open_record").length, 0)
            compare(win.selected_record_id, "r7")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            verify(win.confirm_dialog_open)
            mouseClick(part("confirm_cancel_button"))
            mouseClick(other)
            compare(win.bridge.calls_of("open_record").map(call => call.args), [["r8"]])
            compare(open_at_call, [])
        }

        function test_buttons_take_label_plus_34_in_each_language_data() {
            return [{ tag: "zh", language: "", cancel: "取消", remove: "删除" },
                    { tag: "en", language: "en", cancel: "Cancel", remove: "Delete" }]
        }
        function test_buttons_take_label_plus_34_in_each_language(data) {
            Lang.select_language(data.language)
            const cancel = part("confirm_cancel_button")
            const remove = part("confirm_delete_button")
            compare([cancel.text, remove.text], [data.cancel, data.remove])
            compare([cancel.width, cancel.height], [label_width(data.cancel) + 34, 39])
            compare([remove.width, remove.height], [label_width(data.remove) + 34, 39])
            const card = part("card")
            compare(remove.mapToItem(card, 0, 0).x + remove.width, 440 - 25)
            compare(cancel.mapToItem(card, 0, 0).x + cancel.width + 8, remove.mapToItem(card, 0, 0).x)
            compare([cancel.variant, remove.variant], ["secondary", "danger"])
        }

        function test_screen_reader_nodes() {
            const nodes = A11yProbe.nodes(findChild(win, "ConfirmDialogs").item)
                .filter(node => node.role !== 0).map(node => [node.role_name, node.name])
            compare(nodes, [["StaticText", "删除这条记录？"], ["StaticText", "“Weekly sync”的全部字幕会从本机删除，无法恢复。"],
                            ["Button", "取消"], ["Button", "删除"]])
            for (const name of ["confirm_cancel_button", "confirm_delete_button"]) {
                compare(A11yProbe.actions(part(name)).filter(action => action === "Press").length, 1)
                verify(part(name).enabled)
            }
        }

        function test_scheme_colours_data() {
            return [{ tag: "light", dark: false, scrim: "#61111111", card: "#ffffff", line: "#e5e5e5", title: "#111111" },
                    { tag: "dark", dark: true, scrim: "#99000000", card: "#2a2a2a", line: "#363636", title: "#ececec" }]
        }
        function test_scheme_colours(data) {
            Theme.dark = data.dark
            verify(Qt.colorEqual(part("scrim").color, data.scrim))
            verify(Qt.colorEqual(part("card").color, data.card))
            verify(Qt.colorEqual(part("card").border.color, data.line))
            verify(Qt.colorEqual(part("confirm_title").color, data.title))
        }
    }
}
