import QtQuick

// The window's root: the register's members (MainRootMembers, generated),
// their derived values (RootBindings), the default bindings of the public
// ones, and the window's own functions. Screens and dialogs take it as
// `required property MainRoot win`, so a misspelt member is an error; they
// are placed in MainWindow.qml, since a page inside this file would make
// the two types depend on each other.
RootBindings {
    id: win

    // Default bindings; the program's first write replaces each for good.
    status_text: Tr.t("准备就绪", "Ready")
    ui_font: is_windows ? "Segoe UI" : "PingFang SC"
    microphone_rows: [Tr.t("关闭", "Close")]
    mic_status_text: Tr.t("等待麦克风输入", "Waiting for microphone input")
    input_summary: Tr.t("正在检测麦克风", "Detecting microphones")
    output_devices: [Tr.t("系统默认", "System Default")]
    output_summary: Tr.t("正在检测输出设备", "Detecting output devices")
    playback_queue_text: Tr.t("翻译待播音频：检测中", "Translation audio queued: checking")
    source_options: [Tr.t("关闭", "Close"), Tr.t("系统声音（所有应用）", "System audio (all apps)")]
    caption_rows_b: []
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
    flag_list_a: []
    flag_list_b: []
    index_list_a: []
    index_list_b: []
    aux_text_list: []
    input_language_rows: []
    output_language_rows: []
    language_chip_codes: ["ZH", "EN", "EN", "ZH"]
    language_chip_rows: [0, 1, 1, 0]

    // Mirrors of the window's flags in the globals, until the change
    // reactions take them over.
    onUi_englishChanged: RuntimeText.english = ui_english
    onIs_windowsChanged: Platform.is_windows = is_windows
    Component.onCompleted: {
        Platform.is_windows = is_windows
        RuntimeText.english = ui_english
    }

    function open_account_settings() {
        settings_page = 3
        settings_open = true
        if (signed_in)
            sync_account()
    }

    function open_audio_setup(step) {
    }

    // Drops a start that waits for the audio preflight or the device
    // refresh; the new generation makes their late results stale.
    function cancel_pending_start() {
        if (!start_after_preflight && !start_after_device_refresh)
            return
        if (preflight_generation < 2147483647)
            preflight_generation = preflight_generation + 1
        start_after_preflight = false
        start_after_device_refresh = false
        if (!hifi_configuring)
            audio_preparing = false
    }

    function start_configuration_coach() {
    }
}
