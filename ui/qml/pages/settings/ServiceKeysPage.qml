import QtQuick
import QtQuick.Controls as Controls
import Kelvra.Ui
import "service_index.js" as ServiceIndex

// The settings window's translation service page: the meeting languages,
// the service list, the personal key, the Qwen workspace, the key guide,
// the voice and where keys are kept. Each part below comes and goes with
// its condition, so it starts fresh whenever it shows again.
Item {
    id: page

    required property MainRoot win

    readonly property bool signed_in: win.signed_in
    readonly property int service: win.service_index
    readonly property bool doubao_or_qwen: service === ServiceIndex.doubao || service === ServiceIndex.qwen
    readonly property real page_width: Math.max(width, 50)
    readonly property real content_width: page_width - (reserve_scroll_bar_space && Platform.is_windows ? 15 : 0)
    readonly property real section_width: content_width - 56
    readonly property real column_height: column.implicitHeight + 24
    // The content is taller than the page: the page shows its own bar on
    // Windows and keeps a strip free for it.
    readonly property bool content_overflows: column_height > height
    readonly property bool reserve_scroll_bar_space: content_overflows
    readonly property Item key_button: key_card.button

    objectName: "ServiceKeysPage"

    KeepFocusInView {
        flickable: viewport
    }

    Flickable {
        id: viewport
        objectName: "service_page_view"
        anchors.fill: parent
        contentWidth: page.content_width
        contentHeight: Math.max(page.height, page.column_height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: ScrollBarStyle.policy === 1 ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
        }

        Column {
            id: column
            objectName: "service_page_column"
            x: 28
            width: page.section_width

            SectionLabel {
                width: column.width
                first: true
                text: Tr.t("翻译语言", "Languages")
            }
            Loader {
                objectName: "route_languages_slot"
                active: page.win.four_chip_layout
                width: column.width
                sourceComponent: RouteLanguagesSection {
                    win: page.win
                    framed: false
                }
            }
            Loader {
                objectName: "speak_select_slot"
                active: !page.win.four_chip_layout
                width: column.width
                sourceComponent: MeetingLanguageSite {
                    win: page.win
                    side: 0
                }
            }
            Loader {
                objectName: "listen_select_slot"
                active: !page.win.four_chip_layout
                width: column.width
                sourceComponent: MeetingLanguageSite {
                    win: page.win
                    side: 1
                }
            }
            Loader {
                objectName: "route_description_slot"
                active: !page.win.four_chip_layout
                width: column.width
                sourceComponent: RouteDescription {
                    win: page.win
                }
            }
            SectionLabel {
                width: column.width
                text: Tr.t("翻译服务", "Translation service")
            }
            Repeater {
                model: page.signed_in ? page.win.service_order : []
                delegate: ServiceRow {
                    required property int index
                    required property var modelData
                    win: page.win
                    service: modelData
                    row_index: index
                    width: column.width
                }
            }
            Loader {
                objectName: "service_change_notice_slot"
                active: page.signed_in
                width: column.width
                sourceComponent: Text {
                    objectName: "service_change_notice"
                    height: 22
                    font.pixelSize: 12
                    textFormat: Text.PlainText
                    color: Theme.text_muted
                    text: Tr.t("翻译进行中不能切换服务", "Stop translating before changing service")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Loader {
                objectName: "provider_heading_slot"
                active: page.signed_in
                width: column.width
                sourceComponent: SectionLabel {
                    objectName: "provider_heading"
                    text: [Tr.t("豆包同声传译 设置", "Doubao Interpreter settings"),
                           Tr.t("Gemini Live 设置", "Gemini Live settings"),
                           Tr.t("OpenAI Realtime 设置", "OpenAI Realtime settings"),
                           Tr.t("千问 Live 设置", "Qwen Live settings")][page.service] ?? ""
                }
            }
            // Signed out the card is hidden but keeps its band.
            Item {
                objectName: "key_card_cell"
                width: column.width
                height: key_card.row_height
                ApiKeyCard {
                    id: key_card
                    win: page.win
                    width: parent.width
                    visible: page.signed_in
                }
            }
            Loader {
                id: workspace_slot
                objectName: "workspace_slot"
                active: page.signed_in && page.service === ServiceIndex.qwen
                width: column.width
                sourceComponent: WorkspaceIdField {
                    win: page.win
                }
            }
            Loader {
                objectName: "guide_slot"
                active: page.signed_in && page.doubao_or_qwen
                width: column.width
                sourceComponent: ApiKeyGuideCard {
                    win: page.win
                }
            }
            Loader {
                objectName: "voice_slot"
                active: page.doubao_or_qwen
                width: column.width
                sourceComponent: TranslationVoicePicker {
                    win: page.win
                    onTab_pressed: backwards => page.voice_tab_out(backwards)
                }
            }
            Loader {
                objectName: "voice_message_slot"
                active: page.win.voice_settings_message.length > 0
                width: column.width
                sourceComponent: BodyText {
                    objectName: "voice_settings_message"
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    color: Theme.danger
                    text: RuntimeText.localize_text(page.win.voice_settings_message)
                }
            }
            KeyStorageNote {
                width: column.width
            }
        }
    }

    Loader {
        objectName: "service_page_scroll_bar"
        active: Platform.is_windows && page.content_overflows
        x: page.page_width - 15
        width: 15
        height: viewport.height
        sourceComponent: ScrollBar {
            maximum: Math.max(viewport.contentHeight - viewport.height, 0)
            visible_size: viewport.height
            value: -viewport.contentY
            onScrolled: {
                viewport.contentY = -value
                value = Qt.binding(() => -viewport.contentY)
            }
        }
    }

    // Tab out of the voice row: Shift+Tab goes back to the row above it
    // (the key button for Doubao, the workspace field for Qwen); then the
    // settings window's Tab handling follows the request counter.
    function voice_tab_out(backwards) {
        if (!win)
            return
        if (backwards && signed_in) {
            if (service === ServiceIndex.doubao)
                key_card.button.forceActiveFocus()
            else if (service === ServiceIndex.qwen && workspace_slot.item)
                (workspace_slot.item as WorkspaceIdField).focus_input()
        }
        win.voice_picker_in_settings = false
        win.tab_focus_backward = backwards
        win.tab_focus_request = Math.min(win.tab_focus_request + 1, 2147483647)
    }
}
