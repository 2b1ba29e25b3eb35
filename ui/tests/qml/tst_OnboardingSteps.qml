import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The wizard's step pieces on the real root: the welcome list, the
// permissions card, the virtual devices card and its install button, the
// Hi-Fi Cable step, and the meeting app page.
Item {
    id: scene
    width: 1000
    height: 1400

    TestCase {
        name: "OnboardingSteps"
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
            scene.width = 1000
            scene.height = 1400
            win = createTemporaryObject(root_component, scene)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
        }

        function open_at(step, writes) {
            win.onboarding_step = step
            for (const name in writes || {})
                win[name] = writes[name]
            win.onboarding_open = true
            polish.settle(this, scene)
        }

        // Replaced pieces go at the next turn of the loop.
        function verify_gone(name) {
            tryVerify(() => part(name) === null, 1000, name)
        }

        function part(name) {
            return findChild(findChild(win, "OnboardingWizard").item, name)
        }

        function children_named(item, name) {
            const found = []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name)
                    found.push(child)
                found.push(...children_named(child, name))
            }
            return found
        }

        function test_step_list_data() {
            return [
                { tag: "Windows, English", windows: true, english: true,
                  titles: ["Permissions", "Virtual devices", "Meeting app setup"] },
                { tag: "elsewhere, English", windows: false, english: true,
                  titles: ["Permissions", "Virtual devices", "Meeting app setup"] },
                { tag: "Windows, Chinese", windows: true, english: false, titles: ["系统权限", "虚拟声卡", "会议软件设置"] },
                { tag: "elsewhere, Chinese", windows: false, english: false, titles: ["系统权限", "虚拟声卡", "会议软件设置"] },
            ]
        }
        function test_step_list(data) {
            if (data.english)
                Lang.select_language("en")
            open_at(0, { is_windows: data.windows })
            const list = part("OnboardingStepList")
            const rows = children_named(list, "OnboardingStepListRow")
            compare(rows.map(row => findChild(row, "title").text), data.titles)
            compare(rows.map(row => findChild(row, "number").text), ["1", "2", "3"])
            compare(rows.map(row => findChild(row, "divider").visible), [true, true, false])
            compare(rows.map(row => row.mapToItem(list, 0, 0).y), [1, 53, 105])
            compare(list.height, 158)
            compare(list.width, 536)
            compare(rows[0].width, 534)
            compare(findChild(rows[0], "title").width, 468)
        }

        function test_welcome_pieces() {
            Lang.select_language("en")
            open_at(0)
            const logo = part("OnboardingLogo")
            compare(logo.width, 72)
            compare(logo.height, 72)
            const note = part("ManagedServiceNote")
            verify(note.text.startsWith("Kelvra managed service is the default"))
            compare(note.width, 536)
            // Logo, 30, title, 12, explanation, 28, note, list.
            const column = part("onboarding_column")
            const title = part("step_title")
            compare(title.mapToItem(column, 0, 0).y, 72 + 30)
            compare(part("step_explanation").mapToItem(column, 0, 0).y, 72 + 30 + title.height + 12)
            compare(part("OnboardingStepList").mapToItem(column, 0, 0).y, note.mapToItem(column, 0, 0).y + note.height)
            win.onboarding_step = 1
            verify_gone("OnboardingLogo")
            verify_gone("ManagedServiceNote")
            verify_gone("OnboardingStepList")
            // The welcome pieces leave no room behind.
            polish.settle(this, scene)
            const explanation = part("step_explanation")
            compare(title.mapToItem(column, 0, 0).y, 0)
            compare(part("PermissionsStep").mapToItem(column, 0, 0).y,
                    explanation.mapToItem(column, 0, 0).y + explanation.height + 28)
        }

        function test_permissions_data() {
            return [
                { tag: "Windows", windows: true, tag_text: "No permission needed",
                  description: "System or per-app audio is captured from the sound server's monitor streams and does not require microphone permission.",
                  note: "This desktop needs no separate microphone permission; if a device is missing, check that it is enabled in your sound settings." },
                { tag: "elsewhere", windows: false, tag_text: "Optional",
                  description: "Only needed for system or per-app capture. Check System Settings → Privacy & Security → System Audio Recording Only.",
                  note: "Confirm permissions in System Settings; this page does not automatically detect authorization." },
            ]
        }
        function test_permissions(data) {
            Lang.select_language("en")
            open_at(1, { is_windows: data.windows })
            const step = part("PermissionsStep")
            const microphone = findChild(step, "microphone_row")
            const system_audio = findChild(step, "system_audio_row")
            compare(microphone.title, "Microphone")
            compare(microphone.tag_text, "Required")
            compare(microphone.show_divider, true)
            compare(system_audio.tag_text, data.tag_text)
            compare(system_audio.description, data.description)
            compare(system_audio.show_divider, false)
            compare(findChild(system_audio, "action_slot").item, null)
            // No status badge in either row.
            compare(findChild(microphone, "badge").visible, false)
            compare(findChild(system_audio, "badge").visible, false)
            compare(step.width, 536)
            compare(microphone.width, 534)
            compare(step.height, microphone.height + system_audio.height + 2)
            // Exactly 16 between the card and the note.
            const note = part("PermissionsNote")
            compare(note.text, data.note)
            compare(note.mapToItem(step, 0, 0).y, step.height + 16)
            const button = findChild(microphone, "action_button")
            compare(A11yProbe.name(button), "Open microphone settings")
            mouseClick(button)
            button.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(win.bridge.calls, ["open_microphone_privacy_settings()", "open_microphone_privacy_settings()"])
        }

        // The virtual microphone row and the row after it, by platform and
        // install state; the badge is green only while the devices are there.
        function test_device_status_data() {
            return [
                { tag: "Windows, missing", windows: true, missing: true, installing: false,
                  title: "Virtual microphone", status: "Not configured", ok: false },
                { tag: "Windows, installing", windows: true, missing: true, installing: true,
                  title: "Virtual microphone", status: "Installing", ok: false },
                { tag: "Windows, installing, devices found", windows: true, missing: false, installing: true,
                  title: "CABLE Output (VB-Audio Virtual Cable)", status: "Installing", ok: true },
                { tag: "Windows, ready", windows: true, missing: false, installing: false,
                  title: "CABLE Output (VB-Audio Virtual Cable)", status: "Ready", ok: true },
                { tag: "elsewhere, missing", windows: false, missing: true, installing: false,
                  title: "KelvraVirtualMic", status: "Not installed", ok: false },
                { tag: "elsewhere, installing", windows: false, missing: true, installing: true,
                  title: "KelvraVirtualMic", status: "Installing", ok: false },
                { tag: "elsewhere, installed", windows: false, missing: false, installing: false,
                  title: "KelvraVirtualMic", status: "Installed", ok: true },
            ]
        }
        function test_device_status(data) {
            Lang.select_language("en")
            open_at(2, { is_windows: data.windows, meeting_mic_label: "CABLE Output (VB-Audio Virtual Cable)",
                         virtual_devices_missing: data.missing, driver_installing: data.installing })
            const step = part("VirtualDevicesStep")
            const microphone = findChild(step, "virtual_microphone_row")
            compare(microphone.title, data.title)
            // A name in monospace, the phrase for a missing device not.
            compare(microphone.monospace_title, !data.windows || !data.missing)
            compare(microphone.description, "Microphone in meeting apps")
            compare(microphone.badge_text, data.status)
            compare(findChild(microphone, "badge").color, data.ok ? Theme.success_soft : Theme.warning_soft)
            compare(findChild(microphone, "badge_text").color, data.ok ? Theme.success : Theme.warning_text)
            if (data.windows) {
                const capture = findChild(step, "BuiltInCaptureOption")
                compare(findChild(step, "MeetingSpeakerOption"), null)
                compare(capture.title, "Built-in meeting audio capture")
                compare(capture.badge_text, "Included")
                compare(findChild(capture, "badge").color, Theme.success_soft)
                compare(capture.show_divider, false)
            } else {
                const speaker = findChild(step, "MeetingSpeakerOption")
                compare(findChild(step, "BuiltInCaptureOption"), null)
                compare(speaker.title, "KelvraMeetingBus")
                compare(speaker.monospace_title, true)
                compare(speaker.description, "Speaker in meeting apps")
                compare(speaker.badge_text, data.status)
                compare(findChild(speaker, "badge").color, data.ok ? Theme.success_soft : Theme.warning_soft)
                compare(speaker.show_divider, false)
            }
            compare(step.width, 536)
            compare(step.height, microphone.height + findChild(step, "option_slot").height + 2)
            // The Hi-Fi Cable step only on Windows.
            compare(part("HiFiCableStep") !== null, data.windows)
        }

        function test_device_title_follows_the_label_and_platform_live() {
            open_at(2, { is_windows: true, virtual_devices_missing: false, meeting_mic_label: "" })
            const step = part("VirtualDevicesStep")
            compare(findChild(step, "virtual_microphone_row").title, "")
            win.meeting_mic_label = "<b>x</b>"
            compare(findChild(step, "virtual_microphone_row").title, "<b>x</b>")
            compare(findChild(findChild(step, "virtual_microphone_row"), "title").textFormat, Text.PlainText)
            win.is_windows = false
            verify_gone("BuiltInCaptureOption")
            verify(findChild(step, "MeetingSpeakerOption") !== null)
            compare(findChild(step, "virtual_microphone_row").title, "KelvraVirtualMic")
        }

        // After a failed install the card says why in its last row, in line
        // with the titles, while the devices are missing and nothing runs.
        function test_install_failure_row() {
            open_at(2, { is_windows: true, virtual_devices_missing: true,
                         audio_setup_message: "虚拟声卡安装失败：驱动安装失败（7），请查看系统提示" })
            const step = part("VirtualDevicesStep")
            const row = findChild(step, "install_failure_row")
            const text = findChild(row, "install_failure_text")
            verify(row.visible)
            compare(text.text, "虚拟声卡安装失败：驱动安装失败（7），安装程序未说明原因")
            compare(text.color, Theme.danger)
            const title = findChild(findChild(step, "virtual_microphone_row"), "title")
            compare(text.mapToItem(step, 0, 0).x, title.mapToItem(step, 0, 0).x)
            verify(text.mapToItem(step, 0, 0).x + text.width <= step.width - 16)
            compare(findChild(row, "divider").y, 0)
            compare(text.y, 11)
            compare(row.height, text.height + 22)
            compare(step.height, findChild(step, "virtual_microphone_row").height
                    + findChild(step, "option_slot").height + row.height + 2)
            for (const writes of [{ driver_installing: true }, { virtual_devices_missing: false },
                                  { audio_setup_message: "" }]) {
                win.driver_installing = false
                win.virtual_devices_missing = true
                win.audio_setup_message = "x"
                for (const name in writes)
                    win[name] = writes[name]
                verify(!row.visible, JSON.stringify(writes))
            }
        }

        function test_install_button() {
            Lang.select_language("en")
            open_at(2, { is_windows: true, virtual_devices_missing: true })
            const band = part("InstallVirtualDevicesAdminButton")
            const button = findChild(band, "install_button")
            compare(band.height, 55)
            compare(A11yProbe.name(button), "Install virtual devices")
            const measure = createTemporaryQmlObject(
                "import QtQuick; Text { font.pixelSize: 14; font.weight: Font.Medium; text: \"Install virtual devices\" }", scene)
            fuzzyCompare(button.width, measure.implicitWidth + 34, 0.01)
            compare(button.height, 39)
            compare(button.y, 16)
            fuzzyCompare(button.x, (536 - button.width) / 2, 0.01)
            // Below the card.
            compare(band.mapToItem(part("VirtualDevicesStep"), 0, 0).y, part("VirtualDevicesStep").height)
            // It opens the install prompt and nothing else.
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(win.driver_setup_open, true)
            compare(win.bridge.calls, [])
            win.driver_setup_open = false
            // Dimmed and inert while the install runs.
            win.driver_installing = true
            compare(button.opacity, 0.45)
            compare(button.enabled, false)
            mouseClick(button)
            A11yProbe.press(button)
            compare(win.driver_setup_open, false)
            // Gone once the devices are there.
            win.driver_installing = false
            win.virtual_devices_missing = false
            verify_gone("InstallVirtualDevicesAdminButton")
        }

        function test_install_note_data() {
            return [
                { tag: "Windows", windows: true, english: "Kelvra includes the VB-CABLE virtual devices",
                  chinese: "Kelvra 已包含 VB-CABLE 虚拟声卡" },
                { tag: "elsewhere", windows: false, english: "Installing briefly restarts system audio",
                  chinese: "安装会短暂重启系统音频" },
            ]
        }
        function test_install_note(data) {
            open_at(2, { is_windows: data.windows })
            const note = part("VirtualDevicesNote")
            verify(note.text.startsWith(data.chinese), note.text)
            Lang.select_language("en")
            verify(note.text.startsWith(data.english), note.text)
            // 16 below the piece above it.
            const above = data.windows ? part("HiFiCableStep") : part("VirtualDevicesStep")
            compare(note.mapToItem(above, 0, 0).y, above.height + 16)
            win.is_windows = !data.windows
            verify(!note.text.startsWith(data.english))
        }

        function test_hifi_cable_step() {
            open_at(2, { is_windows: true })
            const step = part("HiFiCableStep")
            const paragraph = findChild(step, "paragraph")
            const button = findChild(step, "guide_button")
            compare(paragraph.text, "为了更好的体验，推荐安装可选的 Hi-Fi Cable，将会议原声与译音分开。也可以跳过。")
            compare(A11yProbe.name(button), "Hi-Fi Cable 安装引导")
            win.ui_english = true
            compare(A11yProbe.name(button), "Hi-Fi Cable installation guide")
            compare(paragraph.width, 536)
            compare(button.width, 536)
            compare(button.height, 36)
            compare(button.y, paragraph.height + 12)
            compare(step.height, paragraph.height + 12 + 36)
            button.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(win.audio_setup_step, 1)
            compare(win.audio_setup_open, true)
        }

        // Below the install button's band while the devices are missing,
        // else 16 below the card.
        function test_hifi_cable_step_placement() {
            open_at(2, { is_windows: true, virtual_devices_missing: true })
            const card = part("VirtualDevicesStep")
            compare(part("HiFiCableStep").mapToItem(card, 0, 0).y, card.height + 55)
            win.virtual_devices_missing = false
            verify_gone("InstallVirtualDevicesAdminButton")
            polish.settle(this, scene)
            compare(part("HiFiCableStep").mapToItem(card, 0, 0).y, card.height + 16)
        }

        // Row 1 of the guide's anchor lists holds the button's window
        // rectangle, written as new lists, and follows a resize.
        function test_hifi_cable_entry_rectangle() {
            open_at(2, { is_windows: true })
            const check = () => {
                polish.settle(this, scene)
                const button = findChild(part("HiFiCableStep"), "guide_button")
                const corner = button.mapToItem(null, 0, 0)
                compare(win.audio_setup_entry_x[1], corner.x)
                compare(win.audio_setup_entry_y[1], corner.y)
                compare(win.audio_setup_entry_width[1], button.width)
                compare(win.audio_setup_entry_height[1], 36)
                compare([win.audio_setup_entry_x[0], win.audio_setup_entry_x[2]], [0, 0])
            }
            check()
            scene.width = 700
            check()
            compare(win.audio_setup_entry_width[1], 700 - 252 - 64)
            scene.width = 300
            check()
            compare(win.audio_setup_entry_width[1], 80)
        }

        function test_no_hifi_cable_entry_elsewhere() {
            open_at(2, { is_windows: false })
            compare(part("HiFiCableStep"), null)
            compare(win.audio_setup_entry_width[1], 0)
        }

        // The speak row's left box shows the chosen microphone, or "your
        // microphone" for the first entry; the listen row's right box the
        // output, the first entry included.
        function test_flow_rows_data() {
            return [
                { tag: "first microphone", microphone: 0, output: 0, left: "Your microphone", right: "Speakers" },
                { tag: "second microphone", microphone: 1, output: 1, left: "USB Microphone", right: "Headphones" },
                { tag: "past the end", microphone: 5, output: 2, left: "", right: "" },
                { tag: "negative", microphone: -1, output: -1, left: "Your microphone", right: "" },
            ]
        }
        function test_flow_rows(data) {
            Lang.select_language("en")
            open_at(3, { microphone_rows: ["System Default", "USB Microphone"], microphone_index: data.microphone,
                         output_devices: ["Speakers", "Headphones"], output_index: data.output,
                         meeting_mic_label: "CABLE Output", meeting_speaker_label: "Hi-Fi Cable Input",
                         virtual_devices_missing: false, listen_via_meeting_bus: true })
            const speak = part("speak_flow")
            const listen = part("listen_flow")
            compare([speak.left_title, speak.left_subtitle, speak.right_title, speak.right_subtitle],
                    [data.left, "Your voice", "CABLE Output", "Meeting microphone"])
            compare([speak.left_emphasized, speak.right_emphasized], [false, true])
            compare([listen.left_title, listen.left_subtitle, listen.right_title, listen.right_subtitle],
                    ["Hi-Fi Cable Input", "Meeting speaker", data.right, "You hear the translation"])
            compare([listen.left_emphasized, listen.right_emphasized], [true, false])
            // Live: a renamed device shows at once.
            win.meeting_speaker_label = "Other"
            compare(listen.left_title, "Other")
            // Phrases in their place (a missing device, a meeting heard
            // another way) are set as text, not as device names.
            win.listen_via_meeting_bus = false
            compare([speak.right_emphasized, listen.left_emphasized], [true, false])
            win.virtual_devices_missing = true
            compare([speak.right_emphasized, listen.left_emphasized], [false, false])
        }

        function test_meeting_app_column() {
            Lang.select_language("en")
            open_at(3)
            const step = part("MeetingAppStep")
            compare(step.width, 536)
            compare(step.mapToItem(part("onboarding_column"), 0, 0).x, 32)
            const y = name => part(name).mapToItem(step, 0, 0).y
            const speak = part("speak_flow")
            const listen = part("listen_flow")
            compare(part("speak_caption").text, "What you say")
            compare(part("listen_caption").text, "What they say")
            compare(part("speak_caption").height, 18)
            compare(y("speak_flow"), 18 + 8)
            compare(y("listen_caption"), 18 + 8 + speak.height + 18)
            compare(y("listen_flow"), y("listen_caption") + 18 + 8)
            compare(y("AudioFlowDeviceBox"), y("listen_flow") + listen.height + 24)
            verify(speak.height > 0)
        }

        function test_device_box_data() {
            return [
                { tag: "Windows, ui English", windows: true, ui_english: true, language: "",
                  labels: ["Meeting microphone", "Meeting speaker"], copy: false },
                { tag: "Windows, ui Chinese", windows: true, ui_english: false, language: "en",
                  labels: ["会议麦克风", "会议扬声器"], copy: false },
                { tag: "elsewhere, English", windows: false, ui_english: false, language: "en",
                  labels: ["Microphone", "Speaker"], copy: true },
                { tag: "elsewhere, Chinese", windows: false, ui_english: true, language: "",
                  labels: ["麦克风", "扬声器"], copy: true },
            ]
        }
        function test_device_box(data) {
            Lang.select_language(data.language)
            open_at(3, { is_windows: data.windows, ui_english: data.ui_english,
                         meeting_mic_label: "CABLE Output", meeting_speaker_label: "" })
            const box = part("AudioFlowDeviceBox")
            const fields = [findChild(box, "meeting_microphone_field"), findChild(box, "meeting_speaker_field")]
            compare(fields.map(field => field.label), data.labels)
            compare(fields.map(field => field.value), ["CABLE Output", ""])
            compare(fields.map(field => field.copy_visible), [data.copy, data.copy])
            compare(fields.map(field => field.divider_visible), [true, false])
            compare(fields.map(field => field.mapToItem(box, 0, 0).y), [1, 53])
            compare(box.width, 536)
            compare(box.height, 106)
            compare(fields[0].width, 534)
            // The names start after the longer label, never before 140.
            const labels = fields.map(field => findChild(field, "label"))
            const widest = Math.max(...labels.map(label => label.implicitWidth))
            for (const field of fields) {
                verify(findChild(field, "label").width >= widest, field.label)
                compare(findChild(field, "value").x, Math.max(140, findChild(field, "label").width + 28))
            }
            if (!data.copy) {
                compare(findChild(fields[0], "value").width, 534 - findChild(fields[0], "value").x - 16)
                return
            }
            // A copy passes the label as it is now, an empty one included.
            win.meeting_mic_label = "KelvraVirtualMic"
            mouseClick(findChild(fields[0], "copy_button"))
            A11yProbe.press(findChild(fields[1], "copy_button"))
            compare(win.bridge.calls, ["copy_to_clipboard(\"KelvraVirtualMic\")", "copy_to_clipboard(\"\")"])
        }
    }
}
