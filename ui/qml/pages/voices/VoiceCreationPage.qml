import QtQuick
import Kelvra.Ui
import "voice_page_texts.js" as VoicePageTexts

// The form that names a cloned voice and asks for its creation. The form's
// values live in the window (written on user input only), so they outlive
// the page; the page decides nothing about a creation and shows what the
// window reports: busy, the training state, the error and the field it
// names. Tab goes round its controls in reading order (the window's
// LayerStack), the body scrolling to the one that takes the keys. Doubao's
// rows stay away until its voice pages are allowed.
Item {
    id: page

    required property MainRoot win

    // The window's values, one way.
    readonly property int creation_error: win.creation_error
    readonly property string creation_error_detail: win.creation_error_detail
    readonly property int creation_state: win.creation_state
    readonly property bool creation_busy: win.creation_busy
    readonly property bool reference_has_clip: win.reference_has_clip
    readonly property bool voice_provider_doubao: win.voice_provider_doubao
    readonly property bool translation_running: win.translation_running

    readonly property real card_width: Math.min(width - 48, 680)
    readonly property real card_height: Math.min(height - 48, 580)
    readonly property real row_width: card_width - 48
    readonly property real form_row_width: body.viewport.width - 16
    readonly property real field_width: Math.max(form_row_width, 160)
    readonly property bool locked: creation_busy || translation_running

    readonly property string creation_error_text: VoicePageTexts.creation_error_text(creation_error, Lang.index)
    // A failed save is retried without a clip; an unknown result is never
    // sent again by itself.
    readonly property bool submit_enabled: (reference_has_clip || creation_error === 4) && !creation_busy
        && !translation_running && creation_state !== 3 && creation_error !== 9
    readonly property string submit_label: creation_error === 4 ? Tr.t("重试保存", "Retry saving")
                                                                : Tr.t("上传并创建音色", "Upload and create voice")

    // The stop that last took the keys (0 back ... 10 voice library).
    property int focus_index: 0

    objectName: "VoiceCreationPage"

    function close_page() {
        win.close_creation_page()
    }
    function doubao_postpaid_chosen(postpaid) {
        win.creation_doubao_postpaid = postpaid
        form_edited()
    }
    // Every edit of the form goes to the program whole.
    function form_edited() {
        win.creation_form_edited(win.creation_display_name, win.creation_voice_id, win.creation_reference_text,
                                 win.creation_preview_text, win.creation_audio_english, win.creation_doubao_postpaid,
                                 win.creation_option)
    }
    function audio_language_changed() {
        win.reset_creation_preview_text()
    }
    function view_voice_library() {
        win.reference_page_open = false
        win.open_voice_manager(win.voice_provider_doubao)
    }
    function query_training_status() {
        win.creation_page_event()
    }
    function submit_creation() {
        win.create_voice()
    }

    function error_for(codes) {
        return codes.indexOf(creation_error) >= 0 ? creation_error_text : ""
    }

    function focus_voice_creation_input() {
        header.back_button.forceActiveFocus()
    }

    // Gives the keys to a stop by its number (0 back ... 10 voice library);
    // a stop that is off or absent leaves them on the back button.
    function focus_creation_stop(stop) {
        const fields = { 1: display_name_field, 2: voice_id_field, 4: reference_text_field, 5: preview_text_slot.item }
        const others = { 3: language_row, 6: slot_kind_slot.item, 7: form_button_slot.item, 8: submit_button,
                         9: query_training_slot.item, 10: library_button }
        const field = fields[stop] || null
        const other = others[stop] || null
        if (field !== null && field.visible)
            field.focus_input()
        else if (other !== null && other.visible && other.enabled)
            other.forceActiveFocus()
        else
            focus_voice_creation_input()
    }

    // A form row took the keys: note its stop and bring it into view.
    function stop_focused(stop, row) {
        focus_index = stop
        body.scroll_into_view(row.mapToItem(form, 0, 0).y, row.height)
    }

    onVoice_provider_doubaoChanged: {
        focus_index = 0
        body.set_offset(0)
        focus_voice_creation_input()
    }
    Component.onCompleted: focus_voice_creation_input()

    component Label: Text {
        width: page.form_row_width
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    component Note: BodyText {
        width: page.form_row_width
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    component FormField: TextField {
        required property int stop
        width: page.field_width
        height: implicitHeight
        read_only: page.locked
        onHas_focusChanged: {
            if (has_focus)
                page.stop_focused(stop, this)
        }
    }
    // A focusable row around a two-option switch: Left and Right choose,
    // Space flips, all three without asking the window; nothing while a
    // creation runs. A click on an option goes to `chosen`.
    component SwitchRow: FocusScope {
        id: switch_row
        property alias first_label: switch_control.first_label
        property alias second_label: switch_control.second_label
        property bool second_selected: false
        signal chosen(bool second)
        signal set_by_key(bool second)

        width: page.form_row_width
        height: 36
        activeFocusOnTab: true
        Keys.onPressed: event => {
            if (page.creation_busy)
                return
            if (event.key === Qt.Key_Left)
                set_by_key(false)
            else if (event.key === Qt.Key_Right)
                set_by_key(true)
            else if (event.key === Qt.Key_Space)
                set_by_key(!second_selected)
            else
                return
            event.accepted = true
        }

        Rectangle {
            objectName: "focus_ring"
            x: switch_control.x - 3
            y: -3
            width: switch_control.width + 6
            height: 42
            radius: 12
            color: "transparent"
            border.width: switch_row.activeFocus ? 3 : 0
            border.color: Theme.accent_border
        }
        SegmentedSwitch {
            id: switch_control
            objectName: "switch"
            options_take_tab: false
            host_focused: switch_row.activeFocus
            x: (switch_row.width - width) / 2
            width: implicitWidth
            height: 36
            second_selected: switch_row.second_selected
            onOption_chosen: second => {
                if (!page.creation_busy)
                    switch_row.chosen(second)
            }
        }
    }
    component FooterButton: AppButton {
        height: 36
        large: true
        variant: "secondary"
        key_capture: page_scope
    }
    component BlockSlot: Loader {
        width: page.row_width
        visible: active
    }
    component FormSlot: Loader {
        width: page.form_row_width
        visible: active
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
                    title: page.voice_provider_doubao ? Tr.t("豆包 · 创建音色", "Doubao · Create voice")
                                                      : Tr.t("千问 · 创建音色", "Qwen · Create voice")
                    back_label: Tr.t("返回参考音频", "Return to reference audio")
                    key_capture: page_scope
                    onBack: page.close_page()
                    onBack_focused: page.focus_index = 0
                }

                VoicePageBody {
                    id: body
                    objectName: "body"
                    width: Math.max(page.row_width, 50)
                    height: Math.max(50, page.card_height - 48 - header.height - 12 - page.blocks_height - 12 - 36)
                    content_height: form.height

                    Column {
                        id: form
                        objectName: "form_column"
                        width: page.form_row_width
                        spacing: 8

                        Note {
                            objectName: "introduction"
                            text: page.voice_provider_doubao
                                  ? Tr.t("参考音频将上传到豆包。预付费需已有槽位；后付费名称独立创建。训练和试听可能计费，首次正式使用后音色固定。",
                                         "Reference audio will be uploaded to Doubao. Prepaid requires an existing slot; postpaid uses a separate custom name. Training and previews may incur charges. The voice is fixed after first formal use.")
                                  : Tr.t("参考音频将上传到当前千问地域和业务空间，绑定实时翻译模型。创建服务可能计费；不会自动切换当前音色。",
                                         "Reference audio will be uploaded to your Qwen region and workspace, bound to the live translation model. Creation may incur charges. Your selected voice will not change automatically.")
                        }
                        Label {
                            objectName: "display_name_label"
                            text: Tr.t("显示名称（必填）", "Display name (required)")
                        }
                        FormField {
                            id: display_name_field
                            objectName: "display_name_field"
                            stop: 1
                            accessible_label: Tr.t("显示名称", "Display name")
                            placeholder: Tr.t("我的声音", "My voice")
                            error_text: page.error_for([13])
                            text: page.win.creation_display_name
                            readonly property string stored_text: page.win.creation_display_name
                            onStored_textChanged: text = stored_text
                            onEdited: value => {
                                page.win.creation_display_name = value
                                page.form_edited()
                            }
                        }
                        Label {
                            objectName: "voice_id_label"
                            text: !page.voice_provider_doubao
                                  ? Tr.t("千问名称前缀（1–16 位英文字母、数字或下划线）",
                                         "Qwen name prefix (1–16 ASCII letters, digits or underscores)")
                                  : page.win.creation_doubao_postpaid ? Tr.t("豆包自定义名称", "Doubao custom name")
                                  : Tr.t("豆包槽位 ID", "Doubao slot ID")
                        }
                        FormField {
                            id: voice_id_field
                            objectName: "voice_id_field"
                            stop: 2
                            accessible_label: Tr.t("创建音色 ID", "Voice creation ID")
                            placeholder: page.voice_provider_doubao && !page.win.creation_doubao_postpaid
                                         ? "S_…" : "KelvraVoice01"
                            error_text: page.error_for([14, 15])
                            text: page.win.creation_voice_id
                            readonly property string stored_text: page.win.creation_voice_id
                            onStored_textChanged: text = stored_text
                            // Every edit asks the window to look at the new
                            // target's stored status again.
                            onEdited: value => {
                                page.win.creation_voice_id = value
                                page.form_edited()
                                page.audio_language_changed()
                            }
                        }
                        SwitchRow {
                            id: language_row
                            objectName: "language_row"
                            first_label: Tr.t("参考音频：中文", "Audio: Chinese")
                            second_label: Tr.t("参考音频：英文", "Audio: English")
                            second_selected: page.win.creation_audio_english
                            onChosen: second => {
                                page.win.creation_audio_english = second
                                page.form_edited()
                                page.audio_language_changed()
                            }
                            onSet_by_key: second => {
                                page.win.creation_audio_english = second
                                page.form_edited()
                            }
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    page.stop_focused(3, this)
                            }
                        }
                        Label {
                            objectName: "reference_text_label"
                            text: Tr.t("参考文本（可选，必须与录音一致，最多 2000 字符）",
                                       "Reference text (optional, matches the recording, up to 2000 characters)")
                        }
                        FormField {
                            id: reference_text_field
                            objectName: "reference_text_field"
                            stop: 4
                            multiline: true
                            accessible_label: Tr.t("参考文本", "Reference text")
                            error_text: page.error_for([16])
                            text: page.win.creation_reference_text
                            readonly property string stored_text: page.win.creation_reference_text
                            onStored_textChanged: text = stored_text
                            onEdited: value => {
                                page.win.creation_reference_text = value
                                page.form_edited()
                            }
                        }
                        Note {
                            objectName: "transcript_note"
                            text: Tr.t("这是录音内容的逐字稿，可修改或清空；留空不会阻止提交。填写时须与音频一致。",
                                       "This is the recording transcript. You can edit or clear it; empty text does not block submission. Provided text must match the audio.")
                        }

                        FormSlot {
                            objectName: "preview_text_label"
                            active: page.voice_provider_doubao
                            sourceComponent: Label {
                                text: Tr.t("豆包试听文本（可选，4–300 字符）", "Doubao preview text (optional, 4–300 characters)")
                            }
                        }
                        FormSlot {
                            id: preview_text_slot
                            objectName: "preview_text_slot"
                            width: page.field_width
                            active: page.voice_provider_doubao
                            sourceComponent: FormField {
                                id: preview_field
                                objectName: "preview_text_field"
                                stop: 5
                                accessible_label: Tr.t("豆包试听文本", "Doubao preview text")
                                error_text: page.error_for([17])
                                text: page.win.creation_preview_text
                                readonly property string stored_text: page.win.creation_preview_text
                                onStored_textChanged: text = stored_text
                                onEdited: value => {
                                    page.win.creation_preview_text = value
                                    page.form_edited()
                                }
                            }
                        }
                        FormSlot {
                            objectName: "preview_text_note"
                            active: page.voice_provider_doubao
                            sourceComponent: Note {
                                text: Tr.t("试听文本用于生成效果示例，需与所选语言一致；它不是录音逐字稿，也可以留空。",
                                           "Preview text generates a sample and must use the selected language. It is separate from the recording transcript and can be empty.")
                            }
                        }
                        FormSlot {
                            id: slot_kind_slot
                            objectName: "slot_kind_slot"
                            active: page.voice_provider_doubao
                            sourceComponent: SwitchRow {
                                id: slot_kind_row
                                objectName: "slot_kind_row"
                                first_label: Tr.t("已有预付费槽位", "Existing prepaid slot")
                                second_label: Tr.t("后付费自定义名称", "Postpaid custom name")
                                second_selected: page.win.creation_doubao_postpaid
                                onChosen: second => page.doubao_postpaid_chosen(second)
                                onSet_by_key: second => page.doubao_postpaid_chosen(second)
                                onActiveFocusChanged: {
                                    if (activeFocus)
                                        page.stop_focused(6, slot_kind_row)
                                }
                            }
                        }
                        FormSlot {
                            id: form_button_slot
                            objectName: "voice_form_button_slot"
                            active: page.voice_provider_doubao
                            sourceComponent: FooterButton {
                                id: form_button
                                objectName: "voice_form_button"
                                width: Math.max(page.form_row_width, 80)
                                text: page.win.creation_option ? Tr.t("已确认消耗训练次数", "Training attempt confirmed")
                                                               : Tr.t("允许重新训练未启用音色", "Allow retraining an unused voice")
                                disabled: page.locked
                                onClicked: {
                                    page.win.creation_option = !page.win.creation_option
                                    page.form_edited()
                                }
                                onFocusedChanged: {
                                    if (focused)
                                        page.stop_focused(7, form_button)
                                }
                            }
                        }
                    }
                }

                BlockSlot {
                    id: busy_block
                    objectName: "busy_block"
                    active: page.creation_busy
                    sourceComponent: BusyLine {
                        text: Tr.t("正在请求服务，请稍候…", "Contacting the service…")
                    }
                }
                BlockSlot {
                    id: result_block
                    objectName: "result_block"
                    active: page.creation_state > 0 && !page.creation_busy
                    sourceComponent: BodyText {
                        width: page.row_width
                        font.pixelSize: 12
                        color: Theme.text_muted
                        wrapMode: Text.WordWrap
                        text: VoicePageTexts.training_state_text(page.creation_state, Lang.index)
                    }
                }
                BlockSlot {
                    id: error_block
                    objectName: "error_block"
                    active: page.creation_error > 0
                    // The detail is the service's or the system's text: plain text.
                    sourceComponent: BodyText {
                        width: page.row_width
                        height: Math.max(implicitHeight, line_height)
                        font.pixelSize: 12
                        color: Theme.danger
                        wrapMode: Text.WordWrap
                        text: page.creation_error_text + (page.creation_error_detail === "" ? ""
                              : " · " + RuntimeText.localize_text(page.creation_error_detail))
                    }
                }

                Item {
                    id: footer
                    objectName: "footer_row"
                    width: page.row_width
                    height: 36

                    readonly property int cells: page.voice_provider_doubao ? 3 : 2
                    readonly property real cell_width: Math.max(80, (width - 8 * (cells - 1)) / cells)

                    FooterButton {
                        id: submit_button
                        objectName: "submit_button"
                        width: footer.cell_width
                        variant: "primary"
                        text: page.submit_label
                        disabled: !page.submit_enabled
                        onClicked: page.submit_creation()
                        onFocusedChanged: {
                            if (focused)
                                page.focus_index = 8
                        }
                    }
                    Loader {
                        id: query_training_slot
                        objectName: "query_training_slot"
                        active: page.voice_provider_doubao
                        visible: active
                        x: footer.cell_width + 8
                        width: footer.cell_width
                        height: 36
                        sourceComponent: FooterButton {
                            id: query_button
                            objectName: "query_training_button"
                            text: Tr.t("查询训练状态", "Query training status")
                            disabled: page.locked
                            onClicked: page.query_training_status()
                            onFocusedChanged: {
                                if (focused)
                                    page.focus_index = 9
                            }
                        }
                    }
                    FooterButton {
                        id: library_button
                        objectName: "library_button"
                        x: (footer.cells - 1) * (footer.cell_width + 8)
                        width: footer.cell_width
                        text: Tr.t("查看音色库", "View voice library")
                        disabled: page.creation_busy
                        onClicked: page.view_voice_library()
                        onFocusedChanged: {
                            if (focused)
                                page.focus_index = 10
                        }
                    }
                }
            }
        }
    }

    // The busy, result and error blocks' heights with their spacing.
    readonly property real blocks_height: (busy_block.active ? busy_block.height + 12 : 0)
        + (result_block.active ? result_block.height + 12 : 0) + (error_block.active ? error_block.height + 12 : 0)
}
