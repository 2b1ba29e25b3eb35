import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The translation service page in the real settings window on the real
// root: which parts show when, the key card, the language selects and the
// route sentence, the storage note, Tab out of the voice row and the page's
// own scroll bar.
Item {
    id: scene
    width: 1280
    height: 800

    TestCase {
        name: "ServiceKeysPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: RecordingBridge {}
            }
        }

        property var win: null
        readonly property bool started_on_windows: Platform.is_windows

        function init() {
            failOnWarning(/.*/)
            scene.height = 800
            win = createTemporaryObject(root_component, scene)
            win.service_index = 3
            win.settings_page = 0
            win.settings_open = true
            wait(0)
            win.bridge.clear()
        }

        function cleanup() {
            Platform.is_windows = started_on_windows
            Theme.dark = false
            Lang.select_language("")
        }

        function page() {
            return findChild(win, "ServiceKeysPage")
        }
        function part(name) {
            return findChild(page(), name)
        }
        function rows() {
            const list = []
            const column = part("service_page_column")
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].objectName === "ServiceRow")
                    list.push(column.children[i])
            }
            return list
        }
        function slot_item(name) {
            return part(name).item
        }

        function test_signed_out_keeps_the_card_band_and_shows_no_rows() {
            win.signed_in = false
            compare(rows().length, 0)
            const cell = part("key_card_cell")
            const card = findChild(cell, "ApiKeyCard")
            verify(!card.visible)
            compare(cell.height, card.row_height)
            verify(cell.height >= 55)
            compare(slot_item("workspace_slot"), null)
            compare(slot_item("guide_slot"), null)
            compare(slot_item("service_change_notice_slot"), null)
            verify(slot_item("voice_slot") !== null)
            verify(card.button.disabled)
        }

        function test_signing_in_adds_the_four_services_in_order() {
            win.signed_in = false
            win.signed_in = true
            compare(rows().map(row => row.service), [3, 0, 1, 2])
            compare(rows().map(row => row.height), [66, 66, 66, 65])
            verify(findChild(part("key_card_cell"), "ApiKeyCard").visible)
        }

        function test_parts_by_service_data() {
            return [
                { tag: "qwen", service: 3, workspace: true, guide: true, voice: true },
                { tag: "doubao", service: 0, workspace: false, guide: true, voice: true },
                { tag: "gemini", service: 1, workspace: false, guide: false, voice: false },
                { tag: "openai", service: 2, workspace: false, guide: false, voice: false }
            ]
        }
        function test_parts_by_service(data) {
            win.signed_in = true
            win.service_index = data.service
            compare(slot_item("workspace_slot") !== null, data.workspace)
            compare(slot_item("guide_slot") !== null, data.guide)
            compare(slot_item("voice_slot") !== null, data.voice)
        }

        function test_key_status_and_label_data() {
            return [
                { tag: "saved, row false", status: "已保存到本机文件", rows: [false, false, false, false],
                  zh: "已保存到本机文件", en: "Saved on this device", label: "Set key" },
                { tag: "run only", status: "仅本次运行可用 · 保存失败", rows: [false, false, false, true],
                  zh: "仅本次运行可用 · 保存失败", en: "Available for this run only · save failed",
                  label: "Replace key" },
                { tag: "configured status, row false", status: "已配置密钥", rows: [false, false, false, false],
                  zh: "未配置密钥", en: "no key", label: "Set key" },
                { tag: "configured status, row true", status: "已配置密钥", rows: [false, false, false, true],
                  zh: "密钥已配置", en: "Key configured", label: "Replace key" },
                { tag: "short list", status: "未配置密钥", rows: [true],
                  zh: "未配置密钥", en: "no key", label: "Set key" }
            ]
        }
        function test_key_status_and_label(data) {
            win.signed_in = true
            win.personal_key_status = data.status
            win.api_key_rows = data.rows
            const card = findChild(part("key_card_cell"), "ApiKeyCard")
            compare(card.description, data.zh)
            Lang.select_language("en")
            compare(card.description, data.en)
            compare(card.button.text, data.label)
            // Title line, the status line under it, the dividers and padding.
            const status = findChild(card, "note")
            compare(card.height, Math.max(21 + status.implicitHeight + 2, 30) + 25)
            compare(card.button.width, findChild(card, "action_button").width)
        }

        function test_key_button_writes_the_draft_before_opening_the_editor() {
            win.signed_in = true
            win.qwen_workspace_id_text = ""
            win.workspace_id_draft = "stale"
            let draft_when_opened = null
            win.personal_key_editor_openChanged.connect(() => {
                if (draft_when_opened === null)
                    draft_when_opened = win.workspace_id_draft
            })
            const button = findChild(part("key_card_cell"), "ApiKeyCard").button
            mouseClick(button)
            compare(draft_when_opened, "")
            verify(win.personal_key_editor_open)
        }

        function test_storage_note_names_the_private_file_in_both_languages() {
            const note = findChild(part("KeyStorageNote"), "note_text")
            compare(note.text, "在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中），不会写入 settings.toml。")
            Lang.select_language("en")
            compare(note.text, "Keys saved here are encrypted in the credentials file; its key is in the system keyring (or a private key file where there is none), never in settings.toml.")
        }

        function test_one_select_open_at_a_time() {
            const speak = slot_item("speak_select_slot")
            const listen = slot_item("listen_select_slot")
            speak.clicked()
            verify(speak.open && !listen.open)
            listen.clicked()
            verify(!speak.open && listen.open)
            listen.clicked()
            compare(win.meeting_select_open_side, -1)
        }

        function test_list_mode_choice_calls_even_for_the_current_row() {
            win.language_native_names = ["中文", "English", "日本語"]
            win.other_language_selectable = [true, true, true]
            win.speak_language_selectable = [true, true, true]
            win.source_language_row = 0
            win.language_pair_index = 1
            win.language_list_mode = true
            const listen = slot_item("listen_select_slot")
            compare(listen.value_text, "English")
            listen.clicked()
            listen.option_chosen(1)
            compare(win.meeting_select_open_side, -1)
            compare(win.bridge.calls.filter(c => c.startsWith("set_meeting_language_pair")),
                    ["set_meeting_language_pair(1, 1)"])
        }

        function test_fallback_direction_data() {
            return [
                { tag: "speak English", side: "speak_select_slot", row: 1, direction: 1 },
                { tag: "listen Chinese", side: "listen_select_slot", row: 0, direction: 1 },
                { tag: "speak current row", side: "speak_select_slot", row: 0, direction: -1 },
                { tag: "listen current row", side: "listen_select_slot", row: 1, direction: -1 }
            ]
        }
        function test_fallback_direction(data) {
            win.language_list_mode = false
            win.direction_index = 0
            const select = slot_item(data.side)
            select.clicked()
            select.option_chosen(data.row)
            compare(win.meeting_select_open_side, -1)
            const turns = win.bridge.calls.filter(c => c.startsWith("change_direction"))
            if (data.direction < 0) {
                compare(turns, [])
                compare(win.direction_index, 0)
            } else {
                compare(turns, ["change_direction(" + data.direction + ")"])
                compare(win.direction_index, data.direction)
            }
        }

        function test_selects_off_while_running_and_doubao_note() {
            const speak = slot_item("speak_select_slot")
            compare(speak.hint_text, "")
            win.signed_in = true
            win.service_index = 0
            compare(speak.hint_text, "需要其他语言请选择其他模型")
            compare(slot_item("listen_select_slot").hint_text, "需要其他语言请选择其他模型")
            win.translation_running = true
            verify(!speak.enabled)
        }

        function test_route_sentence() {
            const sentence = slot_item("route_description_slot")
            Lang.select_language("en")
            win.direction_index = 0
            compare(sentence.text, "I speak Chinese and they hear English; they speak English and I get Chinese captions and voice")
            win.language_native_names = ["中文", "English"]
            win.language_list_mode = true
            win.ui_english = true
            win.source_language_row = -1
            win.language_pair_index = 1
            compare(sentence.text, "I speak ; they speak English. Both directions use translated speech.")
            win.ui_english = false
            win.source_language_row = 0
            compare(sentence.text, "我说中文，对方说English；双向翻译并播报译声。")
        }

        function test_route_panel_replaces_the_selects() {
            win.four_chip_layout = true
            verify(slot_item("route_languages_slot") !== null)
            compare(slot_item("speak_select_slot"), null)
            compare(slot_item("route_description_slot"), null)
            win.four_chip_layout = false
            compare(slot_item("route_languages_slot"), null)
            verify(slot_item("speak_select_slot") !== null)
        }

        function test_shift_tab_out_of_the_voice_row_data() {
            return [
                { tag: "doubao", service: 0, signed_in: true, target: "key button" },
                { tag: "qwen", service: 3, signed_in: true, target: "workspace" },
                { tag: "signed out", service: 0, signed_in: false, target: "voice" }
            ]
        }
        function test_shift_tab_out_of_the_voice_row(data) {
            win.signed_in = data.signed_in
            win.service_index = data.service
            const picker = slot_item("voice_slot")
            picker.focus_voice_select()
            const before = win.tab_focus_request
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            compare(win.tab_focus_request, before + 1)
            verify(win.tab_focus_backward)
            verify(!win.voice_picker_in_settings)
            if (data.target === "key button")
                verify(findChild(part("key_card_cell"), "ApiKeyCard").button.activeFocus)
            else if (data.target === "workspace")
                verify(slot_item("workspace_slot").field.has_focus)
            else
                verify(picker.activeFocus)
        }

        function test_tab_counter_saturates() {
            win.signed_in = true
            win.tab_focus_request = 2147483647
            page().voice_tab_out(false)
            compare(win.tab_focus_request, 2147483647)
            verify(!win.tab_focus_backward)
        }

        // The lower half of the page (key card, workspace, guide, voice,
        // storage note), which a window screenshot does not reach.
        function test_grab_scrolled_to_the_end() {
            win.signed_in = true
            win.api_key_rows = [true, false, false, false]
            win.workspace_id_status = 1
            const view = part("service_page_view")
            for (const scheme of ["light", "dark"]) {
                Theme.dark = scheme === "dark"
                for (const language of ["zh", "en"]) {
                    verify(Lang.select_language(language === "en" ? "en" : ""))
                    waitForRendering(page())
                    view.contentY = view.contentHeight - view.height
                    waitForRendering(page())
                    let saved = false
                    scene.grabToImage(result => saved = result.saveToFile(
                        "service-page-end-" + scheme + "-" + language + ".png"))
                    tryVerify(() => saved)
                }
            }
        }

        function test_own_scroll_bar_when_the_content_overflows() {
            win.signed_in = true
            Platform.is_windows = true
            scene.height = 400
            verify(page().content_overflows)
            verify(part("service_page_scroll_bar").item !== null)
            compare(part("service_page_view").contentWidth, page().width - 15)
            Platform.is_windows = false
            compare(part("service_page_scroll_bar").item, null)
            compare(part("service_page_view").contentWidth, page().width)
        }
    }
}
