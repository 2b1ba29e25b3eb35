import QtQuick
import Kelvra.Ui
import "start_control.js" as StartControl
import "language_picker.js" as LanguagePicker
import "menu_choices.js" as MenuChoices
import "popup_handlers.js" as PopupHandlers
import "popup_keys.js" as PopupKeys
import "window_keys.js" as WindowKeys
import "device_picker.js" as DevicePicker
import "api_key.js" as ApiKey
import "main_page.js" as MainPage
import "settings_page.js" as SettingsPage
import "focus_moves.js" as FocusMoves

// The window's root: the register's members (MainRootMembers, generated),
// their derived values (RootBindings), the default bindings of the public
// ones, the window's own functions, and what the window shows: hidden
// elements that measure texts for the placement bindings, the popups' key
// scopes, and the layers, each a screen that exists while its condition
// holds. Screens take the root as `required property MainRoot win`, so a
// misspelt member is an error; the layers load them by file name, since
// naming their types here would make the two types depend on each other.
RootBindings {
    id: win

    // Default bindings; the program's first write replaces each for good.
    status_text: Tr.t("准备就绪", "Ready")
    ui_font: is_windows ? "Segoe UI" : "PingFang SC"
    microphone_rows: [Tr.t("关闭", "Off")]
    mic_status_text: Tr.t("等待麦克风输入", "Waiting for microphone input")
    input_summary: Tr.t("正在检测麦克风", "Detecting microphones")
    output_devices: [Tr.t("系统默认", "System Default")]
    output_summary: Tr.t("正在检测输出设备", "Detecting output devices")
    playback_queue_text: Tr.t("翻译待播音频：检测中", "Translation audio queued: checking")
    source_options: [Tr.t("关闭", "Off"), Tr.t("系统声音（所有应用）", "System audio (all apps)")]
    caption_times: []
    personal_key_status: Tr.t("未配置密钥", "No key")
    api_key_rows: [false, false, false, false]
    doubao_voice_ids: ["", "zh_female_vv_uranus_bigtts", "zh_male_jingqiangkanye_emo_mars_bigtts"]
    doubao_voice_labels: [Tr.t("实时克隆输入声音", "Clone input voice in real time"),
        Tr.t("女声 · VV", "Female · VV"), Tr.t("男声 · 京腔侃爷", "Male · Jingqiang Kanye")]
    qwen_voice_ids: ["Tina", "Serena", "Cindy", "Ethan", "Raymond", "Harvey", "@realtime"]
    qwen_voice_labels: [Tr.t("女声 · Tina · 甜美温暖", "Female · Tina · Sweet, warm"),
        Tr.t("女声 · Serena · 温柔", "Female · Serena · Gentle"),
        Tr.t("女声 · Cindy · 台湾口音", "Female · Cindy · Taiwanese accent"),
        Tr.t("男声 · Ethan · 阳光", "Male · Ethan · Bright"),
        Tr.t("男声 · Raymond · 清亮", "Male · Raymond · Clear"),
        Tr.t("男声 · Harvey · 低沉温和", "Male · Harvey · Deep, mellow"),
        Tr.t("实时克隆输入声音", "Clone input voice in real time")]
    listen_label: Tr.t("我听", "What I hear")
    what_i_say_label: Tr.t("我说", "What I say")
    doubao_model_label: Tr.t("豆包同声传译 2.0", "Doubao Simultaneous Interpretation 2.0")
    qwen_model_label: Tr.t("千问 qwen3.8-livetranslate", "Qwen qwen3.8-livetranslate")
    service_available: [true, false, false, true]
    aux_number_list: []
    other_language_selectable: []
    speak_language_selectable: []
    other_language_choices: []
    speak_language_choices: []
    language_native_names: []
    input_language_rows: []
    output_language_rows: []
    language_chip_codes: ["ZH", "EN", "EN", "ZH"]
    language_chip_rows: [0, 1, 1, 0]

    // The user went on without the saved sign-in while the keyring does not
    // answer (keyring_state 5), or signed out meanwhile, which removed it:
    // until the keyring answers, no sign-in page offers to wait for it.
    property bool keyring_passed: false
    onKeyring_stateChanged: {
        if (keyring_state !== 5)
            keyring_passed = false
    }
    // At once, so the sign-in page that the sign-out brings never shows
    // the card.
    onSigned_inChanged: {
        if (!signed_in && keyring_state === 5)
            keyring_passed = true
    }

    // Measured, never shown: the service name as the header's service pill
    // sets it, and the two language buttons of the header. Each sits in a
    // hidden zero-size clip, out of painting, input, Tab and screen readers.
    service_name_text_min_width: service_name_text.implicitWidth
    service_name_text_preferred_width: service_name_text.implicitWidth
    service_name_text_min_height: service_name_text.implicitHeight
    service_name_text_preferred_height: service_name_text.implicitHeight
    service_name_text_y: (current_window_height - service_name_text.height) * 0.5
    source_language_button_width: source_language_select.preferred_width
    target_language_button_width: target_language_select.preferred_width

    Item {
        objectName: "service_name_clip"
        width: 0
        height: 0
        clip: true
        visible: false

        Text {
            id: service_name_text
            objectName: "service_name_text"
            x: win.service_name_text_x
            y: win.service_name_text_y
            width: win.larger(win.service_name_text_preferred_width, win.service_name_text_min_width)
            height: win.larger(win.service_name_text_preferred_height, win.service_name_text_min_height)
            text: win.current_service_name
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: 600
            color: Theme.text
        }
    }
    Item {
        objectName: "source_language_clip"
        width: 0
        height: 0
        clip: true
        visible: false

        LanguageSelect {
            id: source_language_select
            objectName: "source_language_select"
            y: (win.current_window_height - 36) * 0.5
            width: win.current_window_width
            expandable: !win.session_active
            label: win.input_role_label
            value: win.source_language_label
            activeFocusOnTab: false
            Accessible.ignored: true
        }
    }
    Item {
        objectName: "target_language_clip"
        width: 0
        height: 0
        clip: true
        visible: false

        LanguageSelect {
            id: target_language_select
            objectName: "target_language_select"
            y: (win.current_window_height - 36) * 0.5
            width: win.current_window_width
            expandable: !win.session_active
            label: win.output_role_label
            value: win.target_language_label
            activeFocusOnTab: false
            Accessible.ignored: true
        }
    }

    // The popups' key scopes sit beside the popups, not in them: a scope
    // takes keys while its popup's screen stands (on the screen, not its
    // flag: the layer is built before the flag's other followers hear of
    // it), where the popup's layer opens. The menus' Tab goes round their
    // rows, the scope no stop of its own; the language list and the voice
    // picker take Tab themselves. While a scope has the keys, its list's
    // highlighted row reads as focused to assistive clients.
    FocusScope {
        id: service_menu_key_scope
        objectName: "service_menu_key_scope"
        readonly property bool steers_highlight: true
        height: parent.height
        enabled: service_menu_layer.item !== null
        activeFocusOnTab: false
        Keys.onPressed: event => { event.accepted = PopupKeys.service_menu_key(win, event) }
    }
    FocusScope {
        id: language_picker_key_scope
        objectName: "language_picker_key_scope"
        readonly property bool steers_highlight: true
        height: parent.height
        enabled: language_list_layer.item !== null
        activeFocusOnTab: true
        Keys.onPressed: event => { event.accepted = PopupKeys.language_picker_key(win, event) }
    }
    FocusScope {
        id: device_picker_key_scope
        objectName: "device_picker_key_scope"
        readonly property bool steers_highlight: true
        height: parent.height
        enabled: device_selection_layer.item !== null || device_picker_layer.item !== null
        activeFocusOnTab: false
        Keys.onPressed: event => { event.accepted = PopupKeys.device_picker_key(win, event) }
    }
    FocusScope {
        id: voice_picker_key_scope
        objectName: "voice_picker_key_scope"
        readonly property bool steers_highlight: true
        height: parent.height
        enabled: voice_picker_layer.item !== null
        activeFocusOnTab: true
        Keys.onPressed: event => { event.accepted = PopupKeys.voice_picker_key(win, event) }
    }

    // Everything the window shows, and the keyboard focus when no popup has
    // it. The layers stack bottom to top in this order; each exists while
    // its condition holds, whose operands are read left to right.
    FocusScope {
        id: content_key_scope
        objectName: "content_key_scope"
        anchors.fill: parent
        // Off the Tab chain: Tab past the last control wraps to the first,
        // where a tabbable scope would take the focus back to the item left.
        activeFocusOnTab: false

        LayerSlot {
            id: main_view_layer
            objectName: "MainView"
            host: win
            // With no layer up, Escape closes the venue page's monitor panel.
            escape_action: win.monitor_panel_open ? () => { win.monitor_panel_open = false } : null
            // The window's own view, under every layer.
            holds_keys: false
            active: !win.onboarding_open && !win.sign_in_required
        }
        LayerSlot {
            id: node_menu_layer
            objectName: "NodeMenu"
            host: win
            active: win.node_menu_open
            onLoaded: PopupHandlers.install_node_menu(win, item)
        }
        LayerSlot {
            id: coach_layer
            objectName: "ConfigurationCoachOverlay"
            host: win
            // The tour leaves the view usable; the keys go back when it ends.
            holds_keys: false
            returns_focus: true
            // The row count is read through the list, so the first caption
            // row hides the coach.
            active: win.coach_visible && win.signed_in && win.active_page === MainPage.meeting && !win.session_active
                && win.visible_caption_rows.count === 0 && !win.onboarding_open
                && !(win.settings_open || win.audio_setup_open || win.driver_setup_open || win.device_picker_open
                     || win.voice_picker_open || win.node_menu_open || win.monitor_panel_open)
        }
        LayerSlot {
            id: service_menu_layer
            objectName: "ServiceMenu"
            host: win
            escape_action: () => { win.service_menu_open = false }
            key_scope: service_menu_key_scope
            active: win.service_menu_open
        }
        LayerSlot {
            id: language_list_layer
            objectName: "LanguageListPopup"
            host: win
            escape_action: () => { win.language_picker_open = false }
            key_scope: language_picker_key_scope
            // Tab moves the list's highlight.
            own_tab: true
            active: win.language_picker_open
        }
        LayerSlot {
            id: monitor_routes_layer
            objectName: "MonitorRoutesPanel"
            host: win
            escape_action: () => { win.monitor_panel_open = false }
            active: win.monitor_panel_open && win.active_page !== MainPage.venue
        }
        LayerSlot {
            id: settings_layer
            objectName: "SettingsWindow"
            host: win
            // An open route dropdown takes Escape itself.
            escape_action: win.dropdown_overlay_active ? null : () => WindowKeys.close_settings_part(win)
            active: win.settings_open
        }
        LayerSlot {
            id: onboarding_layer
            objectName: "OnboardingWizard"
            host: win
            active: win.onboarding_open && !win.sign_in_required
        }
        LayerSlot {
            id: device_selection_layer
            objectName: "DeviceSelectionDialog"
            host: win
            escape_action: () => { win.device_picker_open = false }
            key_scope: device_picker_key_scope
            active: win.device_picker_open && win.device_selection_dialog
        }
        LayerSlot {
            id: device_picker_layer
            objectName: "DevicePickerDialog"
            host: win
            escape_action: () => { win.device_picker_open = false }
            key_scope: device_picker_key_scope
            active: win.device_picker_open && !win.device_selection_dialog
        }
        LayerSlot {
            id: voice_picker_layer
            objectName: "SelectOverlay"
            host: win
            escape_action: () => { win.voice_picker_open = false }
            key_scope: voice_picker_key_scope
            // Tab leaves the list for the control after its row.
            own_tab: true
            active: win.voice_picker_open
        }
        LayerSlot {
            id: postpaid_confirm_layer
            objectName: "PostpaidVoiceConfirmDialog"
            host: win
            escape_action: () => { win.postpaid_confirm_open = false }
            active: win.postpaid_confirm_open && win.doubao_voice_pages_allowed
        }
        LayerSlot {
            id: voice_manager_layer
            objectName: "VoiceManagerPage"
            host: win
            // As its own button does, telling the program.
            escape_action: () => win.close_voice_manager()
            active: win.voice_manager_open && (!win.voice_provider_doubao || win.doubao_voice_pages_allowed)
        }
        LayerSlot {
            id: reference_audio_layer
            objectName: "ReferenceAudioPage"
            host: win
            // Closed by Escape only over the voice manager.
            escape_action: win.voice_manager_open ? () => { win.reference_page_open = false } : null
            active: win.reference_page_open && (!win.voice_provider_doubao || win.doubao_voice_pages_allowed)
        }
        LayerSlot {
            id: voice_creation_layer
            objectName: "VoiceCreationPage"
            host: win
            escape_action: win.voice_manager_open ? () => win.close_creation_page() : null
            active: win.creation_page_open && (!win.voice_provider_doubao || win.doubao_voice_pages_allowed)
        }
        LayerSlot {
            id: api_key_layer
            objectName: "ApiKeyDialog"
            host: win
            escape_action: () => WindowKeys.close_key_dialog(win)
            active: win.personal_key_editor_open && win.signed_in
        }
        LayerSlot {
            id: meeting_app_example_layer
            objectName: "MeetingAppExample"
            host: win
            active: win.meeting_app_example_allowed && win.meeting_app_example_open
        }
        LayerSlot {
            id: install_prompt_layer
            objectName: "InstallPromptDialog"
            host: win
            // It waits for its answer: Escape closes nothing, least of all
            // what lies beneath.
            escape_action: () => {}
            active: win.driver_setup_open
        }
        LayerSlot {
            id: installing_devices_layer
            objectName: "InstallingDevicesDialog"
            host: win
            escape_action: () => {}
            active: win.driver_installing
        }
        LayerSlot {
            id: confirm_dialogs_layer
            objectName: "ConfirmDialogs"
            host: win
            escape_action: () => { win.confirm_dialog_open = false }
            active: win.confirm_dialog_open
        }
        LayerSlot {
            id: toast_layer
            objectName: "ToastOverlay"
            host: win
            // A notice: the keys stay where they are.
            holds_keys: false
            // Any text shows, a lone space too.
            active: win.toast_message.length !== 0
        }
        LayerSlot {
            id: sign_in_layer
            objectName: "SignInDialog"
            host: win
            escape_action: () => WindowKeys.close_sign_in(win)
            active: win.sign_in_required || win.sign_in_dialog_open
        }
        LayerSlot {
            id: driver_setup_layer
            objectName: "DriverSetupPage"
            host: win
            active: win.is_windows && win.audio_setup_open
            onLoaded: PopupHandlers.install_driver_setup_page(win, item)
        }
    }

    // The layers' keys and focus, bottom to top as the layers stack.
    LayerStack {
        id: layer_stack
        objectName: "layer_stack"
        layers: [
            main_view_layer,
            node_menu_layer,
            coach_layer,
            service_menu_layer,
            language_list_layer,
            monitor_routes_layer,
            settings_layer,
            onboarding_layer,
            device_selection_layer,
            device_picker_layer,
            voice_picker_layer,
            postpaid_confirm_layer,
            voice_manager_layer,
            reference_audio_layer,
            voice_creation_layer,
            api_key_layer,
            meeting_app_example_layer,
            install_prompt_layer,
            installing_devices_layer,
            confirm_dialogs_layer,
            toast_layer,
            sign_in_layer,
            driver_setup_layer
        ]
        base_fallback: () => {
            if (!win.sign_in_required && !win.focus_start_button())
                win.focus_page_entry()
        }
    }
    // Tab and Shift+Tab go round the top layer, seen before the focused
    // item so that nothing beneath it takes the focus on the way.
    WindowKeyFilter {
        objectName: "tab_key_filter"
        item: win
        key: WindowKeyFilter.Tab
        handler: backward => layer_stack.tab(backward)
    }

    // Control or Meta with Return reaches the root before the focused item.
    WindowKeyFilter {
        objectName: "start_key_filter"
        item: win
        key: WindowKeyFilter.Start
        handler: () => win.start_key()
    }
    // The top layer's Escape (its slot's `escape_action`). While enabled
    // it takes Escape before a popup's key scope; while off, Escape goes to
    // the focused item.
    WindowKeyFilter {
        readonly property var action: WindowKeys.escape_action(win, layer_stack.top_layer, main_view_layer)

        objectName: "escape_key_filter"
        item: win
        key: WindowKeyFilter.Escape
        enabled: action !== null
        handler: () => {
            action()
            return true
        }
    }

    // Focus rings show after a key, not after a click.
    InputModalityFilter {
        id: input_modality
        objectName: "input_modality_filter"
        item: win
        onKeyboardChanged: FocusLook.keyboard = keyboard
        onPressed_controlChanged: FocusLook.clicked_control = pressed_control as Item
    }

    // The window's reactions to its own changes, loaded by file name as the
    // layers are, since they name this type.
    Loader {
        objectName: "reactions"
        Component.onCompleted: setSource(Qt.resolvedUrl("RootReactions.qml"), {
            win: win,
            content_scope: content_key_scope
        })
    }

    // The flags' globals start as the window does; the reactions follow
    // their changes.
    Component.onCompleted: {
        Platform.is_windows = is_windows
        RuntimeText.english = ui_english
        FocusLook.keyboard = input_modality.keyboard
    }

    function open_account_settings() {
        settings_page = SettingsPage.account
        settings_open = true
        if (signed_in)
            sync_account()
    }

    // The guide gives the focus back to what opened it as it goes (LayerStack).
    function open_audio_setup(step) {
        DevicePicker.open_audio_setup(win, step)
    }

    function start_configuration_coach() {
        StartControl.start_configuration_coach(win)
    }

    // What the screens call: the start control and its remedies, the
    // language list, and the choices of the menus and the voice picker.
    function toggle_translation() { StartControl.toggle_translation(win) }
    // The keys move on to the natural next control after an action that
    // took away the one that had them.
    function focus_start_button() { return FocusMoves.focus_start_button(main_view_layer.item) }
    function focus_page_entry() { return FocusMoves.focus_page_entry(main_view_layer.item) }
    function focus_record_row(row) { return FocusMoves.focus_record_row(main_view_layer.item, row) }
    function focus_settings_panel() { return FocusMoves.focus_settings_panel(settings_layer.item) }
    // A screen's own move of the keys, done only where the top layer holds
    // them (LayerStack.give).
    function give_focus(item) { return layer_stack.give(item) }
    // The top layer's control after `item` (before it when `forward` is
    // false), as Tab would move.
    function focus_next_after(item, forward) { return layer_stack.move_on(item, forward) }
    function resolve_start_blocker() { StartControl.resolve_start_blocker(win) }
    function choose_own_api() { StartControl.choose_own_api(win) }
    function open_account_or_sign_in() { StartControl.open_account_or_sign_in(win) }

    function toggle_language_picker(side) { LanguagePicker.toggle(win, side) }
    // Opens the language list for a language chip (slot 0..3).
    function open_service_menu(slot) { LanguagePicker.open_slot(win, slot) }
    function prepare_language_picker() { LanguagePicker.prepare(win) }
    function select_language_option(row) { LanguagePicker.select_option(win, row) }
    function move_language_picker_highlight(step) { LanguagePicker.move_highlight(win, step) }
    function scroll_to_language_picker_highlight() { LanguagePicker.scroll_to_highlight(win) }
    function scroll_to_language_pair_highlight() { LanguagePicker.scroll_to_pair_highlight(win) }

    function select_service(service) { MenuChoices.select_service(win, service) }
    function move_service_menu_highlight(down) { MenuChoices.move_service_highlight(win, down) }
    function select_billing_mode(managed) { MenuChoices.select_billing_mode(win, managed) }
    function select_node_preference(node) { MenuChoices.select_node_preference(win, node) }
    function select_voice_row(row) { MenuChoices.select_voice_row(win, row) }
    function scroll_to_voice_picker_highlight() { MenuChoices.scroll_to_voice_highlight(win) }
    function close_voice_manager() { MenuChoices.close_voice_manager(win) }
    function close_creation_page() { MenuChoices.close_creation_page(win) }

    function open_device_picker(inputs, role) { DevicePicker.open(win, inputs, role) }
    function select_device_row(row) { DevicePicker.select_row(win, row) }
    // Detects the devices again, unless a refresh or the audio preparation
    // is under way; the result shows once the refresh has ended.
    function redetect_audio_devices() { DevicePicker.redetect(win) }

    function submit_api_key() { ApiKey.submit(win, text => TextSegments.grapheme_count(text), Tr) }

    // Control or Meta with Return: true when the window took the key.
    function start_key() {
        return WindowKeys.start_key(win, content_key_scope, layer_stack.top_layer,
                                    Tr.t("请检查音频设备", "Check audio devices"))
    }
}
