import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The Hi-Fi Cable guide's step content on the real root: the illustration,
// the phase's texts in their wording here, and the body's buttons with the
// callbacks they reach, recorded by a stub bridge.
TestCase {
    id: test
    name: "DriverSetupSteps"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {}
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    property var bridge: null

    function open_guide(values, size) {
        bridge = createTemporaryObject(bridge_component, test)
        Platform.is_windows = true
        const start = Object.assign({ bridge: bridge, width: size ? size[0] : 1000, height: size ? size[1] : 800,
                                      is_windows: true, audio_setup_open: true }, values || {})
        return createTemporaryObject(root_component, test, start)
    }

    function child_named(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                return child
            const found = child_named(child, name)
            if (found)
                return found
        }
        return null
    }

    function page_of(win) {
        return child_named(child_named(win, "content_key_scope"), "DriverSetupPage").item
    }

    function part(win, name) {
        return child_named(page_of(win), name)
    }

    function lay_out(win) {
        part(win, "illustration_column").forceLayout()
        part(win, "instructions_column").forceLayout()
    }

    function cleanup() {
        Platform.is_windows = false
        Theme.dark = false
    }

    // Body.

    function test_illustration_width_data() {
        return [
            { tag: "narrow", size: [596, 1300], visible_width: 500, width: 220 },
            { tag: "at the cap", size: [869, 1300], visible_width: 773, width: 340 },
            { tag: "wide", size: [2000, 1300], visible_width: 852, width: 340 }
        ]
    }

    function test_illustration_width(data) {
        const win = open_guide({}, data.size)
        compare(page_of(win).content_viewport.width, data.visible_width)
        compare(part(win, "illustration").width, data.width)
        compare(part(win, "illustration_caption").width, data.width)
        compare(part(win, "licence_note").width, data.visible_width - 14)
        compare(part(win, "instructions_column").width, data.visible_width - 14 - 20 - data.width)
    }

    function test_the_install_phase_picture_is_100_lower() {
        const win = open_guide()
        const caption = part(win, "illustration_caption")
        lay_out(win)
        compare(part(win, "illustration").height, 330)
        const caption_y = caption.y
        win.audio_setup_phase = 1
        lay_out(win)
        compare(part(win, "illustration").height, 230)
        compare(caption.y, caption_y - 100)
        compare(part(win, "illustration").status, Image.Ready)
    }

    // Each phase's picture is drawn in the interface language and scheme.
    function test_the_picture_follows_language_and_scheme_data() {
        return [
            { tag: "zh, light", english: false, dark: false, suffix: "_zh.svg" },
            { tag: "en, light", english: true, dark: false, suffix: "devices.svg" },
            { tag: "zh, dark", english: false, dark: true, suffix: "_zh_dark.svg" },
            { tag: "en, dark", english: true, dark: true, suffix: "devices_dark.svg" },
        ]
    }
    function test_the_picture_follows_language_and_scheme(data) {
        Theme.dark = data.dark
        const win = open_guide({ ui_english: data.english })
        const picture = part(win, "illustration")
        verify(String(picture.source).endsWith(data.suffix), String(picture.source))
        verify(String(picture.source).includes("guide_cable_devices"))
        compare(picture.status, Image.Ready)
        win.audio_setup_phase = 1
        verify(String(picture.source).includes("guide_cable_ready"))
        compare(picture.status, Image.Ready)
    }

    function test_a_narrow_card_keeps_the_buttons_80_wide() {
        const win = open_guide({ audio_setup_phase: 1, audio_setup_message: "m" }, [120, 1300])
        // Without the window's scroll bar the content is the minimum 50 wide.
        Platform.is_windows = false
        compare(page_of(win).content_width, 24)
        compare(part(win, "action_button").width, 80)
        compare(part(win, "sound_settings_button").width, 80)
        compare(part(win, "illustration").width, 22)
    }

    function test_create_button() {
        const win = open_guide({ translation_running: true })
        const create = part(win, "action_button")
        verify(create.enabled)
        compare(create.opacity, 1)
        mouseClick(create)
        compare(bridge.calls, ["open_cable_download_page()"])
        verify(win.audio_setup_open)
    }

    function test_detect_button() {
        const win = open_guide({ audio_setup_phase: 1, ui_english: true, device_detection_result: "old" })
        const detect = part(win, "action_button")
        compare(detect.text, "Detect installed devices")
        mouseClick(detect)
        compare(bridge.calls, ["start_device_detection()"])
        compare(win.device_detection_result, "")
        // As the program shows the detection it asked for.
        win.device_detection_pending = true
        win.devices_refreshing = true
        compare(detect.text, "Detecting…")
        verify(!detect.enabled)
        compare(detect.opacity, 0.45)
        mouseClick(detect)
        compare(bridge.calls, ["start_device_detection()"])
        win.devices_refreshing = false
        win.device_detection_pending = false
        compare(detect.text, "Detect installed devices")
        verify(detect.enabled)
    }

    function test_redetection_waits_for_a_refresh_or_the_preparation_data() {
        return [
            { tag: "refreshing", state: { devices_refreshing: true } },
            { tag: "preparing", state: { audio_preparing: true } }
        ]
    }

    function test_redetection_waits_for_a_refresh_or_the_preparation(data) {
        const win = open_guide(Object.assign({ device_detection_result: "old" }, data.state))
        win.redetect_audio_devices()
        compare(bridge.calls, [])
        compare(win.device_detection_result, "old")
        verify(!win.device_detection_pending)
    }

    function test_sound_settings_button() {
        const win = open_guide({ audio_setup_phase: 1, ui_english: true })
        const sound = part(win, "sound_settings_button")
        verify(!sound.visible)
        compare(sound.height, 0)
        win.audio_setup_message = "pavucontrol: not found"
        verify(sound.visible)
        compare(sound.height, 36)
        compare(sound.text, "Sound settings")
        mouseClick(sound)
        compare(bridge.calls, ["open_sound_settings()"])
        win.translation_running = true
        verify(!sound.enabled)
        win.audio_setup_phase = 0
        verify(!sound.visible)
    }

    // Wording.

    function test_every_guide_text_data() {
        return [
            { tag: "create, zh", phase: 0, english: false, tabs: ["1 · 创建", "2 · 检测"],
              heading: "在本机创建 Hi-Fi Cable",
              instructions: "Kelvra 会在声音服务器上添加两个虚拟设备：Hi-Fi Cable Input（输出）和 Hi-Fi Cable Output（输入）。无需管理员权限，也无需重启。",
              action: "创建 Hi-Fi Cable", caption: "创建后声音设置中列出的两个设备",
              licence: "此 Hi-Fi Cable 是 Kelvra 在声音服务器上创建的虚拟设备，不是 VB-Audio 的驱动。",
              illustration: "Hi-Fi Cable 设备示意图", note: null },
            { tag: "create, en", phase: 0, english: true, tabs: ["1 · Create", "2 · Detect"],
              heading: "Create Hi-Fi Cable on this computer",
              instructions: "Kelvra adds two virtual devices to the sound server: Hi-Fi Cable Input (an output) and Hi-Fi Cable Output (an input). No administrator rights or restart are needed.",
              action: "Create Hi-Fi Cable", caption: "The two devices as the sound settings list them",
              licence: "This Hi-Fi Cable is a virtual device Kelvra creates on the sound server, not VB-Audio's driver.",
              illustration: "Hi-Fi Cable devices illustration", note: null },
            { tag: "detect, zh", phase: 1, english: false, tabs: ["1 · 创建", "2 · 检测"],
              heading: "检测设备，再设置会议软件",
              instructions: "1. 点击“重新检测已安装设备”。\n2. 在会议软件中把扬声器设为 Hi-Fi Cable Input。\n3. 只需创建一次：Kelvra 每次启动或声音服务器重启时都会自动重新创建。",
              action: "重新检测已安装设备", caption: "检测通过后，状态显示为“已就绪”。",
              licence: "此 Hi-Fi Cable 是 Kelvra 在声音服务器上创建的虚拟设备，不是 VB-Audio 的驱动。",
              illustration: "Hi-Fi Cable 设备示意图",
              note: "使用 Hi-Fi 线路时，Kelvra 会在每次开始翻译前检查并准备音频格式，无需单独点击“自动配置”。你的设备选择和系统默认设备会保持不变。" },
            { tag: "detect, en", phase: 1, english: true, tabs: ["1 · Create", "2 · Detect"],
              heading: "Detect the devices, then set up your meeting app",
              instructions: "1. Click “Detect installed devices”.\n2. In your meeting app, set the speaker to Hi-Fi Cable Input.\n3. Create it once: Kelvra creates it again whenever it starts or the sound server restarts.",
              action: "Detect installed devices", caption: "After detection the status reads “Ready”.",
              licence: "This Hi-Fi Cable is a virtual device Kelvra creates on the sound server, not VB-Audio's driver.",
              illustration: "Hi-Fi Cable devices illustration",
              note: "When you use the Hi-Fi route, Kelvra checks and prepares its audio format before translation starts. No separate Auto configure step is needed. Your selected devices and the system defaults are preserved." }
        ]
    }

    function test_every_guide_text(data) {
        const win = open_guide({ audio_setup_phase: data.phase, ui_english: data.english })
        compare(page_of(win).install_step_labels, data.tabs)
        compare(part(win, "step_heading").text, data.heading)
        compare(part(win, "step_instructions").text, data.instructions)
        compare(part(win, "action_button").text, data.action)
        compare(part(win, "illustration_caption").text, data.caption)
        compare(part(win, "licence_note").text, data.licence)
        compare(A11yProbe.name(part(win, "illustration")), data.illustration)
        const note = part(win, "hifi_route_note")
        compare(note.active ? note.item.text : null, data.note)
    }

    // A switch of language keeps the phase and swaps every text in place.
    function test_language_switch_keeps_the_phase() {
        const win = open_guide({ audio_setup_phase: 1 })
        const heading = part(win, "step_heading")
        win.ui_english = true
        compare(page_of(win).phase, 1)
        compare(heading.text, "Detect the devices, then set up your meeting app")
        compare(part(win, "step_instructions").text.split("\n").length, 3)
    }

    // What a screen reader hears and the page shows, on both phases in both
    // languages, says nothing of another system's install.
    function test_no_text_of_a_windows_install() {
        for (const phase of [0, 1]) {
            for (const english of [false, true]) {
                const win = open_guide({ audio_setup_phase: phase, ui_english: english, audio_setup_message: "m" })
                const names = A11yProbe.nodes(page_of(win)).map(node => node.name).filter(name => name)
                verify(names.length > 8)
                for (const name of names) {
                    const text = name.replace(/无需管理员权限/, "").replace(/No administrator rights/, "")
                    verify(!/Windows|restart Windows|重启 Windows|download|下载|administrator|管理员/i.test(text),
                           text)
                }
            }
        }
    }
}
