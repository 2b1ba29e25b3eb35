import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The message a started session shows until its first caption: the status
// wording per state, the explanation, the spinner or the level glyph and
// the column's geometry.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "WaitingPlaceholder"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: RecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            scene.width = 1280
            win = createTemporaryObject(root_component, scene)
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
        }

        function placeholder() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(page, "MeetingTranslationPagePart2Part")
        }

        function test_status_data() {
            return [
                { tag: "preflight", writes: { meeting_start_state: 1, meeting_start_hint: "正在准备音频…" },
                  text: "正在准备音频…",
                  detail: "通常一两秒就好，连上后就开始聆听。", spinner: true },
                // A start that waits for the sound server says so on both lines.
                { tag: "waiting for the sound server", writes: { meeting_start_state: 1, sound_server_down: true,
                                                                  meeting_start_hint: "正在等待声音服务器…" },
                  text: "正在等待声音服务器…", detail: "声音服务器恢复响应后会自动继续，长时间无响应则取消本次开始。", spinner: true },
                { tag: "waiting for the sound server, en", language: "en",
                  writes: { meeting_start_state: 1, sound_server_down: true, meeting_start_hint: "正在等待声音服务器…",
                            ui_english: true },
                  // The program's translator is off here: its hint stays as written.
                  text: "正在等待声音服务器…",
                  detail: "Carries on once the sound server answers again; cancelled if it stays silent too long.", spinner: true },
                { tag: "connecting to OpenAI", writes: { translation_running: true, status_text: "正在连接", session_phase: 1,
                                                         service_index: 2, ui_english: true },
                  text: "Connecting to OpenAI Realtime", detail: "通常一两秒就好，连上后就开始聆听。", spinner: true },
                // An unknown service leaves the prefix and its blank.
                { tag: "connecting, service 7", writes: { translation_running: true, status_text: "正在连接", session_phase: 1,
                                                          service_index: 7 },
                  text: "正在连接 ", detail: "通常一两秒就好，连上后就开始聆听。", spinner: true },
                { tag: "listening", writes: { translation_running: true }, text: "正在聆听",
                  detail: "有人开口后，字幕会按发言顺序出现在这里。", spinner: false },
                { tag: "venue listening", page: 2, writes: { venue_running: true, venue_phase: 2 }, text: "正在聆听",
                  detail: "现场有人开口后，原文和译文会按发言顺序出现在这里。", spinner: false },
                { tag: "venue connecting", page: 2, writes: { venue_running: true, venue_phase: 1,
                                                             venue_provider_index: 3 },
                  text: "正在连接 千问 Live", detail: "通常一两秒就好，连上后就开始聆听。", spinner: true },
            ]
        }
        function test_status(data) {
            if (data.language)
                Lang.select_language(data.language)
            win.active_page = data.page || 0
            for (const name in data.writes)
                win[name] = data.writes[name]
            const item = placeholder()
            const status = findChild(item, "status_text")
            const detail = findChild(item, "detail_text")
            compare(status.text, data.text)
            compare(detail.text, data.detail)
            compare(A11yProbe.role(status), Accessible.StaticText)
            compare(A11yProbe.name(status), data.text)
            compare(A11yProbe.name(detail), data.detail)
            compare(findChild(item, "spinner_slot").item !== null, data.spinner)
            compare(findChild(item, "glyph_slot").item !== null, !data.spinner)
            compare(findChild(item, "icon_row").height, data.spinner ? 18 : 32)
            compare(status.y, 116 + (data.spinner ? 18 : 32) + 8)
        }

        function test_listening_follows_the_interface_language() {
            win.translation_running = true
            Lang.select_language("en")
            compare(findChild(placeholder(), "status_text").text, "Listening")
            compare(findChild(placeholder(), "detail_text").text,
                    "Captions appear here in speaking order once someone talks.")
        }

        function test_column_geometry_data() {
            return [{ tag: "W 800", page_width: 800, column: 696, detail_x: 136 },
                    { tag: "W 500", page_width: 500, column: 436, detail_x: 6 }]
        }
        function test_column_geometry(data) {
            scene.width = 252 + data.page_width
            win.translation_running = true
            win.status_text = "正在连接"
            win.session_phase = 1
            const item = placeholder()
            compare(item.width, data.column)
            compare(item.x, (data.page_width - data.column) / 2)
            const status = findChild(item, "status_text")
            compare(status.x, 32)
            compare(status.width, data.column - 64)
            compare(status.font.pixelSize, 16)
            compare(status.lineHeight, 19.2)
            const detail = findChild(item, "detail_text")
            compare(detail.width, 360)
            compare(detail.x, data.detail_x)
            compare(detail.font.pixelSize, 14)
            const spinner = findChild(item, "spinner_slot")
            compare(spinner.x, (data.column - 82) / 2)
            compare(spinner.y, 0)
            win.status_text = "正在聆听"
            const glyph = findChild(placeholder(), "glyph_slot")
            compare(glyph.x, (data.column - 92) / 2)
            compare(glyph.y, 2)
            compare(glyph.width, 28)
        }

        function test_colours_per_scheme() {
            win.translation_running = true
            const item = placeholder()
            verify(Qt.colorEqual(findChild(item, "status_text").color, "#111111"))
            verify(Qt.colorEqual(findChild(item, "detail_text").color, "#6b6b6b"))
            Theme.dark = true
            verify(Qt.colorEqual(findChild(item, "status_text").color, "#ececec"))
            verify(Qt.colorEqual(findChild(item, "glyph_slot").item.stroke_color, "#a1a1a1"))
        }
    }
}
