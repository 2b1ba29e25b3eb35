import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Kelvra.Ui
import "voice_manager_focus.js" as VoiceManagerFocus

// The voice library of one provider as a panel over the window: the saved
// cloned voices, each usable as the translation voice, the way on to the
// reference audio and, for Doubao, the query of an existing voice. Every
// line shown comes from the window; the page only asks. A postpaid voice is
// confirmed inline before it is used. Tab goes round the page in reading
// order (the window's LayerStack), a voice row one stop, the list scrolling
// to the row that takes the keys.
Item {
    id: manager

    required property MainRoot win

    readonly property bool provider_doubao: win.voice_provider_doubao
    readonly property RowListModel rows: win.saved_voice_rows
    readonly property int row_count: rows ? rows.count : 0
    readonly property bool busy: win.voice_query_busy
    readonly property string message: win.voice_manager_message
    readonly property int query_status: win.voice_query_status
    readonly property bool key_configured: win.voice_provider_key_configured
    readonly property bool translation_running: win.translation_running
    readonly property bool reference_page_open: win.reference_page_open
    readonly property real panel_width: Math.min(width - 48, 680)
    readonly property real panel_height: Math.min(height - 48, 580)
    readonly property real content_width: panel_width - 48
    readonly property bool query_postpaid: win.voice_query_postpaid
    readonly property string query_text: win.preview_text

    readonly property bool query_enabled: key_configured && !busy && query_text !== ""
    readonly property bool prepare_enabled: !busy && !translation_running
    readonly property bool actions_enabled: !busy && !translation_running
    property string pending_voice_id
    property string pending_voice_name

    readonly property int list_zone: provider_doubao ? 4 : 3
    property int focus_zone: 0
    property int requested_zone: 0
    property int zone_focus_request: 0
    property int focused_row: 0
    property int row_focus_request: 0
    readonly property bool close_has_focus: close_button.activeFocus
    readonly property bool prepare_has_focus: prepare_button.activeFocus
    property bool reference_visited: false
    readonly property bool returned_from_reference: reference_visited && !reference_page_open

    readonly property alias list_view: voice_list

    objectName: "VoiceManagerPage"

    function close() {
        win.close_voice_manager()
    }
    function prepare_reference_audio() {
        win.reference_page_open = true
    }
    function use_voice(voice_id) {
        win.use_saved_voice(voice_id)
    }
    function query_voice() {
        win.query_voices()
    }
    function focus_close() {
        close_button.forceActiveFocus()
    }
    function focus_prepare() {
        prepare_button.forceActiveFocus()
    }
    function scroll_voice_list_to_row(row) {
        VoiceManagerFocus.scroll_to_row(manager, voice_list, row)
    }

    function activate_row(row) {
        if (busy || translation_running || !row || row.compatible !== true || row.selected === true)
            return
        if (row.needs_postpaid_confirmation === true) {
            pending_voice_id = String(row.voice_id)
            pending_voice_name = String(row.name)
        } else {
            use_voice(String(row.voice_id))
        }
    }

    function status_text(status) {
        switch (status) {
        case 1:
            return Tr.t("音色已同步", "Voices synced")
        case 2:
            return Tr.t("音色尚未创建", "This voice hasn't been created")
        case 3:
            return Tr.t("音色训练中，请稍后再次查询", "Voice training is in progress; query again later")
        case 4:
            return Tr.t("音色训练失败；当前选择未改变", "Voice training failed; your selection was kept")
        case 5:
            return Tr.t("音色尚不兼容当前同传模型", "This voice isn't compatible with the current translation model")
        default:
            return Tr.t("已保存音色选择", "Voice selection saved")
        }
    }

    Component.onCompleted: focus_close()
    onPending_voice_idChanged: {
        if (pending_voice_id !== "")
            VoiceManagerFocus.go_to_zone(manager, 99)
    }
    onClose_has_focusChanged: {
        if (close_has_focus)
            focus_zone = 0
    }
    onPrepare_has_focusChanged: {
        if (prepare_has_focus)
            focus_zone = 5
    }
    onReference_page_openChanged: {
        if (reference_page_open)
            reference_visited = true
    }
    onReturned_from_referenceChanged: {
        if (returned_from_reference && prepare_enabled)
            focus_prepare()
    }

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        color: Theme.scrim
    }
    MouseArea {
        objectName: "backdrop"
        anchors.fill: parent
        onClicked: manager.close()
    }

    Rectangle {
        id: panel
        objectName: "panel"
        x: (manager.width - width) / 2
        y: (manager.height - height) / 2
        width: manager.panel_width
        height: manager.panel_height
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        // Clicks inside the panel stay in it and give the keys to the page.
        MouseArea {
            objectName: "panel_press"
            anchors.fill: parent
            onPressed: page_scope.forceActiveFocus()
        }

        FocusScope {
            id: page_scope
            objectName: "page_focus"
            anchors.fill: parent

            ColumnLayout {
                objectName: "content_column"
                x: 24
                y: 24
                width: manager.content_width
                height: panel.height - 48
                spacing: 12

                Item {
                    objectName: "header_row"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 36

                    Text {
                        objectName: "title"
                        width: Math.max(0, parent.width - 226)
                        height: 36
                        text: manager.provider_doubao ? Tr.t("豆包 · 我的音色", "Doubao · My voices")
                                                   : Tr.t("千问 · 我的音色", "Qwen · My voices")
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: Theme.text
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    AppButton {
                        id: prepare_button
                        objectName: "prepare_button"
                        x: parent.width - 226
                        width: 190
                        height: 36
                        large: true
                        variant: "secondary"
                        text: Tr.t("准备参考音频", "Prepare reference audio")
                        disabled: !manager.prepare_enabled
                        onClicked: manager.prepare_reference_audio()
                    }
                    AppButton {
                        id: close_button
                        objectName: "close_button"
                        x: parent.width - 36
                        width: 36
                        height: 36
                        icon: "close"
                        accessible_label: Tr.t("关闭音色管理", "Close voice manager")
                        onClicked: manager.close()
                    }
                }

                BodyText {
                    objectName: "description"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    text: Tr.t("这里只管理本机保存的音色，不同步业务空间。创建成功后，音色也会出现在翻译音色下拉框中。",
                               "Manage voices saved on this computer. Newly created voices also appear in the translation voice menu.")
                    font.pixelSize: 12
                    color: Theme.text_muted
                    wrapMode: Text.WordWrap
                }

                ColumnPart {
                    objectName: "key_notice"
                    active: !manager.key_configured
                    sourceComponent: LocalVoicesNotice {}
                }

                ColumnPart {
                    objectName: "query_panel"
                    active: manager.provider_doubao
                    sourceComponent: VoiceQueryPanel {
                        content_width: manager.content_width
                        busy: manager.busy
                        query_postpaid: manager.query_postpaid
                        query_text: manager.query_text
                        query_enabled: manager.query_enabled
                        requested_zone: manager.requested_zone
                        zone_focus_request: manager.zone_focus_request
                        onQuery_voice: manager.query_voice()
                        onPostpaid_chosen: postpaid => manager.win.voice_query_postpaid = postpaid
                        onText_edited: text => manager.win.preview_text = text
                        onZone_focused: zone => manager.focus_zone = zone
                    }
                }

                ColumnPart {
                    objectName: "busy_row"
                    active: manager.busy
                    sourceComponent: VoiceQueryProgressRow {}
                }

                ColumnPart {
                    objectName: "message_line"
                    active: manager.message !== ""
                    sourceComponent: LibraryLine {
                        text: RuntimeText.localize_text(manager.message)
                        color: Theme.danger
                    }
                }

                ColumnPart {
                    objectName: "status_line"
                    active: manager.query_status > 0
                    sourceComponent: LibraryLine {
                        text: manager.status_text(manager.query_status)
                    }
                }

                ColumnPart {
                    objectName: "translation_notice"
                    active: manager.translation_running
                    sourceComponent: LibraryLine {
                        text: Tr.t("翻译中不能更改音色，请先停止翻译", "Stop translation before changing voices")
                    }
                }

                ColumnPart {
                    objectName: "empty_text"
                    active: manager.row_count === 0
                    // One line centred in a fixed 60 px box.
                    sourceComponent: Item {
                        implicitHeight: 60
                        Text {
                            objectName: "empty_label"
                            anchors.fill: parent
                            text: Tr.t("还没有可用的克隆音色", "No cloned voices available yet")
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: Theme.text_muted
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                // Rows at index × 72 in a plain flickable: a list view would
                // make one row its current one and hand it the keys.
                Flickable {
                    id: voice_list
                    objectName: "voice_list"

                    readonly property bool overflows: contentHeight > height
                    readonly property bool classic_scroll_bar: Platform.is_windows && overflows
                    readonly property real row_width: Math.max(manager.content_width, 50)
                                                      - (classic_scroll_bar ? 15 : 0)

                    Layout.fillWidth: true
                    Layout.minimumWidth: 50
                    Layout.fillHeight: true
                    Layout.minimumHeight: 50
                    clip: true
                    contentWidth: width
                    contentHeight: manager.row_count * 72
                    boundsBehavior: Flickable.StopAtBounds
                    Accessible.role: Accessible.List

                    Repeater {
                        id: voice_rows
                        objectName: "voice_rows"
                        model: manager.rows
                        delegate: VoiceListItem {
                            required property int index
                            required property var model

                            y: index * 72
                            voice_row: model
                            row_index: index
                            focused_index: manager.focused_row
                            list_focused: manager.focus_zone === manager.list_zone
                            focus_request: manager.row_focus_request
                            actions_enabled: manager.actions_enabled
                            row_width: voice_list.row_width
                            onActivate: manager.activate_row(model)
                            onFocused: {
                                manager.focus_zone = manager.list_zone
                                manager.focused_row = index
                            }
                        }
                    }

                    Controls.ScrollBar.vertical: Controls.ScrollBar {
                        policy: ScrollBarStyle.policy === 1 ? Controls.ScrollBar.AlwaysOff
                                                            : Controls.ScrollBar.AsNeeded
                    }

                    KeepFocusInView {
                        flickable: voice_list
                        margin: 0
                    }

                    Loader {
                        objectName: "classic_scroll_bar"
                        active: voice_list.classic_scroll_bar
                        sourceComponent: ListScrollBar {
                            list: voice_list
                        }
                    }
                }

                ColumnPart {
                    objectName: "confirmation_panel"
                    active: manager.pending_voice_id !== ""
                    sourceComponent: PostpaidVoiceConfirmPanel {
                        page: manager
                    }
                }
            }
        }
    }

    // A part of the column that exists only while its condition holds and
    // then takes its own height at the column's width.
    component ColumnPart: Loader {
        visible: active
        Layout.fillWidth: true
        Layout.preferredHeight: item ? (item as Item).implicitHeight : 0
    }

    // One of the library's 12 px lines, wrapped to the column.
    component LibraryLine: BodyText {
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
        height: implicitHeight
    }
}
