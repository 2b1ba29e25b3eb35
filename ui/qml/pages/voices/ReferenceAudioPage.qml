import QtQuick
import Kelvra.Ui
import "voice_page_texts.js" as VoicePageTexts

// Where the reference clip of a cloned voice is prepared: read the script
// aloud and record it, or import a WAV file, preview the clip, see why it
// was refused, and go on to the creation form. The page only asks the
// window; results come back as the window's reference values. Tab goes
// round its buttons in reading order (the window's LayerStack); a click
// beside the card closes the page.
Item {
    id: page

    required property MainRoot win

    // The window's values, one to one.
    readonly property int reference_status: win.reference_status
    readonly property bool reference_busy: win.reference_busy
    readonly property bool reference_recording: win.reference_recording
    readonly property bool reference_playing: win.reference_playing
    readonly property bool reference_has_clip: win.reference_has_clip
    readonly property string reference_elapsed_text: win.reference_elapsed_text
    readonly property real reference_input_level: win.reference_input_level
    readonly property string reference_clip_name: win.reference_clip_name
    readonly property string reference_clip_details: win.reference_clip_details
    readonly property string reference_script_text: win.reference_script_text
    readonly property bool voice_provider_doubao: win.voice_provider_doubao
    readonly property bool translation_running: win.translation_running
    readonly property bool creation_busy: win.creation_busy
    readonly property bool creation_page_open: win.creation_page_open
    readonly property bool speak_enabled: win.speak_enabled

    readonly property real card_width: Math.min(width - 48, 680)
    readonly property real card_height: Math.min(height - 48, 580)
    readonly property real row_width: card_width - 48
    readonly property string status_message: VoicePageTexts.reference_status_text(reference_status, Lang.index)

    readonly property bool choose_file_enabled: !translation_running && !reference_busy && !reference_recording
        && !reference_playing
    readonly property bool recording_enabled: !translation_running && !reference_busy && !reference_playing
        && (reference_recording || speak_enabled)
    readonly property bool preview_enabled: !translation_running && reference_has_clip && !reference_busy
        && !reference_recording
    readonly property bool bottom_button_enabled: !reference_busy && !reference_recording && !reference_playing
        && !creation_busy && !translation_running

    // The button that last took the keys: 0 back, 1 choose file, 2 record,
    // 3 preview, 4 on to creation, 5 copy.
    property int focus_index: 0
    property bool creation_opened: false
    // The trackers react to changes after the page is built, not to the
    // values it finds.
    property bool started: false
    readonly property bool returned_from_creation: creation_opened && !creation_page_open

    objectName: "ReferenceAudioPage"

    // Heights of the present rows, each with the spacing above it.
    function rows_height(rows) {
        let sum = 0
        for (const row of rows) {
            if (row.active)
                sum += row.height + 12
        }
        return sum
    }

    function close_page() {
        win.reference_page_open = false
    }
    function copy_script() {
        win.copy_to_clipboard(win.reference_script_text)
    }
    function choose_file() {
        win.import_reference_audio()
    }
    function toggle_recording() {
        win.toggle_reference_recording()
    }
    function toggle_playback() {
        win.toggle_reference_playback()
    }
    function open_creation_page() {
        win.creation_page_open = true
    }

    function focus_button(number) {
        const buttons = [header.back_button, choose_file_button, recording_button, preview_button, bottom_button,
                         copy_button]
        buttons[number].forceActiveFocus()
    }

    onCreation_page_openChanged: {
        if (started && creation_page_open)
            creation_opened = true
    }
    onReturned_from_creationChanged: {
        if (returned_from_creation && bottom_button_enabled)
            focus_button(4)
    }
    Component.onCompleted: {
        started = true
        focus_button(0)
    }

    component MutedLine: BodyText {
        width: page.row_width
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    component ScriptBlock: BodyText {
        width: script_column.width - 16
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    component ActionButton: AppButton {
        required property int focus_number
        height: 36
        large: true
        variant: "secondary"
        key_capture: page_scope
        onFocusedChanged: {
            if (focused)
                page.focus_index = focus_number
        }
    }
    // A row that comes and goes with its condition and takes no room or
    // spacing while absent.
    component ConditionalRow: Loader {
        width: page.row_width
        visible: active
    }

    // "Recording · 00:07" and a level meter growing from its middle.
    component ReferenceRecordingRow: Item {
        id: recording_row_content
        property string elapsed_text
        property real level: 0
        // NaN and below zero show no fill.
        readonly property real fill_width: 120 * (level > 0 ? Math.min(level, 1) : 0)

        height: recording_text.implicitHeight

        Text {
            id: recording_text
            objectName: "recording_text"
            height: parent.height
            text: Tr.t("正在录制", "Recording") + " · " + recording_row_content.elapsed_text
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            objectName: "meter_track"
            x: recording_text.implicitWidth + 12
            width: 120
            height: 8
            radius: 4
            color: Theme.border

            Rectangle {
                objectName: "meter_fill"
                x: (120 - width) / 2
                width: recording_row_content.fill_width
                height: 8
                radius: 4
                color: Theme.accent
            }
        }
    }
    // The clip's name (or "Recorded audio") over its details; both are the
    // program's texts about a file and show as plain text.
    component ReferenceClipRow: Column {
        property string clip_name
        property string details

        spacing: 4

        Text {
            objectName: "clip_name"
            width: parent.width
            text: parent.clip_name !== "" ? parent.clip_name : Tr.t("录制的音频", "Recorded audio")
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.text
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "clip_details"
            width: parent.width
            text: parent.details
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.text_muted
            clip: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text === ""
        }
    }

    ModalCard {
        card_width: page.card_width
        card_height: page.card_height
        bordered: true
        onScrim_clicked: page.close_page()

        FocusScope {
            id: page_scope
            objectName: "page_scope"
            anchors.fill: parent

            Column {
                id: main_column
                objectName: "main_column"
                x: 24
                y: 24
                width: page.row_width
                spacing: 12

                VoicePageHeader {
                    id: header
                    objectName: "header_row"
                    width: page.row_width
                    height: implicitHeight
                    title: page.voice_provider_doubao ? Tr.t("豆包 · 参考音频", "Doubao · Reference audio")
                                                      : Tr.t("千问 · 参考音频", "Qwen · Reference audio")
                    back_label: Tr.t("返回音色库", "Return to voice library")
                    key_capture: page_scope
                    onBack: page.close_page()
                    onBack_focused: page.focus_index = 0
                }

                VoicePageBody {
                    id: body
                    objectName: "body"
                    width: Math.max(page.row_width, 50)
                    // The only row that stretches: what the others leave, at least 50.
                    height: Math.max(50, page.card_height - 48 - header.height - 12 - page.conditional_height
                                     - (12 + 36) - (12 + 36))
                    content_height: script_column.height

                    Column {
                        id: script_column
                        objectName: "script_column"
                        width: body.viewport.width
                        spacing: 12

                        BodyText {
                            objectName: "guidance_text"
                            width: script_column.width - 16
                            font.pixelSize: 14
                            color: Theme.text
                            wrapMode: Text.WordWrap
                            text: page.voice_provider_doubao
                                  ? Tr.t("推荐录制 14–30 秒，单人单轨、清晰低噪声，语气自然稳定。中英混用时，样本可包含两种语言。此为质量建议，较长样本可能被服务截断。",
                                         "Record 14–30 seconds with one speaker, one track, clear speech, low noise and a natural, steady tone. For mixed Chinese and English, include both languages. This is a quality recommendation; the service may truncate longer samples.")
                                  : Tr.t("推荐录制 10–20 秒，最长 60 秒。至少连续清晰讲话 3 秒，停顿不超过 2 秒；避免杂音、音乐、其他人声和唱歌。",
                                         "Record 10–20 seconds, up to 60 seconds. Speak clearly for at least 3 seconds continuously, with pauses no longer than 2 seconds. Avoid noise, music, other voices and singing.")
                        }
                        ScriptBlock {
                            objectName: "requirements_text"
                            text: page.voice_provider_doubao
                                  ? Tr.t("本应用选择单声道、16 位 PCM WAV，文件小于 10 MB；应用内录制为 24 kHz，最长 60 秒。",
                                         "This app accepts mono, 16-bit PCM WAV files smaller than 10 MB. In-app recording uses 24 kHz and lasts up to 60 seconds.")
                                  : Tr.t("请选择单声道、16 位 PCM WAV，采样率至少 24 kHz，编码后的 Data URI 小于 10 MB。应用内录制为 24 kHz。",
                                         "Choose a mono, 16-bit PCM WAV with a sample rate of at least 24 kHz and an encoded Data URI smaller than 10 MB. In-app recording uses 24 kHz.")
                        }
                        Item {
                            objectName: "example_row"
                            width: script_column.width - 16
                            height: Math.max(example_label.implicitHeight, 30)

                            Text {
                                id: example_label
                                objectName: "example_label"
                                width: Math.max(0, parent.width - 150)
                                height: parent.height
                                text: Tr.t("朗读示例（非官方指定文案）", "Reading example (not an official script)")
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                color: Theme.text
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            AppButton {
                                id: copy_button
                                objectName: "copy_button"
                                x: parent.width - 150
                                width: 150
                                height: 30
                                variant: "secondary"
                                icon: "copy"
                                // The group is centred either way; a small
                                // padding lets the English caption fit.
                                icon_label_padding: 4
                                text: Tr.t("复制朗读文本", "Copy reading text")
                                key_capture: page_scope
                                onClicked: page.copy_script()
                                onFocusedChanged: {
                                    if (focused)
                                        page.focus_index = 5
                                }
                            }
                        }
                        BodyText {
                            objectName: "script_text"
                            width: script_column.width - 16
                            // An empty script still takes its line.
                            height: Math.max(implicitHeight, line_height)
                            font.pixelSize: 14
                            color: Theme.text_muted
                            wrapMode: Text.WordWrap
                            text: page.reference_script_text
                        }
                        ScriptBlock {
                            objectName: "creation_note"
                            text: Tr.t("创建页会默认填入这段朗读文本。若音频内容不同，请修改为实际内容或留空；参考文本可选。",
                                       "The creation form starts with this reading text. Edit it to match your audio or leave it empty; reference text is optional.")
                        }
                        ScriptBlock {
                            objectName: "own_script_note"
                            text: Tr.t("也可使用自己的文案。提交时选择与音频相符的语言；填写参考文本时，必须与实际朗读一致。时长以实际音频为准。",
                                       "You can also use your own script. Choose the language matching your audio when submitting. Any reference text must match what was actually read. Duration is based on the audio itself.")
                        }
                        ScriptBlock {
                            objectName: "consent_note"
                            text: Tr.t("请使用本人或已获授权的声音。选择文件、录制和原音试听均在本机处理，关闭此页会释放参考音频。",
                                       "Use your own voice or a voice you have permission to use. File selection, recording and original-audio preview are processed locally. Closing this page releases the reference audio.")
                        }
                    }
                }

                ConditionalRow {
                    id: microphone_hint
                    objectName: "microphone_hint"
                    active: !page.speak_enabled
                    sourceComponent: MutedLine {
                        text: Tr.t("请在音频设置中选择可用的物理麦克风，也可直接选择 WAV 文件。",
                                   "Select an available physical microphone in audio settings, or choose a WAV file.")
                    }
                }
                ConditionalRow {
                    id: processing_row
                    objectName: "processing_row"
                    active: page.reference_busy
                    sourceComponent: BusyLine {
                        text: Tr.t("正在处理参考音频…", "Processing reference audio…")
                    }
                }
                ConditionalRow {
                    id: recording_row
                    objectName: "recording_row"
                    active: page.reference_recording
                    sourceComponent: ReferenceRecordingRow {
                        elapsed_text: page.reference_elapsed_text
                        level: page.reference_input_level
                    }
                }
                ConditionalRow {
                    id: clip_row
                    objectName: "clip_row"
                    active: page.reference_has_clip
                    sourceComponent: ReferenceClipRow {
                        width: page.row_width
                        clip_name: page.reference_clip_name
                        details: page.reference_clip_details
                    }
                }
                ConditionalRow {
                    id: status_line
                    objectName: "status_message"
                    active: page.reference_status > 0
                    sourceComponent: MutedLine {
                        color: Theme.danger
                        text: page.status_message
                        // A code without a message still keeps its line.
                        height: Math.max(implicitHeight, line_height)
                    }
                }

                Item {
                    objectName: "action_row"
                    width: page.row_width
                    height: 36

                    readonly property real cell_width: Math.max(80, (width - 16) / 3)

                    ActionButton {
                        id: choose_file_button
                        objectName: "choose_file_button"
                        focus_number: 1
                        width: parent.cell_width
                        text: Tr.t("选择 WAV 文件", "Choose WAV file")
                        disabled: !page.choose_file_enabled
                        onClicked: page.choose_file()
                    }
                    ActionButton {
                        id: recording_button
                        objectName: "recording_button"
                        focus_number: 2
                        x: parent.cell_width + 8
                        width: parent.cell_width
                        text: page.reference_recording ? Tr.t("停止录制", "Stop recording")
                            : page.reference_has_clip ? Tr.t("重新录制", "Record again")
                            : Tr.t("开始录制", "Start recording")
                        disabled: !page.recording_enabled
                        onClicked: page.toggle_recording()
                    }
                    ActionButton {
                        id: preview_button
                        objectName: "preview_button"
                        focus_number: 3
                        x: 2 * (parent.cell_width + 8)
                        width: parent.cell_width
                        text: page.reference_playing ? Tr.t("停止试听", "Stop preview")
                                                     : Tr.t("原音试听", "Preview original")
                        disabled: !page.preview_enabled
                        onClicked: page.toggle_playback()
                    }
                }

                ActionButton {
                    id: bottom_button
                    objectName: "bottom_button"
                    focus_number: 4
                    width: Math.max(page.row_width, 80)
                    variant: "primary"
                    text: page.reference_has_clip ? Tr.t("继续创建音色", "Continue to create voice")
                                                  : Tr.t("创建与训练状态", "Creation and training status")
                    disabled: !page.bottom_button_enabled
                    onClicked: page.open_creation_page()
                }
            }
        }
    }

    // The conditional rows' heights with their spacing.
    readonly property real conditional_height: rows_height([microphone_hint, processing_row, recording_row, clip_row,
                                                            status_line])
}
