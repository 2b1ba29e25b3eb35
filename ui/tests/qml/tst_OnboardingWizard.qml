import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The first-run wizard's frame on the real root: when it exists, the bottom
// bar's buttons and what they do to the step, the scrolling column and its
// overflow flags.
Item {
    id: scene
    width: 1000
    height: 900

    TestCase {
        name: "OnboardingWizard"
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
            scene.height = 900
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
            return wizard()
        }

        function wizard() {
            return findChild(win, "OnboardingWizard").item
        }

        // Replaced pieces go at the next turn of the loop.
        function verify_gone(name) {
            tryVerify(() => part(name) === null, 1000, name)
        }

        function part(name) {
            return findChild(wizard(), name)
        }

        function label_width(text) {
            const measure = createTemporaryQmlObject(
                "import QtQuick; Text { font.pixelSize: 14; font.weight: Font.Medium }", scene)
            measure.text = text
            return measure.implicitWidth
        }

        function test_presence_data() {
            return [
                { tag: "closed", open: false, startup: false, signed_in: false, shown: false },
                { tag: "open before start-up", open: true, startup: false, signed_in: false, shown: true },
                { tag: "open, signed in", open: true, startup: true, signed_in: true, shown: true },
                { tag: "open, sign-in due", open: true, startup: true, signed_in: false, shown: false },
                { tag: "closed, signed in", open: false, startup: true, signed_in: true, shown: false },
            ]
        }
        function test_presence(data) {
            win.startup_complete = data.startup
            win.signed_in = data.signed_in
            win.onboarding_open = data.open
            compare(wizard() !== null, data.shown)
            compare(findChild(win, "MainView").item !== null, !data.open && !(data.startup && !data.signed_in))
        }

        function test_signing_out_removes_and_sign_in_restores_the_stored_step() {
            win.startup_complete = true
            win.signed_in = true
            open_at(2)
            win.signed_in = false
            compare(wizard(), null)
            win.signed_in = true
            compare(part("step_title").text, "安装两个虚拟声卡")
        }

        // Label, arrow and width by step; steps past the last keep going
        // with "Continue" but finish like the last.
        function test_primary_button_by_step_data() {
            return [
                { tag: "welcome", step: 0, label: "Get started", arrow: true, extra: 60 },
                { tag: "permissions", step: 1, label: "Continue", arrow: true, extra: 60 },
                { tag: "devices", step: 2, label: "Continue", arrow: true, extra: 60 },
                { tag: "meeting app", step: 3, label: "Start using Kelvra", arrow: false, extra: 34 },
                { tag: "past the end", step: 4, label: "Continue", arrow: true, extra: 60 },
            ]
        }
        function test_primary_button_by_step(data) {
            Lang.select_language("en")
            open_at(data.step)
            const button = part("primary_button")
            compare(A11yProbe.name(button), data.label)
            compare(part("primary_label").text, data.label)
            compare(part("arrow_slot").item !== null, data.arrow)
            fuzzyCompare(button.width, label_width(data.label) + data.extra, 0.01)
            compare(button.height, 39)
            // 32 from the bar's right edge, 16 below its top.
            compare(button.mapToItem(wizard(), 0, 0).x, 1000 - 32 - button.width)
            compare(button.mapToItem(part("onboarding_footer"), 0, 0).y, 16)
            if (data.arrow)
                compare(part("primary_label").x, 16)
        }

        function test_chinese_labels_and_language_switch_remeasure() {
            open_at(0)
            const button = part("primary_button")
            compare(A11yProbe.name(button), "开始设置")
            fuzzyCompare(button.width, label_width("开始设置") + 60, 0.01)
            Lang.select_language("en")
            compare(A11yProbe.name(button), "Get started")
            fuzzyCompare(button.width, label_width("Get started") + 60, 0.01)
        }

        function test_primary_goes_on_by_click_space_return_and_press() {
            open_at(0)
            mouseClick(part("primary_button"))
            compare(win.onboarding_step, 1)
            part("primary_button").forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(win.onboarding_step, 2)
            win.virtual_devices_missing = false
            part("primary_button").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(win.onboarding_step, 3)
            win.onboarding_step = 1
            part("primary_button").forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Tab)
            compare(win.onboarding_step, 1)
            verify(A11yProbe.press(part("primary_button")))
            compare(win.onboarding_step, 2)
            compare(win.bridge.calls, [])
        }

        // On step 2 the primary button waits for the devices and for a
        // running install; nothing gets through while it waits.
        function test_primary_waits_on_step_two_data() {
            return [
                { tag: "devices missing", missing: true, installing: false, enabled: false },
                { tag: "installing", missing: false, installing: true, enabled: false },
                { tag: "missing and installing", missing: true, installing: true, enabled: false },
                { tag: "ready", missing: false, installing: false, enabled: true },
            ]
        }
        function test_primary_waits_on_step_two(data) {
            open_at(2, { virtual_devices_missing: data.missing, driver_installing: data.installing })
            const button = part("primary_button")
            compare(button.enabled, data.enabled)
            compare(button.opacity, data.enabled ? 1 : 0.45)
            if (data.enabled)
                return
            mouseClick(button)
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            A11yProbe.press(button)
            compare(win.onboarding_step, 2)
            // Enabled again once the devices are there and nothing installs.
            win.virtual_devices_missing = false
            win.driver_installing = false
            compare(button.enabled, true)
            compare(button.opacity, 1)
        }

        function test_last_step_closes_before_recording_once() {
            let open_when_recorded = null
            win.bridge.actions = { finish_onboarding: () => { open_when_recorded = win.onboarding_open } }
            open_at(3)
            const footer = part("onboarding_footer")
            mouseClick(part("primary_button"))
            compare(win.bridge.calls, ["finish_onboarding()"])
            compare(open_when_recorded, false)
            compare(win.onboarding_step, 3)
            compare(wizard(), null)
            // A second activation before the old wizard goes records nothing.
            footer.primary_action()
            compare(win.bridge.calls, ["finish_onboarding()"])
        }

        function focused() {
            return scene.Window.activeFocusItem
        }

        function press(key) {
            keyClick(key)
            polish.settle(this, scene)
            wait(0)
        }

        // By keys through the devices step: Continue onto it while the
        // devices are missing leads to the install button, a finished
        // install to Continue, and "Start using Kelvra" to the meeting's
        // start button, each with its ring.
        function test_focus_follows_each_step_data() {
            return [{ tag: "zh" }, { tag: "en", english: true }]
        }
        function test_focus_follows_each_step(data) {
            if (data.english)
                Lang.select_language("en")
            win.bridge.actions = { install_virtual_devices: () => { win.driver_installing = true } }
            open_at(1, { virtual_devices_missing: true, audio_routes_ready: true })
            part("primary_button").forceActiveFocus(Qt.TabFocusReason)
            press(Qt.Key_Space)
            compare(win.onboarding_step, 2)
            const install = findChild(part("InstallVirtualDevicesAdminButton"), "install_button")
            compare(focused(), install)
            verify(findChild(install, "focus_ring").visible)

            press(Qt.Key_Space)
            verify(win.driver_setup_open)
            findChild(findChild(win, "InstallPromptDialog").item, "install_button").forceActiveFocus(Qt.TabFocusReason)
            press(Qt.Key_Return)
            verify(win.driver_installing)
            // The program ends the install with the devices there.
            win.virtual_devices_missing = false
            win.driver_installing = false
            polish.settle(this, scene)
            wait(0)
            compare(focused(), part("primary_button"))
            verify(findChild(part("primary_button"), "focus_ring").visible)

            press(Qt.Key_Return)
            compare(win.onboarding_step, 3)
            compare(focused(), part("primary_button"))
            press(Qt.Key_Return)
            verify(!win.onboarding_open)
            const start = findChild(findChild(win, "MainView").item, "session_button")
            compare(focused(), start)
            verify(findChild(start, "focus_ring").visible)
        }

        // Run again from the history, the wizard ends on a page without a
        // start button: the page's sidebar entry takes the keys.
        function test_start_using_from_the_history_leads_to_its_entry() {
            win.active_page = 1
            open_at(3)
            part("primary_button").forceActiveFocus()
            press(Qt.Key_Return)
            verify(!win.onboarding_open)
            compare(focused(), findChild(findChild(win, "MainView").item, "page_entry_1"))
        }

        // Continue by a click leaves the keys nowhere either: they wait on
        // the step's next control, without a ring.
        function test_click_on_continue_leaves_the_keys_on_the_next_control() {
            open_at(1, { virtual_devices_missing: true })
            mouseClick(part("primary_button"))
            polish.settle(this, scene)
            wait(0)
            compare(focused(), findChild(part("InstallVirtualDevicesAdminButton"), "install_button"))
            verify(!findChild(focused(), "focus_ring").visible)
        }

        function test_reopening_at_the_last_step() {
            Lang.select_language("en")
            open_at(3)
            compare(part("step_title").text, "Pick devices in your meeting app")
            compare(part("arrow_slot").item, null)
            verify(part("OnboardingWizardButton") !== null)
        }

        function test_back_button() {
            Lang.select_language("en")
            open_at(0)
            compare(part("OnboardingWizardButton"), null)
            win.onboarding_step = 3
            for (const expected of [2, 1, 0]) {
                const back = part("OnboardingWizardButton")
                compare(A11yProbe.name(back), "Back")
                fuzzyCompare(back.width, label_width("Back") + 34, 0.01)
                compare(back.mapToItem(wizard(), 0, 0).x, 252 + 32)
                back.forceActiveFocus()
                keyClick(Qt.Key_Space)
                compare(win.onboarding_step, expected)
                wait(0)
            }
            verify_gone("OnboardingWizardButton")
        }

        function test_later_button_data() {
            return [
                { tag: "Windows", windows: true, label: "Configure later" },
                { tag: "elsewhere", windows: false, label: "Install later" },
            ]
        }
        function test_later_button(data) {
            Lang.select_language("en")
            open_at(2, { is_windows: data.windows, virtual_devices_missing: false })
            compare(part("OnboardingWizardButton2"), null)
            win.virtual_devices_missing = true
            const later = part("OnboardingWizardButton2")
            compare(A11yProbe.name(later), data.label)
            fuzzyCompare(later.width, label_width(data.label) + 34, 0.01)
            // Just left of the primary button.
            const primary = part("primary_button")
            compare(later.mapToItem(wizard(), 0, 0).x + later.width + 8, primary.mapToItem(wizard(), 0, 0).x)
            // Dimmed and inert while an install runs.
            win.driver_installing = true
            compare(later.enabled, false)
            compare(later.opacity, 0.45)
            // No tint under the pointer while it waits; the quiet tint after.
            mouseMove(later)
            compare(findChild(later, "body").color, Qt.rgba(0, 0, 0, 0))
            mouseClick(later)
            A11yProbe.press(later)
            compare(win.onboarding_step, 2)
            win.driver_installing = false
            mouseMove(later, 5, 5)
            compare(findChild(later, "body").color, Theme.tint_faint)
            mouseClick(later)
            compare(win.onboarding_step, 3)
            verify_gone("OnboardingWizardButton2")
            // Back to step 2 with the devices still missing brings it back,
            // and it goes the moment they are found.
            mouseClick(part("OnboardingWizardButton"))
            verify(part("OnboardingWizardButton2") !== null)
            win.virtual_devices_missing = false
            verify_gone("OnboardingWizardButton2")
        }

        function test_sidebar_rows_follow_the_step() {
            Lang.select_language("en")
            open_at(2)
            const rows = []
            const column = part("onboarding_sidebar").children[0]
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].objectName === "OnboardingWizardRow")
                    rows.push(column.children[i])
            }
            compare(rows.map(row => row.label), ["Welcome", "Permissions", "Virtual devices", "Meeting app setup"])
            compare(rows.map(row => row.done), [true, true, false, false])
            compare(rows.map(row => row.current), [false, false, true, false])
            compare(rows.map(row => row.mapToItem(wizard(), 0, 0).y), [90, 130, 170, 210])
            compare(rows[0].mapToItem(wizard(), 0, 0).x, 10)
            win.is_windows = true
            compare(rows[2].label, "Virtual devices")
            Lang.select_language("")
            compare(rows[2].label, "虚拟声卡")
        }

        function test_titles_by_step_and_platform_data() {
            return [
                { tag: "welcome", step: 0, windows: true, title: "Welcome to Kelvra", explanation: "Two-way live" },
                { tag: "permissions, Windows", step: 1, windows: true, title: "Let Kelvra hear audio",
                  explanation: "Check in the sound settings that Kelvra uses your microphone" },
                { tag: "permissions, elsewhere", step: 1, windows: false, title: "Let Kelvra hear audio",
                  explanation: "macOS needs your permission" },
                { tag: "devices, Windows", step: 2, windows: true, title: "Install Kelvra virtual devices",
                  explanation: "Bundled VB-CABLE" },
                { tag: "devices, elsewhere", step: 2, windows: false, title: "Install two virtual audio devices",
                  explanation: "Meeting apps exchange audio" },
                { tag: "meeting app, Windows", step: 3, windows: true, title: "Pick devices in your meeting app",
                  explanation: "Use CABLE Output" },
                { tag: "step 4", step: 4, windows: false, title: "", explanation: "Open audio settings in Zoom" },
                { tag: "step -1", step: -1, windows: false, title: "", explanation: "Open audio settings in Zoom" },
            ]
        }
        function test_titles_by_step_and_platform(data) {
            Lang.select_language("en")
            open_at(data.step, { is_windows: data.windows })
            compare(part("step_title").text, data.title)
            verify(part("step_explanation").text.startsWith(data.explanation), part("step_explanation").text)
            // Back exists past the first step, also past the last.
            compare(part("OnboardingWizardButton") !== null, data.step > 0)
            if (data.step < 0 || data.step > 3) {
                for (const slot of ["welcome_logo_slot", "step_list_slot", "permissions_slot",
                                    "virtual_devices_slot", "install_note_slot", "meeting_app_slot"])
                    compare(part(slot).item, null, slot)
            }
        }

        // A 1000 px window leaves 748 for the content; the column is 600
        // wide and centred, its pieces 32 in.
        function test_column_geometry() {
            open_at(0)
            const view = part("onboarding_view")
            compare(view.width, 748)
            compare(view.height, 900 - 72)
            const content = part("onboarding_content")
            compare(content.width, 600)
            compare(content.x, 74)
            compare(part("step_title").width, 536)
            compare(part("step_list_slot").item.width, 536)
            compare(part("step_list_slot").item.mapToItem(content, 0, 0).x, 32)
            compare(part("footer_divider").y, 900 - 72)
            compare(part("onboarding_footer").y, 900 - 71)
            compare(part("onboarding_footer").height, 71)
            // Narrower than the sidebar and 50: the content keeps 50.
            scene.width = 280
            compare(view.width, 50)
            compare(content.width, 50)
            compare(part("onboarding_footer").width, 28)
        }

        function test_each_step_starts_at_its_top() {
            scene.height = 400
            open_at(0)
            const view = part("onboarding_view")
            verify(view.contentHeight > view.height + 100)
            view.contentY = 100
            mouseClick(part("primary_button"))
            compare(win.onboarding_step, 1)
            compare(view.contentY, 0)
            view.contentY = 50
            mouseClick(part("OnboardingWizardButton"))
            compare(view.contentY, 0)
            // A resize leaves the position to the view.
            view.contentY = 60
            scene.width = 990
            compare(view.contentY, 60)
        }

        // Both flags compare the content with the view strictly; on Windows
        // the classic bar shows and the content leaves it 15.
        function test_overflow_flags() {
            win.is_windows = true
            tryCompare(Platform, "is_windows", true)
            open_at(1)
            const w = wizard()
            const content_height = w.content_height
            scene.height = content_height + 72
            compare(w.scroll_bar_shown, false)
            compare(w.scroll_bar_space, false)
            compare(part("onboarding_scroll_bar").item, null)
            compare(w.viewport_width, 748)
            scene.height = content_height + 71
            compare(w.scroll_bar_shown, true)
            compare(w.scroll_bar_space, true)
            compare(w.viewport_width, 733)
            compare(part("onboarding_content").x, 66.5)
            const bar = part("onboarding_scroll_bar")
            verify(bar.item !== null)
            compare(bar.x, 748 - 15)
            compare(bar.height, content_height - 1)
            compare(bar.item.maximum, w.content_height - w.visible_height)
            // The bar and the view move together.
            part("onboarding_view").contentY = 1
            compare(bar.item.value, -1)
            scene.height = content_height + 72
            compare(w.scroll_bar_shown, false)
            compare(w.viewport_width, 748)
        }

        function test_overflow_flags_hold_from_creation() {
            win.is_windows = true
            tryCompare(Platform, "is_windows", true)
            scene.height = 300
            win.onboarding_step = 0
            win.onboarding_open = true
            const w = wizard()
            // Before any height changes: the bar and its room both there.
            compare(w.scroll_bar_shown, true)
            compare(w.scroll_bar_space, true)
            compare(w.viewport_width, 733)
            verify(findChild(w, "onboarding_scroll_bar").item !== null)
        }

        function test_elsewhere_no_classic_bar_and_full_width() {
            scene.height = 300
            open_at(0, { is_windows: false })
            const w = wizard()
            compare(w.scroll_bar_shown, true)
            compare(part("onboarding_scroll_bar").item, null)
            compare(w.viewport_width, 748)
        }

        function test_colours_by_scheme_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        function test_colours_by_scheme(data) {
            Theme.dark = data.dark
            open_at(0)
            compare(wizard().color, data.dark ? "#1f1f1f" : "#fafafa")
            compare(part("onboarding_sidebar").color, data.dark ? "#101010" : "#f1f1f1")
            compare(part("primary_label").color, data.dark ? "#0e1a33" : "#ffffff")
            compare(part("footer_divider").color, data.dark ? "#363636" : "#e5e5e5")
        }
    }
}
