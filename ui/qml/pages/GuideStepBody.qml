import QtQuick
import Kelvra.Ui

// The guide's scrolling step content: the illustration column and the
// instructions column side by side. The window's scroll bar stands at the
// right edge while the content overflows, and the content gives it room.
Item {
    id: body

    property int phase: 0
    property bool english: false
    readonly property alias viewport: viewport
    readonly property Item action_button: null
    readonly property Item sound_settings_button: null

    readonly property bool bar_shown: Platform.is_windows && viewport.contentHeight > viewport.height
    // The visible width the content is laid out in, less the bar's while
    // it shows; the row leaves 14 more at its right.
    readonly property real visible_width: Math.max(width, 50) - (bar_shown ? 15 : 0)
    readonly property real illustration_width: Math.min(visible_width * 0.44, 340)
    readonly property real text_column_width: Math.max(0, visible_width - 14 - 20 - illustration_width)
    readonly property bool first_phase: Math.abs(phase) < 0.000001

    Flickable {
        id: viewport
        objectName: "content_viewport"
        width: body.visible_width
        height: body.height
        contentWidth: width
        contentHeight: content.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            width: body.visible_width - 14
            spacing: 14

            Row {
                spacing: 20

                Column {
                    objectName: "illustration_column"
                    width: body.illustration_width
                    spacing: 8

                    Item {
                        objectName: "illustration"
                        width: body.illustration_width
                        height: body.first_phase ? 330 : 230
                    }
                }
                Column {
                    objectName: "instructions_column"
                    width: body.text_column_width
                    spacing: 12

                    Loader {
                        objectName: "hifi_route_note"
                        active: !body.first_phase
                        visible: active
                        width: parent.width
                        sourceComponent: BodyText {
                            width: body.text_column_width
                            height: implicitHeight
                            text: LinuxWording.pick(
                                "使用 Hi-Fi 线路时，Kelvra 会在每次开始翻译前检查并准备音频格式，无需单独点击“自动配置”。你的设备选择和 Windows 默认设备会保持不变。",
                                "When you use the Hi-Fi route, Kelvra checks and prepares its audio format before translation starts. No separate Auto configure step is needed. Your selected devices and Windows defaults are preserved.",
                                body.english)
                            font.pixelSize: 14
                            color: Theme.text
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }
    }

    Loader {
        objectName: "content_scroll_bar"
        active: body.bar_shown
        x: Math.max(body.width, 50) - 15
        y: (body.height - viewport.height) / 2
        width: 15
        height: viewport.height
        sourceComponent: ScrollBar {
            maximum: Math.max(viewport.contentHeight - viewport.height, 0)
            visible_size: viewport.height
            value: -viewport.contentY
            // The bar's own moves replace the binding; put it back so the
            // thumb follows the content again.
            onScrolled: {
                viewport.contentY = -value
                value = Qt.binding(() => -viewport.contentY)
            }
        }
    }
}
