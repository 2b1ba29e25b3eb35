import QtQuick

// The Doubao query form of the voice manager: what the name is (a prepaid
// slot or a postpaid custom name), the name itself, and "Query voice". The
// mode and the text belong to the page; the panel reports edits and the
// query as signals and writes nothing itself. The mode cannot change while
// a query runs. The page names the part to focus by
// `requested_zone` whenever `zone_focus_request` changes: 1 the switch,
// 2 the field, 3 the button.
Item {
    id: panel

    property bool busy: false
    property bool query_postpaid: true
    property string query_text
    property bool query_enabled: false
    property real content_width: 0
    property int requested_zone: 0
    property int zone_focus_request: 0
    property Item key_capture: null
    signal query_voice()
    signal postpaid_chosen(bool postpaid)
    signal text_edited(string text)
    // A part of the panel took the keys (1, 2 or 3), or the switch was clicked.
    signal zone_focused(int zone)
    // Tab or Shift+Tab in the field while the page runs the Tab cycle.
    signal tab_requested(bool backward)

    readonly property bool button_has_focus: query_button.activeFocus
    readonly property real note_y: 44 + field.height + 8

    width: content_width
    implicitHeight: note_y + note.height
    implicitWidth: 280

    // Typing replaces the field's binding; a new text from the page still shows.
    onQuery_textChanged: field.text = query_text

    function choose(postpaid) {
        if (!busy)
            postpaid_chosen(postpaid)
    }

    onZone_focus_requestChanged: {
        if (requested_zone === 1)
            switch_scope.forceActiveFocus()
        else if (requested_zone === 2)
            field.focus_input()
        else if (requested_zone === 3)
            query_button.forceActiveFocus()
    }

    FocusScope {
        id: switch_scope
        objectName: "switch_focus"
        width: panel.width
        height: 36
        activeFocusOnTab: true
        Keys.forwardTo: panel.key_capture ? [panel.key_capture] : []
        Keys.onPressed: event => {
            const left = event.key === Qt.Key_Left
            const right = event.key === Qt.Key_Right
            if (!left && !right && event.key !== Qt.Key_Space)
                return
            event.accepted = true
            if (panel.busy)
                return
            panel.postpaid_chosen(left ? false : right ? true : !panel.query_postpaid)
        }
        onActiveFocusChanged: {
            if (activeFocus)
                panel.zone_focused(1)
        }

        MouseArea {
            anchors.fill: parent
            onPressed: switch_scope.forceActiveFocus()
        }
        Rectangle {
            objectName: "switch_focus_ring"
            x: -3
            y: -3
            width: mode_switch.width + 6
            height: 42
            radius: 12
            color: "transparent"
            border.width: switch_scope.activeFocus ? 3 : 0
            border.color: Theme.accent_border
        }
        SegmentedSwitch {
            id: mode_switch
            objectName: "mode_switch"
            options_take_tab: false
            host_focused: switch_scope.activeFocus
            width: implicitWidth
            first_label: Tr.t("已有预付费槽位", "Existing prepaid slot")
            second_label: Tr.t("后付费自定义名称", "Postpaid custom name")
            second_selected: panel.query_postpaid
            onOption_chosen: second => {
                panel.zone_focused(1)
                panel.choose(second)
            }
        }
    }

    TextField {
        id: field
        objectName: "query_field"
        y: 44
        width: Math.max(160, panel.width - 120)
        height: 38
        text: panel.query_text
        placeholder: panel.query_postpaid ? "KelvraVoice01" : "S_…"
        accessible_label: panel.query_postpaid ? Tr.t("豆包自定义名称", "Doubao custom name")
                                               : Tr.t("豆包槽位 ID", "Doubao slot ID")
        handle_tab: panel.key_capture !== null
        onEdited: text => panel.text_edited(text)
        onTab_pressed: shift => panel.tab_requested(shift)
        onHas_focusChanged: {
            if (has_focus)
                panel.zone_focused(2)
        }
    }

    AppButton {
        id: query_button
        objectName: "query_button"
        x: field.width + 8
        y: 44
        width: 112
        height: 36
        large: true
        variant: "secondary"
        text: Tr.t("查询音色", "Query voice")
        disabled: !panel.query_enabled
        key_capture: panel.key_capture
        onClicked: panel.query_voice()
        onActiveFocusChanged: {
            if (activeFocus)
                panel.zone_focused(3)
        }
    }

    BodyText {
        id: note
        objectName: "note"
        y: panel.note_y
        width: panel.width
        height: implicitHeight
        text: Tr.t("这里只查询已有音色，不会上传音频或启用槽位。",
                   "This queries an existing voice without uploading audio or activating a slot.")
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
}
