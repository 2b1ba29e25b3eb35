import QtQuick
import QtQuick.Controls as Controls

// How to set a meeting app's audio menu: a picture of such a menu with the
// two cables ticked, three steps, a note that Kelvra itself keeps the real
// devices, and a footnote. Help only; it changes nothing. The close button
// holds the keys: Escape closes, Tab stays on it, the arrow and page keys
// scroll. A click beside the card closes it.
Item {
    id: example

    required property MainRoot win

    readonly property bool windows: win.is_windows
    readonly property real card_width: Math.min(width - 48, 840)
    readonly property real card_height: Math.min(height - 48, 720)
    readonly property real inner_width: card_width - 48
    readonly property real header_height: Math.max(title.implicitHeight, 36)
    readonly property real body_y: 24 + header_height + 16 + intro.height + 16
    readonly property real body_width: Math.max(inner_width, 50)
    readonly property real body_height: Math.max(card_height - 24 - body_y, 50)
    // The window's own scroll bar stands in the body's right 15 px while
    // the content overflows; the row's right padding keeps the texts clear.
    readonly property bool classic_bar: Platform.is_windows && content_overflows
    readonly property real content_width: body_width - (classic_bar ? 15 : 0)
    readonly property real image_aspect: windows ? 494 / 376 : 1176 / 536
    readonly property real image_width: picture_width(content_width)
    readonly property real text_column_width: Math.max(0, body_width - 16 - 24 - image_width)
    // Measured as without the bar: the narrower picture the bar brings
    // must not take the bar away again, or it would come and go for good.
    readonly property real content_height: Math.max(picture_width(body_width) * image_aspect, text_column.height)
    readonly property bool content_overflows: content_height > viewport.height

    objectName: "MeetingAppExample"

    // Half the width less 40, at most 360; a body too narrow for it gets
    // no picture rather than a negative one.
    function picture_width(available) {
        return Math.max(0, Math.min((available - 40) / 2, 360))
    }

    function close() {
        win.meeting_app_example_open = false
    }

    function focus_meeting_app_example_input() {
        close_button.forceActiveFocus()
    }

    // The content offset as the scroll keys move it: 0 at the top.
    function scroll_by(step) {
        const bottom = Math.max(viewport.contentHeight - viewport.height, 0)
        viewport.contentY = Math.min(Math.max(viewport.contentY + step, 0), bottom)
    }

    function handle_key(event) {
        switch (event.key) {
        case Qt.Key_Escape:
            close()
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if ((event.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) === 0)
                return
            break
        case Qt.Key_Down:
            scroll_by(40)
            break
        case Qt.Key_PageDown:
            scroll_by(viewport.height)
            break
        case Qt.Key_Up:
            scroll_by(-40)
            break
        case Qt.Key_PageUp:
            scroll_by(-viewport.height)
            break
        default:
            return
        }
        event.accepted = true
    }

    Component.onCompleted: focus_meeting_app_example_input()

    component Heading: Text {
        width: example.text_column_width
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.text
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    component Paragraph: BodyText {
        width: example.text_column_width
        font.pixelSize: 14
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }

    ModalCard {
        card_width: example.card_width
        card_height: example.card_height
        bordered: true
        onScrim_clicked: example.close()

        // Sees every key before the focused close button does.
        FocusScope {
            id: key_scope
            objectName: "key_scope"
            anchors.fill: parent
            Keys.onPressed: event => example.handle_key(event)

            Text {
                id: title
                objectName: "title"
                x: 24
                y: 24
                width: Math.max(0, example.inner_width - 36)
                height: example.header_height
                text: Tr.t("会议软件音频配置示例", "Meeting app audio setup example")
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
                id: close_button
                objectName: "close_button"
                x: 24 + Math.max(0, example.inner_width - 36)
                y: 24
                width: 36
                height: 36
                icon: "close"
                accessible_label: Tr.t("关闭配置示例", "Close setup example")
                key_capture: key_scope
                onClicked: example.close()
            }
            Paragraph {
                id: intro
                objectName: "intro"
                x: 24
                y: 24 + example.header_height + 16
                width: example.inner_width
                height: implicitHeight
                text: example.windows
                      ? Tr.t("按左图的两个勾选项配置：麦克风选 CABLE Output，扬声器选 Hi-Fi Cable Input。",
                             "Match the two checked devices on the left: CABLE Output for the microphone and Hi-Fi Cable Input for the speaker.")
                      : Tr.t("按左图的两个勾选项配置：麦克风选 KelvraVirtualMic，扬声器选 KelvraMeetingBus。",
                             "Match the two checked items on the left: select KelvraVirtualMic for the microphone and KelvraMeetingBus for the speaker.")
            }

            Item {
                objectName: "body"
                x: 24
                y: example.body_y
                width: example.body_width
                height: example.body_height

                Flickable {
                    id: viewport
                    objectName: "viewport"
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: Math.max(height, content_row.height)
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    // The bar's own drag replaced its binding; keys and the
                    // wheel still move its thumb.
                    onContentYChanged: {
                        if (bar_site.item)
                            (bar_site.item as ScrollBar).value = -contentY
                    }

                    Controls.ScrollBar.vertical: Controls.ScrollBar {
                        objectName: "toolkit_scroll_bar"
                        policy: Platform.is_windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
                    }

                    Row {
                        id: content_row
                        objectName: "content_row"
                        spacing: 24

                        Image {
                            objectName: "picture"
                            width: example.image_width
                            height: width * example.image_aspect
                            // The menu is drawn in the interface language.
                            source: "qrc:/kelvra/images/meeting_app_example_" + (example.windows ? "windows" : "other")
                                    + Tr.t("", "_en") + ".svg"
                            fillMode: Image.PreserveAspectFit
                            Accessible.role: Accessible.Graphic
                            Accessible.name: example.windows
                                ? LinuxWording.t("Windows 会议软件音频菜单：麦克风已选 CABLE Output，扬声器已选 Hi-Fi Cable Input",
                                                 "Windows meeting audio menu: CABLE Output selected as microphone and Hi-Fi Cable Input as speaker")
                                : Tr.t("macOS 会议软件音频菜单：麦克风已选 KelvraVirtualMic，扬声器已选 KelvraMeetingBus",
                                       "macOS meeting app audio menu: KelvraVirtualMic selected as microphone and KelvraMeetingBus selected as speaker")
                        }
                        Column {
                            id: text_column
                            objectName: "text_column"
                            width: example.text_column_width
                            spacing: 12

                            Heading {
                                objectName: "step_1_title"
                                text: Tr.t("1. 打开会议软件的音频设置", "1. Open your meeting app’s audio settings")
                            }
                            Paragraph {
                                objectName: "step_1_text"
                                text: Tr.t("在 Zoom、腾讯会议等软件中，找到麦克风和扬声器选择菜单。",
                                           "In Zoom, Tencent Meeting, or another meeting app, find the microphone and speaker selection menus.")
                            }
                            Heading {
                                objectName: "step_2_title"
                                text: example.windows
                                      ? Tr.t("2. 麦克风选择 CABLE Output", "2. Select CABLE Output as microphone")
                                      : Tr.t("2. 麦克风选择 KelvraVirtualMic", "2. Select KelvraVirtualMic as the microphone")
                            }
                            Paragraph {
                                objectName: "step_2_text"
                                text: Tr.t("让会议里的其他人听到 Kelvra 翻译后的声音。",
                                           "Let other meeting participants hear the speech translated by Kelvra.")
                            }
                            Heading {
                                objectName: "step_3_title"
                                text: example.windows
                                      ? Tr.t("3. 扬声器选择 Hi-Fi Cable Input", "3. Select Hi-Fi Cable Input as speaker")
                                      : Tr.t("3. 扬声器选择 KelvraMeetingBus", "3. Select KelvraMeetingBus as the speaker")
                            }
                            Paragraph {
                                objectName: "step_3_text"
                                text: Tr.t("把会议里对方的声音交给 Kelvra 翻译。",
                                           "Send the other participants’ meeting audio to Kelvra for translation.")
                            }
                            Rectangle {
                                objectName: "divider"
                                width: example.text_column_width
                                height: 1
                                color: Theme.border
                            }
                            Heading {
                                objectName: "note_title"
                                text: Tr.t("Kelvra 里仍选择真实设备", "Keep physical devices selected in Kelvra")
                            }
                            Paragraph {
                                objectName: "note_text"
                                text: Tr.t("“我的麦克风”选择实际麦克风，“我的扬声器”选择耳机。不要在这两项里选择虚拟声卡，建议使用耳机避免回声。",
                                           "For “My microphone”, select your physical microphone; for “My speaker”, select your headphones. Do not select virtual audio devices for these two fields. Headphones help prevent echo.")
                            }
                            Paragraph {
                                objectName: "footnote"
                                font.pixelSize: 12
                                text: example.windows
                                      ? LinuxWording.t("图中为已安装 Hi-Fi Cable 的 Windows 示例。若使用系统或应用音频捕获，会议软件的扬声器应选择实际耳机。不同软件的菜单布局可能不同。",
                                                       "This Windows example uses Hi-Fi Cable. For system or app audio capture, select your headphones as the meeting speaker instead. Menu layouts may vary.")
                                      : Tr.t("图中为 macOS 示例，不同会议软件的菜单布局可能不同，但设备名称要保持一致。向下滚动可查看完整截图。",
                                             "This is a macOS example. Menu layouts vary between meeting apps, but the device names must match. Scroll down to see the full screenshot.")
                            }
                        }
                    }
                }

                Loader {
                    id: bar_site
                    objectName: "scroll_bar"
                    active: example.classic_bar
                    x: example.body_width - 15
                    width: 15
                    height: viewport.height
                    sourceComponent: ScrollBar {
                        maximum: Math.max(0, viewport.contentHeight - viewport.height)
                        visible_size: viewport.height
                        value: -viewport.contentY
                        onScrolled: viewport.contentY = -value
                    }
                }
            }
        }
    }
}
