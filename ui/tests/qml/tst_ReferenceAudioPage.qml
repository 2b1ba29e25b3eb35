import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The reference audio page on the real root with a bridge that records the
// callbacks: the card and its rows by window size and state, what closes
// it, the buttons' texts, states and actions, the status messages, the
// clip and recording rows, the page's own Tab order, and the focus coming
// back from the creation page.
Item {
    id: scene
    width: 800
    height: 700

    TestCase {
        name: "ReferenceAudioPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                width: 800
                height: 700
                bridge: RecordingBridge {}
            }
        }
        Component {
            id: plain_text_component
            Text {
                textFormat: Text.PlainText
                font.pixelSize: 14
            }
        }

        property var win: null

        Polish {
            id: polish
        }
        Pixels {
            id: pixels
        }

        readonly property var statuses: [
            ["无法读取这个音频文件", "Unable to read this audio file"],
            ["参考音频必须小于 10 MB", "Reference audio must be smaller than 10 MB"],
            ["WAV 文件无效或不完整", "The WAV file is invalid or incomplete"],
            ["请选择单声道、16 位 PCM WAV", "Choose a mono, 16-bit PCM WAV file"],
            ["音频没有声音，请重新录制或选择文件", "The audio is silent. Record again or choose another file"],
            ["千问参考音频的采样率至少为 24 kHz", "Qwen reference audio requires a sample rate of at least 24 kHz"],
            ["千问参考音频至少需要 3 秒", "Qwen reference audio requires at least 3 seconds"],
            ["千问参考音频最长为 60 秒", "Qwen reference audio must not exceed 60 seconds"],
            ["无法打开所选麦克风，请检查音频设置", "Unable to open the selected microphone. Check audio settings"],
            ["录音丢失了音频或设备已变化，请重新录制", "Audio was lost or the device changed. Record again"],
            ["无法打开所选物理扬声器试听", "Unable to open the selected physical speaker for preview"],
            ["试听已中断，请检查输出设备后重试", "Preview was interrupted. Check the output device and try again"],
            ["音频任务无法启动，请重试", "Unable to start the audio task. Try again"],
            ["千问音频编码后的 Data URI 必须小于 10 MB", "The encoded Qwen audio Data URI must be smaller than 10 MB"]]

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene, { speak_enabled: true })
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function open_page(values) {
            for (const name in values || {})
                win[name] = values[name]
            win.reference_page_open = true
            polish.settle(this, scene)
            verify(page() !== null)
            win.bridge.clear()
        }

        function page() {
            const layer = findChild(win, "ReferenceAudioPage")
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

        function button_named(number) {
            return ["back_button", "choose_file_button", "recording_button", "preview_button", "bottom_button",
                    "copy_button"][number]
        }

        function focused_button() {
            for (let i = 0; i < 6; ++i) {
                if (part(button_named(i)).activeFocus)
                    return button_named(i)
            }
            return "none"
        }

        function test_card_is_centred_and_shrinks_with_the_window_data() {
            return [{ tag: "800 × 700", width: 800, height: 700, x: 60, y: 60, card_width: 680, card_height: 580 },
                    { tag: "600 × 500", width: 600, height: 500, x: 24, y: 24, card_width: 552, card_height: 452 },
                    { tag: "1000 × 800", width: 1000, height: 800, x: 160, y: 110, card_width: 680, card_height: 580 }]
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
            compare(card.border.width, 1)
            verify(Qt.colorEqual(card.color, "#ffffff"))
            for (const name of ["header_row", "action_row", "body"]) {
                compare(in_window(part(name)).x - in_window(card).x, 24, name)
                compare(part(name).width, data.card_width - 48, name)
            }
            compare(part("bottom_button").width, data.card_width - 48)
            compare(part("bottom_button").height, 36)
            const back = part("back_button")
            compare(back.width, 36)
            compare(back.height, 36)
            compare(in_window(back).x + 36, in_window(card).x + data.card_width - 24)
            // The last row ends at the card's bottom padding.
            const bottom = part("bottom_button")
            compare(in_window(bottom).y + 36, in_window(card).y + data.card_height - 24)
            Theme.dark = true
            verify(Qt.colorEqual(card.color, "#2a2a2a"))
        }

        function test_conditional_rows_stack_in_order_and_take_the_body_height() {
            open_page()
            const body = part("body")
            const full = body.height
            win.reference_busy = true
            win.reference_recording = true
            win.reference_has_clip = true
            win.reference_status = 3
            win.speak_enabled = false
            polish.settle(this, scene)
            const names = ["body", "microphone_hint", "processing_row", "recording_row", "clip_row", "status_message",
                           "action_row"]
            let used = 0
            for (let i = 1; i < names.length; ++i) {
                const above = part(names[i - 1])
                const row = part(names[i])
                verify(row.visible, names[i])
                compare(row.y, above.y + above.height + 12, names[i])
                if (i < names.length - 1)
                    used += row.height + 12
            }
            compare(body.height, Math.max(50, full - used))
            compare(findChild(part("processing_row").item, "busy_text").text, "正在处理参考音频…")
            // Rows leave again and give their room back.
            win.reference_busy = false
            win.reference_recording = false
            win.reference_has_clip = false
            win.reference_status = 0
            win.speak_enabled = true
            polish.settle(this, scene)
            compare(body.height, full)
            compare(part("action_row").y, body.y + full + 12)
        }

        function test_body_never_shrinks_below_fifty() {
            win.height = 360
            open_page({ reference_busy: true, reference_recording: true, reference_has_clip: true, reference_status: 3,
                        speak_enabled: false })
            compare(part("body").height, 50)
        }

        function test_a_click_beside_the_card_closes_and_one_on_the_card_does_not() {
            open_page()
            mouseClick(part("card"), 5, 300)
            verify(win.reference_page_open)
            mouseClick(scene, 20, 20)
            verify(!win.reference_page_open)
            compare(page(), null)
        }

        function test_doubao_shows_only_while_its_pages_are_allowed() {
            win.voice_provider_doubao = true
            win.reference_page_open = true
            polish.settle(this, scene)
            compare(page(), null)
            win.doubao_voice_pages_allowed = true
            polish.settle(this, scene)
            verify(page() !== null)
            compare(part("title").text, "豆包 · 参考音频")
            tryVerify(() => part("back_button").activeFocus)
            win.voice_provider_doubao = false
            compare(part("title").text, "千问 · 参考音频")
        }

        function test_buttons_call_the_window_data() {
            return [{ tag: "back", button: "back_button", state: {}, check: () => !win.reference_page_open },
                    { tag: "choose file", button: "choose_file_button", state: {},
                      check: () => calls_named("import_reference_audio").length === 1 },
                    { tag: "record", button: "recording_button", state: {},
                      check: () => calls_named("toggle_reference_recording").length === 1 },
                    { tag: "preview", button: "preview_button", state: { reference_has_clip: true },
                      check: () => calls_named("toggle_reference_playback").length === 1 },
                    { tag: "continue", button: "bottom_button", state: {}, check: () => win.creation_page_open }]
        }
        function test_buttons_call_the_window(data) {
            open_page(data.state)
            mouseClick(part(data.button))
            verify(data.check())
        }

        function test_copy_hands_over_the_script_of_the_moment() {
            open_page({ reference_script_text: "旧文本" })
            win.reference_script_text = "今天天气很好"
            mouseClick(part("copy_button"))
            compare(win.bridge.calls, ['copy_to_clipboard("今天天气很好")'])
            compare(A11yProbe.name(part("copy_button")), "复制朗读文本")
            Lang.select_language("en")
            compare(A11yProbe.name(part("copy_button")), "Copy reading text")
            compare(A11yProbe.name(part("back_button")), "Return to voice library")
        }

        // The five typical states: texts and which buttons take input.
        function test_action_buttons_follow_the_recorder_data() {
            return [
                { tag: "opened, no clip", state: {}, record: "开始录制", preview: "原音试听",
                  bottom: "创建与训练状态", enabled: [true, true, false, true] },
                { tag: "recording", state: { reference_recording: true }, record: "停止录制", preview: "原音试听",
                  bottom: "创建与训练状态", enabled: [false, true, false, false] },
                { tag: "clip, idle", state: { reference_has_clip: true }, record: "重新录制", preview: "原音试听",
                  bottom: "继续创建音色", enabled: [true, true, true, true] },
                { tag: "previewing", state: { reference_has_clip: true, reference_playing: true }, record: "重新录制",
                  preview: "停止试听", bottom: "继续创建音色", enabled: [false, false, true, false] },
                { tag: "job in flight", state: { reference_has_clip: true, reference_busy: true }, record: "重新录制",
                  preview: "原音试听", bottom: "继续创建音色", enabled: [false, false, false, false] },
                { tag: "translating", state: { reference_has_clip: true, translation_running: true },
                  record: "重新录制", preview: "原音试听", bottom: "继续创建音色", enabled: [false, false, false, false] },
                { tag: "no microphone", state: { speak_enabled: false }, record: "开始录制", preview: "原音试听",
                  bottom: "创建与训练状态", enabled: [true, false, false, true] },
                { tag: "no microphone, recording", state: { speak_enabled: false, reference_recording: true },
                  record: "停止录制", preview: "原音试听", bottom: "创建与训练状态", enabled: [false, true, false, false] },
                { tag: "recording with a clip", state: { reference_has_clip: true, reference_recording: true },
                  record: "停止录制", preview: "原音试听", bottom: "继续创建音色", enabled: [false, true, false, false] },
                { tag: "creation running", state: { creation_busy: true }, record: "开始录制", preview: "原音试听",
                  bottom: "创建与训练状态", enabled: [true, true, false, false] }]
        }
        function test_action_buttons_follow_the_recorder(data) {
            open_page(data.state)
            compare(part("recording_button").text, data.record)
            compare(part("preview_button").text, data.preview)
            compare(part("bottom_button").text, data.bottom)
            const names = ["choose_file_button", "recording_button", "preview_button", "bottom_button"]
            for (let i = 0; i < 4; ++i) {
                const button = part(names[i])
                compare(button.enabled, data.enabled[i], names[i])
                compare(button.opacity, data.enabled[i] ? 1 : 0.45, names[i])
                // Neither a click nor the screen reader's press reaches the window.
                A11yProbe.press(button)
            }
            const pressed = ["import_reference_audio", "toggle_reference_recording", "toggle_reference_playback"]
                .filter(name => calls_named(name).length === 1).length + (win.creation_page_open ? 1 : 0)
            compare(pressed, data.enabled.filter(on => on).length)
            // Equal cells, whatever the texts.
            compare(part("choose_file_button").width, part("recording_button").width)
            compare(part("recording_button").width, part("preview_button").width)
            compare(part("preview_button").x, 2 * (part("choose_file_button").width + 8))
        }

        function test_language_switches_texts_in_place() {
            open_page({ reference_recording: true })
            const record = part("recording_button")
            record.forceActiveFocus()
            Lang.select_language("en")
            compare(record.text, "Stop recording")
            compare(A11yProbe.name(record), "Stop recording")
            verify(record.activeFocus)
            compare(part("choose_file_button").text, "Choose WAV file")
            compare(part("title").text, "Qwen · Reference audio")
            compare(part("bottom_button").text, "Creation and training status")
        }

        function test_status_messages_data() {
            const rows = []
            for (let code = 1; code <= 14; ++code) {
                rows.push({ tag: code + " zh", code: code, english: false, text: statuses[code - 1][0] })
                rows.push({ tag: code + " en", code: code, english: true, text: statuses[code - 1][1] })
            }
            return rows
        }
        function test_status_messages(data) {
            if (data.english)
                Lang.select_language("en")
            open_page({ reference_status: data.code })
            const line = part("status_message").item
            compare(line.text, data.text)
            compare(line.font.pixelSize, 12)
            compare(A11yProbe.name(line), data.text)
            verify(Qt.colorEqual(line.color, "#dc2626"))
            Theme.dark = true
            verify(Qt.colorEqual(line.color, "#f06363"))
        }

        function test_status_line_exists_for_every_positive_code() {
            open_page({ reference_status: 15 })
            const line = part("status_message")
            verify(line.visible)
            compare(line.item.text, "")
            verify(line.height > 0)
            win.reference_status = 0
            polish.settle(this, scene)
            verify(!line.visible)
            win.reference_status = -1
            verify(!line.visible)
            // The message follows the language without the line going.
            win.reference_status = 9
            polish.settle(this, scene)
            const shown = line.item
            Lang.select_language("en")
            compare(line.item, shown)
            compare(shown.text, "Unable to open the selected microphone. Check audio settings")
        }

        function test_clip_row_shows_file_names_as_plain_text() {
            open_page({ reference_has_clip: true, reference_clip_name: "<b>x</b>.wav",
                        reference_clip_details: "3.20 s · 24000 Hz · PCM16 mono" })
            const name = findChild(part("clip_row").item, "clip_name")
            compare(name.text, "<b>x</b>.wav")
            const plain = createTemporaryObject(plain_text_component, scene, { text: "<b>x</b>.wav" })
            compare(name.implicitWidth, plain.implicitWidth)
            compare(findChild(part("clip_row").item, "clip_details").text, "3.20 s · 24000 Hz · PCM16 mono")
            win.reference_clip_name = ""
            compare(name.text, "录制的音频")
        }

        function test_clip_name_elides_but_is_read_whole() {
            const long_name = "参考音频".repeat(60) + ".wav"
            open_page({ reference_has_clip: true, reference_clip_name: long_name })
            const name = findChild(part("clip_row").item, "clip_name")
            compare(name.width, 632)
            verify(name.truncated)
            compare(A11yProbe.name(name), long_name)
        }

        function test_recording_row_meter_grows_from_the_middle_data() {
            return [{ tag: "silence", level: 0, x: 60, width: 0 }, { tag: "below", level: -0.5, x: 60, width: 0 },
                    { tag: "half", level: 0.5, x: 30, width: 60 }, { tag: "full", level: 1, x: 0, width: 120 },
                    { tag: "over", level: 3, x: 0, width: 120 }]
        }
        function test_recording_row_meter_grows_from_the_middle(data) {
            open_page({ reference_recording: true, reference_elapsed_text: "00:07", reference_input_level: data.level })
            const row = part("recording_row").item
            compare(findChild(row, "recording_text").text, "正在录制 · 00:07")
            const fill = findChild(row, "meter_fill")
            compare(fill.x, data.x)
            compare(fill.width, data.width)
            compare(findChild(row, "meter_track").width, 120)
        }

        // Tab goes round the buttons that are on, in reading order, from the
        // button that last had the keys.
        function test_tab_order_data() {
            const all = { reference_has_clip: true }
            const recording = { reference_recording: true }
            const none = { translation_running: true }
            return [
                { tag: "ring forward", state: all, from: 0, keys: ["tab", "tab", "tab", "tab", "tab", "tab"],
                  path: [5, 1, 2, 3, 4, 0] },
                { tag: "ring backward", state: all, from: 0, keys: ["back", "back", "back", "back", "back", "back"],
                  path: [4, 3, 2, 1, 5, 0] },
                { tag: "all off: back and copy", state: none, from: 0, keys: ["tab", "tab", "tab"], path: [5, 0, 5] },
                { tag: "all off: Shift+Tab", state: none, from: 0, keys: ["back", "back"], path: [5, 0] },
                { tag: "recording: copy, then stop", state: recording, from: 5, keys: ["tab", "tab"], path: [2, 0] },
                { tag: "recording: Shift+Tab reaches stop", state: recording, from: 0, keys: ["back", "back"],
                  path: [2, 5] },
                { tag: "choose file back to copy", state: {}, from: 1, keys: ["back"], path: [5] },
                { tag: "no clip skips preview", state: {}, from: 2, keys: ["tab", "back"], path: [4, 2] },
                { tag: "bottom wraps", state: {}, from: 4, keys: ["tab"], path: [0] }]
        }
        function test_tab_order(data) {
            open_page(data.state)
            part(button_named(data.from)).forceActiveFocus()
            for (let i = 0; i < data.keys.length; ++i) {
                if (data.keys[i] === "tab")
                    keyClick(Qt.Key_Tab)
                else
                    keyClick(Qt.Key_Tab, Qt.ShiftModifier)
                compare(focused_button(), button_named(data.path[i]), "step " + i)
            }
        }

        function test_other_keys_go_to_the_button() {
            open_page()
            keyClick(Qt.Key_Tab)
            compare(focused_button(), "copy_button")
            keyClick(Qt.Key_Space)
            compare(win.bridge.calls.length, 1)
            compare(focused_button(), "copy_button")
        }

        function test_tab_continues_from_the_last_focused_button_after_a_click_on_the_card() {
            open_page({ reference_has_clip: true })
            part("recording_button").forceActiveFocus()
            mouseClick(part("card"), 5, 300)
            keyClick(Qt.Key_Tab)
            compare(focused_button(), "preview_button")
        }

        function test_focus_starts_on_the_back_button() {
            open_page()
            tryVerify(() => part("back_button").activeFocus)
            compare(page().focus_index, 0)
        }

        function test_focus_comes_back_to_the_bottom_button_from_creation() {
            open_page({ reference_has_clip: true })
            mouseClick(part("bottom_button"))
            verify(win.creation_page_open)
            polish.settle(this, scene)
            win.creation_page_open = false
            tryVerify(() => part("bottom_button").activeFocus)
            // Closed while recording: the bottom button is off and not focused.
            win.creation_page_open = true
            win.reference_recording = true
            win.creation_page_open = false
            polish.settle(this, scene)
            verify(!part("bottom_button").activeFocus)
        }

        function test_reopened_page_waits_for_its_own_creation_visit() {
            open_page({ reference_has_clip: true })
            win.creation_page_open = true
            // Closed and opened again while the creation page is still up.
            win.reference_page_open = false
            win.reference_page_open = true
            polish.settle(this, scene)
            win.creation_page_open = false
            polish.settle(this, scene)
            verify(!part("bottom_button").activeFocus)
            win.creation_page_open = true
            win.creation_page_open = false
            tryVerify(() => part("bottom_button").activeFocus)
        }

        function test_own_scroll_bar_only_on_windows_and_overflowing() {
            win.height = 500
            open_page({ reference_script_text: "很长的朗读文本。".repeat(40) })
            const body = part("body")
            verify(body.overflows)
            verify(!part("own_scroll_bar").visible)
            win.is_windows = true
            tryVerify(() => part("own_scroll_bar").visible)
            const bar = part("own_scroll_bar").item
            compare(bar.width, 15)
            compare(bar.maximum, body.content_height - body.height)
            bar.scroll_to(-bar.maximum)
            compare(body.viewport.contentY, bar.maximum)
            // A taller window: the content fits again.
            win.height = 1400
            win.reference_script_text = "短"
            polish.settle(this, scene)
            verify(!body.overflows)
            verify(!part("own_scroll_bar").visible)
        }

        function test_empty_script_keeps_its_line() {
            open_page({ reference_script_text: "" })
            const script = part("script_text")
            compare(script.height, script.line_height)
            compare(part("creation_note").y, script.y + script.height + 12)
        }

        function test_provider_swaps_the_first_two_blocks_only() {
            open_page({ doubao_voice_pages_allowed: true })
            const note = part("creation_note").text
            verify(part("guidance_text").text.indexOf("10–20") >= 0)
            win.voice_provider_doubao = true
            verify(part("guidance_text").text.indexOf("14–30") >= 0)
            verify(part("requirements_text").text.startsWith("本应用选择单声道"))
            compare(part("creation_note").text, note)
            compare(part("consent_note").text,
                    "请使用本人或已获授权的声音。选择文件、录制和原音试听均在本机处理，关闭此页会释放参考音频。")
        }

        function test_header_glyph_and_copy_caption_are_drawn() {
            open_page()
            const back = part("back_button")
            verify(pixels.ink(grabImage(back)) > 10)
            compare(findChild(back, "label").visible, false)
            compare(findChild(part("choose_file_button"), "icon_label_slot").active, false)
            compare(findChild(part("copy_button"), "icon_label_slot").active, true)
        }
    }
}
