import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The voice creation page on the real root with a bridge that records the
// callbacks: card and rows by window size and state, the error texts and
// the field each marks, what edits and clicks ask of the window, the
// submit rule, both Tab orders, and Doubao's rows (shown only once the
// window allows its voice pages).
Item {
    id: scene
    width: 1280
    height: 800

    TestCase {
        name: "VoiceCreationPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                width: 1280
                height: 800
                bridge: RecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        readonly property var errors: [
            ["请先配置当前服务的 API key", "Configure an API key for this service first"],
            ["请检查名称、音色 ID、语言和文本长度", "Check the name, voice ID, language and text length"],
            ["请返回并准备可用的参考音频", "Return and prepare valid reference audio"],
            ["结果保存失败，请重试保存；不会重复创建音色", "Could not save the result. Retry saving; the voice will not be created again."],
            ["此豆包音色已启用，不能重新训练", "This Doubao voice is active and cannot be retrained"],
            ["此音色正在训练，请查询状态", "This voice is training. Query its status."],
            ["此槽位没有剩余训练次数", "This slot has no training attempts left"],
            ["已有未启用音色；请确认重新训练会消耗训练次数", "An unused voice already exists. Confirm that retraining uses a training attempt."],
            ["创建结果未知，不会自动重试。豆包可查询槽位；千问请在服务控制台核对账号记录。", "The creation result is unknown and will not be retried automatically. Query the Doubao slot or check your Qwen account in its console."],
            ["服务请求失败，请检查账号权限与配置", "Service request failed. Check account permissions and settings."],
            ["回执保存失败，未上传音频或发起创建", "Could not save the receipt. No audio was uploaded and no creation was requested."],
            ["账号配置已变化；创建记录已保留，请在原账号核对音色", "Account settings changed. The creation record was kept; check the voice in the original account."],
            ["请输入显示名称，最多 80 字符，不含控制字符", "Enter a display name of up to 80 characters without control characters"],
            ["千问名称前缀须为 1–16 位英文字母、数字或下划线", "The Qwen name prefix must contain 1–16 ASCII letters, digits or underscores"],
            ["请填写有效的豆包音色槽位 ID 或后付费自定义名称", "Enter a valid Doubao slot ID or postpaid custom name"],
            ["参考文本可选，填写时最多 2000 字符", "Reference text is optional; use at most 2000 characters"],
            ["试听文本可选，填写时须为 4–300 字符", "Preview text is optional; use 4–300 characters when provided"],
            ["业务空间配置有误，请在千问设置中检查 Space ID 或 API URL；尚未上传音频", "Invalid workspace configuration. Check the Space ID or API URL in Qwen settings. Audio has not been uploaded."]]

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene, { reference_has_clip: true })
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function open_page(values) {
            for (const name in values || {})
                win[name] = values[name]
            win.creation_page_open = true
            polish.settle(this, scene)
            verify(page() !== null)
            win.bridge.clear()
        }

        function open_doubao(values) {
            win.voice_provider_doubao = true
            win.doubao_voice_pages_allowed = true
            open_page(values)
        }

        function page() {
            const layer = findChild(win, "VoiceCreationPage")
            return layer ? layer.item : null
        }

        function part(name) {
            polish.settle(this, scene)
            return findChild(page(), name)
        }

        function in_window(item) {
            return item.mapToItem(null, 0, 0)
        }

        function calls_named(name) {
            return win.bridge.calls.filter(call => call.startsWith(name + "("))
        }

        // The calls other than the form's edits, and the form the last edit
        // sent as [display name, id, reference text, preview text, English,
        // postpaid, retrain].
        function calls_besides_edits() {
            return win.bridge.calls.filter(call => !call.startsWith("creation_form_edited("))
        }
        function last_edit() {
            const edits = calls_named("creation_form_edited")
            return edits.length === 0 ? null
                : JSON.parse("[" + edits[edits.length - 1].slice("creation_form_edited(".length, -1) + "]")
        }

        function type_into(field_name, text) {
            part(field_name).focus_input()
            for (const character of text)
                keyClick(character)
        }

        // Which stop holds the keys, by the page's numbers.
        function focused_stop() {
            const stops = { 0: "back_button", 1: "display_name_field", 2: "voice_id_field", 3: "language_row",
                            4: "reference_text_field", 5: "preview_text_field", 6: "slot_kind_row",
                            7: "voice_form_button", 8: "submit_button", 9: "query_training_button",
                            10: "library_button" }
            for (const stop in stops) {
                const item = part(stops[stop])
                if (!item)
                    continue
                if (item.activeFocus || (item.has_focus !== undefined && item.has_focus))
                    return Number(stop)
            }
            return -1
        }

        function test_card_is_centred_and_shrinks_with_the_window_data() {
            return [{ tag: "1280 × 800", width: 1280, height: 800, x: 300, y: 110, card_width: 680, card_height: 580 },
                    { tag: "700 × 600", width: 700, height: 600, x: 24, y: 24, card_width: 652, card_height: 552 }]
        }
        function test_card_is_centred_and_shrinks_with_the_window(data) {
            win.width = data.width
            win.height = data.height
            open_page()
            const card = part("card")
            compare(in_window(card).x, data.x)
            compare(in_window(card).y, data.y)
            compare(card.width, data.card_width)
            compare(card.height, data.card_height)
            compare(card.radius, 16)
            const back = part("back_button")
            compare(back.width, 36)
            compare(in_window(back).x + 36, in_window(card).x + data.card_width - 24)
            // Footer right after the body when no block shows.
            const body = part("body")
            const footer = part("footer_row")
            compare(footer.y, body.y + body.height + 12)
            compare(footer.y + 36, data.card_height - 48)
            const half = (data.card_width - 48 - 8) / 2
            compare(part("submit_button").width, half)
            compare(part("library_button").width, half)
            compare(part("library_button").x, half + 8)
        }

        function test_blocks_take_their_height_from_the_body() {
            open_page()
            const body = part("body")
            const full = body.height
            win.creation_busy = true
            win.creation_error = 4
            polish.settle(this, scene)
            const busy = part("busy_block")
            const error = part("error_block")
            compare(findChild(busy.item, "busy_text").text, "正在请求服务，请稍候…")
            compare(busy.y, body.y + body.height + 12)
            compare(error.y, busy.y + busy.height + 12)
            compare(part("footer_row").y, error.y + error.height + 12)
            compare(body.height, full - busy.height - 12 - error.height - 12)
            // The result waits until the request ends; then result, error.
            win.creation_state = 2
            verify(!part("result_block").visible)
            win.creation_busy = false
            polish.settle(this, scene)
            verify(!busy.visible)
            verify(part("result_block").visible)
            compare(error.y, part("result_block").y + part("result_block").height + 12)
        }

        function test_narrow_card_keeps_minimum_widths() {
            win.width = 120
            open_page()
            compare(part("body").width, 50)
            compare(part("submit_button").width, 80)
            compare(part("display_name_field").width, 160)
        }

        function test_a_click_beside_the_card_closes_it_also_while_busy() {
            open_page({ creation_busy: true })
            mouseClick(part("card"), 5, 200)
            verify(win.creation_page_open)
            mouseClick(scene, 10, 10)
            verify(!win.creation_page_open)
            compare(calls_named("creation_page_closed").length, 1)
        }

        function test_doubao_shows_only_while_allowed_and_keeps_the_form() {
            win.voice_provider_doubao = true
            win.creation_display_name = "我的声音一号"
            win.creation_page_open = true
            polish.settle(this, scene)
            compare(page(), null)
            win.doubao_voice_pages_allowed = true
            polish.settle(this, scene)
            verify(page() !== null)
            compare(part("display_name_field").text, "我的声音一号")
            compare(part("title").text, "豆包 · 创建音色")
            tryVerify(() => part("back_button").activeFocus)
        }

        function test_error_texts_in_both_languages_data() {
            const rows = []
            for (let code = 1; code <= 18; ++code) {
                rows.push({ tag: code + " zh", code: code, english: false, text: errors[code - 1][0] })
                rows.push({ tag: code + " en", code: code, english: true, text: errors[code - 1][1] })
            }
            return rows
        }
        function test_error_texts_in_both_languages(data) {
            if (data.english)
                Lang.select_language("en")
            open_page({ creation_error: data.code })
            compare(page().creation_error_text, data.text)
            const line = part("error_block").item
            compare(line.text, data.text)
            verify(Qt.colorEqual(line.color, "#dc2626"))
        }

        function test_codes_without_a_message_show_nothing_data() {
            return [{ tag: "0", code: 0, block: false }, { tag: "-1", code: -1, block: false },
                    { tag: "25", code: 25, block: true }]
        }
        function test_codes_without_a_message_show_nothing(data) {
            open_page({ creation_error: data.code, creation_error_detail: "detail" })
            compare(page().creation_error_text, "")
            compare(part("error_block").visible, data.block)
            if (data.block)
                compare(part("error_block").item.text, " · detail")
        }

        function test_field_errors_mark_their_own_field_data() {
            return [{ tag: "13", code: 13, marked: "display_name_field" },
                    { tag: "14", code: 14, marked: "voice_id_field" },
                    { tag: "15", code: 15, marked: "voice_id_field" },
                    { tag: "16", code: 16, marked: "reference_text_field" },
                    { tag: "17", code: 17, marked: "preview_text_field" },
                    { tag: "4", code: 4, marked: "" }]
        }
        function test_field_errors_mark_their_own_field(data) {
            open_doubao({ creation_error: data.code })
            for (const name of ["display_name_field", "voice_id_field", "reference_text_field", "preview_text_field"]) {
                const field = part(name)
                compare(field.error_text, name === data.marked ? errors[data.code - 1][0] : "", name)
                compare(field.height, name === data.marked ? (name === "reference_text_field" ? 116 : 58)
                                                            : (name === "reference_text_field" ? 96 : 38), name)
            }
        }

        function test_error_detail_is_plain_text_after_a_dot() {
            open_page({ creation_error: 10, creation_error_detail: "<b>HTTP 403</b>" })
            const line = part("error_block").item
            compare(line.text, "服务请求失败，请检查账号权限与配置 · <b>HTTP 403</b>")
            compare(line.textFormat, Text.PlainText)
            win.creation_error_detail = ""
            compare(line.text, "服务请求失败，请检查账号权限与配置")
        }

        function test_voice_id_label_and_placeholder_data() {
            return [{ tag: "Qwen", doubao: false, postpaid: true,
                      label: "千问名称前缀（1–16 位英文字母、数字或下划线）", placeholder: "KelvraVoice01" },
                    { tag: "Qwen ignores postpaid", doubao: false, postpaid: false,
                      label: "千问名称前缀（1–16 位英文字母、数字或下划线）", placeholder: "KelvraVoice01" },
                    { tag: "Doubao postpaid", doubao: true, postpaid: true, label: "豆包自定义名称",
                      placeholder: "KelvraVoice01" },
                    { tag: "Doubao prepaid", doubao: true, postpaid: false, label: "豆包槽位 ID", placeholder: "S_…" }]
        }
        function test_voice_id_label_and_placeholder(data) {
            win.creation_voice_id = ""
            win.creation_doubao_postpaid = data.postpaid
            if (data.doubao)
                open_doubao()
            else
                open_page()
            compare(part("voice_id_label").text, data.label)
            const field = part("voice_id_field")
            compare(field.placeholder, data.placeholder)
            compare(findChild(field, "placeholder").text, data.placeholder)
        }

        function test_voice_id_edits_ask_for_the_status_again_and_others_do_not() {
            open_page()
            win.creation_voice_id = ""
            type_into("display_name_field", "ab")
            type_into("reference_text_field", "cd")
            compare(calls_besides_edits(), [])
            compare(win.creation_display_name, "ab")
            compare(win.creation_reference_text, "cd")
            // Each keystroke sends the whole form.
            compare(calls_named("creation_form_edited").length, 4)
            compare(last_edit(), ["ab", "", "cd", "", false, true, false])
            type_into("voice_id_field", "Voice")
            compare(win.creation_voice_id, "Voice")
            compare(calls_named("reset_creation_preview_text").length, 5)
            compare(last_edit(), ["ab", "Voice", "cd", "", false, true, false])
            // The program hears of the new id before it looks at its status.
            compare(win.bridge.calls.slice(-2), ['creation_form_edited("ab", "Voice", "cd", "", false, true, false)',
                                                 "reset_creation_preview_text()"])
            // Return in a field submits nothing.
            keyClick(Qt.Key_Return)
            compare(calls_named("create_voice").length, 0)
        }

        function test_locked_fields_take_no_typing_data() {
            return [{ tag: "busy", state: { creation_busy: true } },
                    { tag: "translating", state: { translation_running: true } }]
        }
        function test_locked_fields_take_no_typing(data) {
            win.creation_voice_id = "Keep"
            open_page(data.state)
            type_into("voice_id_field", "x")
            type_into("display_name_field", "y")
            compare(win.creation_voice_id, "Keep")
            compare(win.creation_display_name, "")
            compare(win.bridge.calls, [])
        }

        function test_language_keys_change_it_quietly_and_a_click_asks_once() {
            open_page()
            const row = part("language_row")
            row.forceActiveFocus()
            keyClick(Qt.Key_Right)
            verify(win.creation_audio_english)
            keyClick(Qt.Key_Right)
            verify(win.creation_audio_english)
            keyClick(Qt.Key_Space)
            verify(!win.creation_audio_english)
            keyClick(Qt.Key_Left)
            verify(!win.creation_audio_english)
            compare(calls_besides_edits(), [])
            compare(last_edit()[4], false)
            mouseClick(findChild(row, "second_option"))
            verify(win.creation_audio_english)
            compare(calls_besides_edits(), ["reset_creation_preview_text()"])
            compare(last_edit()[4], true)
            // The switch is centred in its row.
            const control = findChild(row, "switch")
            compare(control.x, (row.width - control.width) / 2)
        }

        function test_language_is_locked_while_busy() {
            open_page({ creation_busy: true })
            const row = part("language_row")
            row.forceActiveFocus()
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Space)
            mouseClick(findChild(row, "second_option"))
            verify(!win.creation_audio_english)
            compare(win.bridge.calls, [])
        }

        function test_submit_rule_data() {
            return [
                { tag: "clip", state: {}, enabled: true, label: "上传并创建音色" },
                { tag: "no clip", state: { reference_has_clip: false }, enabled: false, label: "上传并创建音色" },
                { tag: "no clip, save failed", state: { reference_has_clip: false, creation_error: 4 }, enabled: true,
                  label: "重试保存" },
                { tag: "unknown result", state: { creation_error: 9 }, enabled: false, label: "上传并创建音色" },
                { tag: "training", state: { creation_state: 3 }, enabled: false, label: "上传并创建音色" },
                { tag: "ready", state: { creation_state: 2 }, enabled: true, label: "上传并创建音色" },
                { tag: "busy", state: { creation_busy: true }, enabled: false, label: "上传并创建音色" },
                { tag: "translating", state: { translation_running: true }, enabled: false, label: "上传并创建音色" },
                { tag: "busy, save failed", state: { creation_busy: true, creation_error: 4 }, enabled: false,
                  label: "重试保存" }]
        }
        function test_submit_rule(data) {
            open_page(data.state)
            const submit = part("submit_button")
            compare(page().submit_enabled, data.enabled)
            compare(submit.text, data.label)
            compare(submit.opacity, data.enabled ? 1 : 0.45)
            mouseClick(submit)
            A11yProbe.press(submit)
            compare(calls_named("create_voice").length, data.enabled ? 2 : 0)
            // The library stays usable unless a creation runs.
            const library = part("library_button")
            compare(library.enabled, !win.creation_busy)
        }

        function test_library_closes_the_reference_page_first() {
            win.reference_page_open = true
            open_doubao()
            win.bridge.actions = { open_voice_manager: doubao => {
                verify(!win.reference_page_open)
                compare(doubao, true)
            } }
            mouseClick(part("library_button"))
            compare(calls_named("open_voice_manager"), ["open_voice_manager(true)"])
        }

        function test_back_button_closes_by_click_and_keys() {
            open_page()
            const back = part("back_button")
            compare(A11yProbe.name(back), "返回参考音频")
            tryVerify(() => back.activeFocus)
            keyClick(Qt.Key_Space)
            verify(!win.creation_page_open)
            compare(win.bridge.calls, ["creation_page_closed()"])
        }

        // Tab goes round the page's controls in reading order, each once,
        // by provider and submit rule; Shift+Tab the same the other way.
        function test_tab_order_data() {
            return [
                { tag: "Qwen", doubao: false, state: {}, ring: [0, 1, 2, 3, 4, 8, 10] },
                { tag: "Qwen, submit off", doubao: false, state: { creation_state: 3 }, ring: [0, 1, 2, 3, 4, 10] },
                { tag: "Doubao", doubao: true, state: {}, ring: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10] },
                { tag: "Doubao, submit off", doubao: true, state: { creation_error: 9 },
                  ring: [0, 1, 2, 3, 4, 5, 6, 7, 9, 10] },
                { tag: "busy", doubao: true, state: { creation_busy: true }, ring: [0, 1, 2, 3, 4, 5, 6] },
                { tag: "translating", doubao: false, state: { translation_running: true }, ring: [0, 1, 2, 3, 4, 10] }]
        }
        function test_tab_order(data) {
            if (data.doubao)
                open_doubao(data.state)
            else
                open_page(data.state)
            polish.settle(this, scene)
            compare(focused_stop(), 0)
            const walk = backward => {
                const reached = []
                for (let press = 0; press < data.ring.length; ++press) {
                    keyClick(Qt.Key_Tab, backward ? Qt.ShiftModifier : Qt.NoModifier)
                    polish.settle(this, scene)
                    reached.push(focused_stop())
                }
                return reached
            }
            compare(walk(false), data.ring.slice(1).concat([0]), "Tab")
            compare(walk(true), data.ring.slice(1).reverse().concat([0]), "Shift+Tab")
        }

        function test_focused_row_scrolls_into_view() {
            win.height = 420
            open_page()
            const body = part("body")
            verify(body.overflows)
            const field = part("reference_text_field")
            page().focus_creation_stop(4)
            compare(body.offset, Math.min(body.height - field.y - field.height, 0))
            compare(field.y + field.height + body.offset, body.height)
            // Already in view: nothing moves.
            const offset = body.offset
            page().focus_creation_stop(3)
            compare(body.offset, offset)
            page().focus_creation_stop(1)
            compare(body.offset, -part("display_name_field").y)
        }

        function test_doubao_rows_scroll_into_view_when_focused() {
            open_doubao()
            const body = part("body")
            const form = part("form_column")
            page().focus_creation_stop(7)
            const button = part("voice_form_button")
            verify(button.activeFocus)
            compare(page().focus_index, 7)
            compare(button.mapToItem(form, 0, 0).y + 36 + body.offset, body.height)
            // From the top, the preview field lies below the view.
            body.set_offset(0)
            page().focus_creation_stop(5)
            const field = part("preview_text_field")
            verify(field.has_focus)
            compare(page().focus_index, 5)
            const top = field.mapToItem(form, 0, 0).y + body.offset
            compare(top + field.height, body.height)
        }

        function test_provider_change_resets_focus_and_scroll() {
            win.height = 420
            win.doubao_voice_pages_allowed = true
            open_page()
            page().focus_creation_stop(4)
            verify(part("body").offset < 0)
            win.voice_provider_doubao = true
            polish.settle(this, scene)
            compare(part("body").offset, 0)
            compare(page().focus_index, 0)
            verify(part("back_button").activeFocus)
        }

        function test_doubao_rows_come_and_go_with_the_provider() {
            win.creation_preview_text = "你好世界"
            open_doubao()
            for (const name of ["preview_text_label", "preview_text_slot", "preview_text_note", "slot_kind_slot",
                                "voice_form_button_slot", "query_training_slot"])
                verify(part(name).visible, name)
            compare(part("preview_text_field").text, "你好世界")
            const third = (page().row_width - 16) / 3
            compare(part("submit_button").width, third)
            compare(part("query_training_button").width, third)
            win.voice_provider_doubao = false
            polish.settle(this, scene)
            for (const name of ["preview_text_label", "preview_text_slot", "slot_kind_slot", "query_training_slot"])
                verify(!part(name).visible, name)
            compare(part("transcript_note").y + part("transcript_note").height, part("body").content_height)
        }

        function test_slot_switch_sets_the_slot_kind() {
            win.creation_doubao_postpaid = true
            open_doubao()
            // Brought into view by taking the keys.
            page().focus_creation_stop(6)
            const row = part("slot_kind_row")
            mouseClick(findChild(row, "first_option"))
            verify(!win.creation_doubao_postpaid)
            compare(part("voice_id_label").text, "豆包槽位 ID")
            row.forceActiveFocus()
            keyClick(Qt.Key_Right)
            verify(win.creation_doubao_postpaid)
            keyClick(Qt.Key_Space)
            verify(!win.creation_doubao_postpaid)
            compare(calls_besides_edits(), [])
            compare(last_edit()[5], false)
            win.creation_busy = true
            keyClick(Qt.Key_Space)
            mouseClick(findChild(row, "second_option"))
            verify(!win.creation_doubao_postpaid)
        }

        function test_retrain_button_flips_the_option() {
            win.creation_option = false
            open_doubao()
            page().focus_creation_stop(7)
            const button = part("voice_form_button")
            compare(button.text, "允许重新训练未启用音色")
            mouseClick(button)
            verify(win.creation_option)
            compare(last_edit()[6], true)
            compare(button.text, "已确认消耗训练次数")
            mouseClick(button)
            verify(!win.creation_option)
            compare(last_edit()[6], false)
            win.translation_running = true
            mouseClick(button)
            verify(!win.creation_option)
            compare(button.opacity, 0.45)
        }

        function test_training_states_data() {
            return [{ tag: "2", state: 2, text: "音色已就绪并保存，请到音色库选择使用" },
                    { tag: "3", state: 3, text: "音色正在训练；可关闭页面，稍后查询状态" },
                    { tag: "4", state: 4, text: "音色训练失败；请检查参考音频" },
                    { tag: "1", state: 1, text: "槽位尚未创建音色" },
                    { tag: "5", state: 5, text: "槽位尚未创建音色" },
                    { tag: "7", state: 7, text: "槽位尚未创建音色" }]
        }
        function test_training_states(data) {
            open_doubao({ creation_state: data.state })
            compare(part("result_block").item.text, data.text)
            verify(Qt.colorEqual(part("result_block").item.color, "#6b6b6b"))
        }

        function test_no_result_for_states_up_to_zero() {
            open_page({ creation_state: -1 })
            verify(!part("result_block").visible)
            win.creation_state = 0
            verify(!part("result_block").visible)
        }

        function test_training_query_button() {
            open_doubao()
            const button = part("query_training_button")
            compare(button.text, "查询训练状态")
            mouseClick(button)
            mouseClick(button)
            compare(win.bridge.calls, ["creation_page_event()", "creation_page_event()"])
            win.creation_busy = true
            mouseClick(button)
            compare(win.bridge.calls.length, 2)
            Lang.select_language("en")
            compare(button.text, "Query training status")
        }
    }
}
