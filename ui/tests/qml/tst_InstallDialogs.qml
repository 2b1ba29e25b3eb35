import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The install prompt and the installing notice on the real root: what each
// button does, that nothing else closes the prompt, the texts by platform
// and language as they read here, and that they fit the panel.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "InstallDialogs"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null
        // Whether the prompt was open when each callback came.
        property var open_at_call: []

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            open_at_call = []
            win.bridge.on_invoke = (name, args) => {
                if (name === "install_virtual_devices")
                    open_at_call.push(win.driver_setup_open)
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function prompt() {
            return findChild(win, "InstallPromptDialog").item
        }

        function part(name) {
            return findChild(prompt(), name)
        }

        function notice_part(name) {
            const notice = findChild(win, "InstallingDevicesDialog").item
            return notice ? findChild(notice, name) : null
        }

        function activate(button, how) {
            if (how === "click") {
                mouseClick(button)
            } else if (how === "screen reader") {
                verify(A11yProbe.press(button))
            } else {
                button.forceActiveFocus()
                keyClick(how === "Space" ? Qt.Key_Space : Qt.Key_Return)
            }
        }

        function test_later_only_closes_data() {
            return [{ tag: "click" }, { tag: "Space" }, { tag: "Return" }, { tag: "screen reader" }]
        }
        function test_later_only_closes(data) {
            win.driver_setup_open = true
            activate(part("install_later_button"), data.tag)
            verify(!win.driver_setup_open)
            compare(prompt(), null)
            compare(open_at_call, [])
        }

        function test_install_closes_then_asks_once_data() {
            return [{ tag: "click" }, { tag: "Space" }, { tag: "Return" }, { tag: "screen reader" }]
        }
        function test_install_closes_then_asks_once(data) {
            win.driver_setup_open = true
            activate(part("install_button"), data.tag)
            compare(open_at_call, [false])
            compare(prompt(), null)
        }

        // The focus opens on Later; clicks beside the buttons change nothing,
        // behind the prompt or on it.
        function test_focus_opens_on_later_and_outside_clicks_change_nothing() {
            win.driver_setup_open = true
            compare(scene.Window.activeFocusItem, part("install_later_button"))
            mouseClick(win, 100, 180)
            compare(win.active_page, 0)
            mouseClick(part("card"), 20, 20)
            verify(win.driver_setup_open)
            keyClick(Qt.Key_Space)
            verify(!win.driver_setup_open)
            compare(open_at_call, [])
        }

        function test_texts_by_platform_and_language_data() {
            return [
                { tag: "here zh", windows: true, language: "", title: "安装 Kelvra 虚拟声卡",
                  note: "Kelvra 将在声音服务器上创建随附的虚拟麦克风，无需管理员授权，也无需重启。只需安装一次：之后 Kelvra 每次启动或声音服务器重启时都会自动重新创建。",
                  detail: "只在声音服务器上加载 Kelvra 的虚拟声卡模块，不改动网络或其他音频设备。", later: "稍后", install: "安装" },
                { tag: "here en", windows: true, language: "en", title: "Install Kelvra virtual devices",
                  note: "Kelvra creates the included virtual microphone on the sound server; no administrator rights or restart needed. Install it once: Kelvra creates it again whenever it starts or the sound server restarts.",
                  detail: "Only Kelvra's virtual device modules are loaded on the sound server; network and other audio devices are untouched.",
                  later: "Later", install: "Install" },
                { tag: "other platform en", windows: false, language: "en", title: "Install Kelvra virtual devices",
                  note: "Installation requires administrator approval and briefly restarts system audio; an ongoing call may be interrupted.",
                  detail: "Only KelvraVirtualMic and KelvraMeetingBus are installed; network and other audio drivers are untouched.",
                  later: "Later", install: "Install" },
                { tag: "translator index 2", windows: false, language: "fr", title: "安装 Kelvra 虚拟声卡",
                  note: "安装需要管理员授权，且会短暂重启系统音频；正在进行的通话可能中断。",
                  detail: "只安装 KelvraVirtualMic 和 KelvraMeetingBus，不改动网络或其他音频驱动。", later: "稍后", install: "安装" },
            ]
        }
        function test_texts_by_platform_and_language(data) {
            win.is_windows = data.windows
            Lang.select_language(data.language)
            win.driver_setup_open = true
            compare(part("install_prompt_title").text, data.title)
            compare(part("install_prompt_note").text, data.note)
            compare(part("install_prompt_detail").text, data.detail)
            compare(A11yProbe.name(part("install_later_button")), data.later)
            compare(A11yProbe.name(part("install_button")), data.install)
            compare(A11yProbe.role(part("install_prompt_note")), Accessible.StaticText)
        }

        // What the window shows here names no Windows-only step.
        function test_texts_here_name_no_windows_step() {
            win.is_windows = true
            win.driver_installing = true
            for (const language of ["", "en"]) {
                Lang.select_language(language)
                win.driver_setup_open = true
                const texts = [part("install_prompt_title").text, part("install_prompt_note").text,
                               part("install_prompt_detail").text, notice_part("installing_description").text]
                for (const text of texts)
                    for (const word of ["DPAPI", "Windows", "VB-Audio", "donationware", "授权窗口", "可能要求重启",
                                        "may be required", "administrator prompt", "捐赠"])
                        verify(text.indexOf(word) < 0, text + " names " + word)
                win.driver_setup_open = false
            }
        }

        // Long English notes of either platform stay inside the panel.
        function test_english_texts_fit_the_panel_data() {
            return [{ tag: "here", windows: true }, { tag: "other platform", windows: false }]
        }
        function test_english_texts_fit_the_panel(data) {
            win.is_windows = data.windows
            Lang.select_language("en")
            win.driver_setup_open = true
            const panel = part("card")
            verify(panel.height >= 240)
            compare(panel.width, 470)
            compare(panel.x, (1280 - 470) / 2)
            compare(panel.y, (880 - panel.height) / 2)
            const detail = part("install_prompt_detail")
            const row = part("install_prompt_buttons")
            verify(detail.mapToItem(panel, 0, detail.height).y + 12 <= row.y)
            compare(row.y + 36, panel.height - 24)
            compare(part("install_button").mapToItem(panel, 0, 0).x, 470 - 24 - 76)
            compare(part("install_later_button").mapToItem(panel, 0, 0).x, 470 - 24 - 76 - 10 - 76)
            compare(part("install_prompt_title").lineCount, 1)
        }

        // A taller text than the default panel holds grows it.
        function test_panel_grows_with_its_texts() {
            win.is_windows = false
            win.driver_setup_open = true
            const panel = part("card")
            compare(panel.height, 240)
            part("install_prompt_detail").text = "word ".repeat(200)
            verify(panel.height > 240)
            compare(part("install_prompt_buttons").y + 36, panel.height - 24)
        }

        function test_scheme_colours_data() {
            return [{ tag: "light", dark: false, scrim: "#61111111", panel: "#ffffff" },
                    { tag: "dark", dark: true, scrim: "#99000000", panel: "#2a2a2a" }]
        }
        function test_scheme_colours(data) {
            Theme.dark = data.dark
            win.driver_setup_open = true
            win.driver_installing = true
            verify(Qt.colorEqual(part("scrim").color, data.scrim))
            verify(Qt.colorEqual(part("card").color, data.panel))
            verify(Qt.colorEqual(notice_part("scrim").color, data.scrim))
            verify(Qt.colorEqual(notice_part("card").color, data.panel))
        }

        // The home panel's install link, by keys: it takes the keys back
        // from the prompt, and once the install brings the devices (before
        // the notice goes or after) the start button has them.
        function test_focus_after_an_install_from_the_home_panel_data() {
            return [{ tag: "devices first", devices_first: true }, { tag: "notice first", devices_first: false },
                    { tag: "the audio after the devices", devices_first: false, audio_later: true }]
        }
        function test_focus_after_an_install_from_the_home_panel(data) {
            win.startup_complete = true
            win.signed_in = true
            win.audio_routes_ready = true
            win.virtual_devices_missing = true
            win.bridge.on_invoke = name => {
                if (name === "install_virtual_devices")
                    win.driver_installing = true
            }
            wait(0)
            const view = findChild(win, "MainView").item
            const link = findChild(findChild(view, "InstallButton"), "InstallButton_button")
            link.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            wait(0)
            part("install_button").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            wait(0)
            verify(win.driver_installing)
            if (data.devices_first) {
                win.virtual_devices_missing = false
                win.driver_installing = false
            } else {
                win.driver_installing = false
                wait(0)
                if (data.audio_later)
                    win.audio_routes_ready = false
                win.virtual_devices_missing = false
            }
            wait(0)
            if (data.audio_later) {
                win.audio_routes_ready = true
                wait(0)
            }
            compare(scene.Window.activeFocusItem, findChild(view, "session_button"))
        }

        function test_installing_notice_exists_exactly_while_installing() {
            compare(notice_part("card"), null)
            win.driver_installing = true
            const card = notice_part("card")
            compare([card.width, card.height, card.radius], [450, 155, 16])
            compare([card.x, card.y], [(1280 - 450) / 2, (880 - 155) / 2])
            const title = notice_part("installing_title")
            compare([title.x, title.y, title.width, title.lineCount], [24, 24, 402, 1])
            compare(title.text, "正在安装虚拟声卡")
            compare(notice_part("installing_description").y, 24 + title.height + 14)
            // The window behind waits.
            mouseClick(win, 100, 180)
            compare(win.active_page, 0)
            win.driver_installing = false
            compare(notice_part("card"), null)
        }

        function test_installing_description_by_platform_data() {
            return [{ tag: "here zh", windows: true, language: "",
                      text: "正在声音服务器上创建虚拟声卡，完成后将自动连接音频设备。" },
                    { tag: "here en", windows: true, language: "en",
                      text: "Creating the virtual devices on the sound server; audio devices then connect automatically." },
                    { tag: "other platform en", windows: false, language: "en",
                      text: "Confirm in the macOS authorization window. Audio devices refresh automatically when it finishes." },
                    { tag: "other platform zh", windows: false, language: "",
                      text: "请在 macOS 管理员授权窗口中确认。安装完成后会自动刷新音频设备。" }]
        }
        function test_installing_description_by_platform(data) {
            win.is_windows = data.windows
            Lang.select_language(data.language)
            win.driver_installing = true
            const description = notice_part("installing_description")
            compare(description.text, data.text)
            compare(A11yProbe.name(description), data.text)
            compare(notice_part("installing_title").text, data.language === "en" ? "Installing virtual devices" : "正在安装虚拟声卡")
        }
    }
}
