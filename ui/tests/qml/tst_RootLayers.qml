import QtQuick
import QtTest
import Kelvra.Ui

// The window's layers on the real root: which exist for which state, how
// they stack, and the root's key scopes.
TestCase {
    name: "RootLayers"
    width: 400
    height: 300
    // Hit tests and focus need a shown item.
    visible: true
    when: windowShown

    readonly property var labels: ["MainView", "NodeMenu", "ConfigurationCoachOverlay", "ServiceMenu",
        "LanguageListPopup", "MonitorRoutesPanel", "SettingsWindow", "OnboardingWizard", "DeviceSelectionDialog",
        "DevicePickerDialog", "SelectOverlay", "PostpaidVoiceConfirmDialog", "VoiceManagerPage", "ReferenceAudioPage",
        "VoiceCreationPage", "ApiKeyDialog", "MeetingAppExample", "InstallPromptDialog", "InstallingDevicesDialog",
        "ConfirmDialogs", "ToastOverlay", "SignInDialog", "DriverSetupPage"]

    Component {
        id: root_component
        MainRoot {
            width: 400
            height: 300
        }
    }

    function make_root() {
        return createTemporaryObject(root_component, this)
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

    function content(win) {
        return child_named(win, "content_key_scope")
    }

    function layer_of(win, label) {
        return child_named(content(win), label)
    }

    // The labels of the layers that hold an instance, bottom to top.
    function shown(win) {
        return labels.filter(label => layer_of(win, label).item !== null)
    }

    function assign(win, values) {
        for (const name in values)
            win[name] = values[name]
    }

    function test_layers_stack_in_slot_order() {
        const win = make_root()
        const names = []
        const children = content(win).children
        for (let i = 0; i < children.length; ++i)
            names.push(children[i].objectName)
        compare(names, labels)
    }

    // Each layer on its flags; every other layer stays as it was. A flag
    // left out hides a layer that needs it.
    function test_each_layer_shows_on_its_flags_data() {
        return [
            { tag: "NodeMenu", flags: { node_menu_open: true } },
            { tag: "ConfigurationCoachOverlay", flags: { coach_visible: true, signed_in: true } },
            { tag: "ServiceMenu", flags: { service_menu_open: true } },
            { tag: "LanguageListPopup", flags: { language_picker_open: true } },
            { tag: "MonitorRoutesPanel", flags: { monitor_panel_open: true } },
            { tag: "SettingsWindow", flags: { settings_open: true } },
            { tag: "OnboardingWizard", flags: { onboarding_open: true }, hides_main_view: true },
            { tag: "DeviceSelectionDialog", flags: { device_picker_open: true, device_selection_dialog: true } },
            { tag: "DevicePickerDialog", flags: { device_picker_open: true } },
            { tag: "SelectOverlay", flags: { voice_picker_open: true } },
            { tag: "PostpaidVoiceConfirmDialog", flags: { postpaid_confirm_open: true, doubao_voice_pages_allowed: true } },
            { tag: "VoiceManagerPage", flags: { voice_manager_open: true } },
            { tag: "ReferenceAudioPage", flags: { reference_page_open: true } },
            { tag: "VoiceCreationPage", flags: { creation_page_open: true } },
            { tag: "ApiKeyDialog", flags: { personal_key_editor_open: true, signed_in: true } },
            { tag: "MeetingAppExample", flags: { meeting_app_example_open: true, is_windows: true } },
            { tag: "InstallPromptDialog", flags: { driver_setup_open: true } },
            { tag: "InstallingDevicesDialog", flags: { driver_installing: true } },
            { tag: "ConfirmDialogs", flags: { confirm_dialog_open: true } },
            { tag: "ToastOverlay", flags: { toast_text: " " } },
            { tag: "SignInDialog", flags: { sign_in_dialog_open: true } },
            { tag: "DriverSetupPage", flags: { is_windows: true, audio_setup_open: true } },
        ]
    }

    function test_each_layer_shows_on_its_flags(data) {
        const win = make_root()
        compare(shown(win), ["MainView"])
        assign(win, data.flags)
        compare(shown(win), data.hides_main_view ? [data.tag] : ["MainView", data.tag])
        verify(layer_of(win, data.tag).item.win === win)

        const off = { toast_text: "" }
        for (const name in data.flags) {
            const one_missing = make_root()
            assign(one_missing, data.flags)
            one_missing[name] = off[name] !== undefined ? off[name] : false
            verify(layer_of(one_missing, data.tag).item === null, "without " + name)
        }
    }

    function test_main_view_needs_no_onboarding_and_no_sign_in() {
        const win = make_root()
        win.startup_complete = true
        compare(shown(win), ["SignInDialog"])
        win.signed_in = true
        compare(shown(win), ["MainView"])
        win.onboarding_open = true
        compare(shown(win), ["OnboardingWizard"])
    }

    // Signed out after start-up: only the sign-in dialog; signing in
    // brings the wizard.
    function test_onboarding_waits_for_sign_in() {
        const win = make_root()
        win.onboarding_open = true
        win.startup_complete = true
        compare(shown(win), ["SignInDialog"])
        win.signed_in = true
        compare(shown(win), ["OnboardingWizard"])
    }

    function test_switching_the_picker_variant_while_open_swaps_the_dialogs() {
        const win = make_root()
        win.device_picker_open = true
        compare(shown(win), ["MainView", "DevicePickerDialog"])
        win.device_selection_dialog = true
        compare(shown(win), ["MainView", "DeviceSelectionDialog"])
        win.device_selection_dialog = false
        compare(shown(win), ["MainView", "DevicePickerDialog"])
    }

    // The panel and the example stay requested on the venue page and come
    // back on leaving it.
    function test_venue_page_hides_the_monitor_panel_and_the_example() {
        const win = make_root()
        win.is_windows = true
        win.monitor_panel_open = true
        win.meeting_app_example_open = true
        compare(shown(win), ["MainView", "MonitorRoutesPanel", "MeetingAppExample"])
        win.active_page = 2
        compare(shown(win), ["MainView"])
        win.active_page = 1
        compare(shown(win), ["MainView", "MonitorRoutesPanel", "MeetingAppExample"])
    }

    function test_meeting_app_example_needs_windows_or_the_first_start_up_flag() {
        const win = make_root()
        win.meeting_app_example_open = true
        verify(!win.meeting_app_example_allowed)
        verify(layer_of(win, "MeetingAppExample").item === null)
        win.startup_flag_a = true
        verify(win.meeting_app_example_allowed)
        verify(layer_of(win, "MeetingAppExample").item !== null)
    }

    // With the Doubao voice provider, the voice pages wait for Doubao's
    // permission; the postpaid dialog always does.
    function test_doubao_gating_data() {
        return [
            { tag: "other provider", doubao: false, allowed: false, pages: true, postpaid: false },
            { tag: "doubao, not allowed", doubao: true, allowed: false, pages: false, postpaid: false },
            { tag: "doubao, allowed", doubao: true, allowed: true, pages: true, postpaid: true },
            { tag: "other provider, allowed", doubao: false, allowed: true, pages: true, postpaid: true },
        ]
    }

    function test_doubao_gating(data) {
        const win = make_root()
        assign(win, { voice_manager_open: true, reference_page_open: true, creation_page_open: true,
                      postpaid_confirm_open: true, voice_provider_doubao: data.doubao,
                      doubao_voice_pages_allowed: data.allowed })
        for (const page of ["VoiceManagerPage", "ReferenceAudioPage", "VoiceCreationPage"])
            compare(layer_of(win, page).item !== null, data.pages, page)
        compare(layer_of(win, "PostpaidVoiceConfirmDialog").item !== null, data.postpaid)
    }

    function test_toast_shows_for_any_text() {
        const win = make_root()
        const toast = layer_of(win, "ToastOverlay")
        win.toast_text = " "
        verify(toast.item !== null)
        win.toast_text = ""
        verify(toast.item === null)
        win.active_page = 1
        win.records_message = "已删除"
        verify(toast.item !== null)
    }

    // The coach needs all seven in this order; each one failing hides it,
    // and it comes back by itself once the failing one is undone.
    function test_coach_hides_while_any_term_fails_data() {
        return [
            { tag: "coach not requested", name: "coach_visible", value: false },
            { tag: "signed out", name: "signed_in", value: false },
            { tag: "records page", name: "active_page", value: 1 },
            { tag: "venue page", name: "active_page", value: 2 },
            { tag: "session running", name: "translation_running", value: true },
            { tag: "start waiting", name: "meeting_start_state", value: 1 },
            { tag: "onboarding", name: "onboarding_open", value: true },
            { tag: "settings", name: "settings_open", value: true },
            { tag: "audio setup", name: "audio_setup_open", value: true },
            { tag: "driver setup", name: "driver_setup_open", value: true },
            { tag: "device picker", name: "device_picker_open", value: true },
            { tag: "voice picker", name: "voice_picker_open", value: true },
            { tag: "node menu", name: "node_menu_open", value: true },
            { tag: "monitor panel", name: "monitor_panel_open", value: true },
        ]
    }

    function test_coach_hides_while_any_term_fails(data) {
        const win = make_root()
        win.coach_visible = true
        win.signed_in = true
        const coach = layer_of(win, "ConfigurationCoachOverlay")
        verify(coach.item !== null)
        const before = win[data.name]
        win[data.name] = data.value
        verify(coach.item === null)
        win[data.name] = before
        verify(coach.item !== null)
    }

    // A layer built again starts from its defaults.
    function test_a_closed_layer_loses_its_state() {
        const win = make_root()
        win.creation_page_open = true
        const first = layer_of(win, "VoiceCreationPage").item
        first.focus_index = 3
        win.creation_page_open = false
        win.creation_page_open = true
        const second = layer_of(win, "VoiceCreationPage").item
        verify(second !== first)
        compare(second.focus_index, 0)
    }

    function test_main_view_exists_before_the_window_shows() {
        const win = createTemporaryObject(root_component, null)
        verify(win.Window.window === null)
        verify(layer_of(win, "MainView").item !== null)
    }

    // Later layers cover earlier ones.
    function test_top_layer_at_a_point_data() {
        return [
            { tag: "toast over the confirmation", flags: { confirm_dialog_open: true, toast_text: "x" },
              top: "ToastOverlay" },
            { tag: "sign-in over the toast", flags: { toast_text: "x", sign_in_dialog_open: true },
              top: "SignInDialog" },
            { tag: "install guide over the toast", flags: { toast_text: "x", is_windows: true, audio_setup_open: true },
              top: "DriverSetupPage" },
            { tag: "settings over the language list", flags: { language_picker_open: true, settings_open: true },
              top: "SettingsWindow" },
            { tag: "device picker over the settings", flags: { settings_open: true, device_picker_open: true },
              top: "DevicePickerDialog" },
            { tag: "main view alone", flags: {}, top: "MainView" },
        ]
    }

    function test_top_layer_at_a_point(data) {
        const win = make_root()
        assign(win, data.flags)
        const top = content(win).childAt(200, 150)
        verify(top !== null)
        compare(top.objectName, data.top)
    }

    function test_popup_scopes_take_focus_only_while_their_popup_is_open_data() {
        return [
            { tag: "service menu", scope: "service_menu_key_scope", flag: "service_menu_open" },
            { tag: "language picker", scope: "language_picker_key_scope", flag: "language_picker_open" },
            { tag: "device picker", scope: "device_picker_key_scope", flag: "device_picker_open" },
            { tag: "voice picker", scope: "voice_picker_key_scope", flag: "voice_picker_open" },
        ]
    }

    function test_popup_scopes_take_focus_only_while_their_popup_is_open(data) {
        const win = make_root()
        const scope = child_named(win, data.scope)
        const content_scope = content(win)
        content_scope.forceActiveFocus()
        verify(content_scope.activeFocus)
        scope.forceActiveFocus()
        verify(!scope.activeFocus)
        for (let tab = 0; tab < 4; ++tab) {
            keyClick(Qt.Key_Tab)
            verify(!scope.activeFocus, "after Tab " + tab)
        }
        win[data.flag] = true
        scope.forceActiveFocus()
        verify(scope.activeFocus)
        win[data.flag] = false
        verify(!scope.activeFocus)
    }
}
