import QtQuick
import Kelvra.Ui

// The guide's scrolling step content: the illustration with its caption
// beside the phase's heading, instructions and buttons, and the note on
// what the cable is under both. The window's scroll bar stands at the right
// edge while the content overflows, and the content gives it room.
Item {
    id: body

    property int phase: 0
    property bool english: false
    property bool busy: false
    property bool refreshing: false
    property string message
    property Item key_capture: null
    readonly property alias viewport: viewport
    readonly property alias action_button: action
    readonly property alias sound_settings_button: sound_settings
    signal create_pressed()
    signal detect_pressed()
    signal sound_settings_pressed()

    readonly property bool bar_shown: Platform.is_windows && viewport.contentHeight > viewport.height
    // The visible width the content is laid out in, less the bar's while
    // it shows; the row leaves 14 more at its right.
    readonly property real visible_width: Math.max(width, 50) - (bar_shown ? 15 : 0)
    readonly property real illustration_width: Math.min(visible_width * 0.44, 340)
    readonly property real text_column_width: Math.max(0, visible_width - 14 - 20 - illustration_width)
    readonly property bool first_phase: Math.abs(phase) < 0.000001


    KeepFocusInView {
        flickable: viewport
    }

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

                    Image {
                        objectName: "illustration"
                        width: body.illustration_width
                        height: body.first_phase ? 330 : 230
                        // Drawn in the interface language and the scheme.
                        source: "qrc:/kelvra/images/guide_cable_" + (body.first_phase ? "devices" : "ready")
                                + (body.english ? "" : "_zh") + (Theme.dark ? "_dark" : "") + ".svg"
                        fillMode: Image.PreserveAspectFit
                        Accessible.role: Accessible.Graphic
                        Accessible.name: LinuxWording.pick("Hi-Fi Cable 官方安装示意图",
                                                   "Official Hi-Fi Cable installation illustration", body.english)
                    }
                    BodyText {
                        objectName: "illustration_caption"
                        width: body.illustration_width
                        text: body.first_phase ? LinuxWording.pick("VB-Audio 官方下载页面", "VB-Audio official download page", body.english)
                            : LinuxWording.pick("Remove 表示已经安装，请关闭安装程序，直接复用已有驱动。",
                                        "Remove means the driver is already installed. Close the installer and reuse it.", body.english)
                        font.pixelSize: 12
                        color: Theme.text_muted
                        wrapMode: Text.WordWrap
                    }
                }
                Column {
                    objectName: "instructions_column"
                    width: body.text_column_width
                    spacing: 12

                    Text {
                        objectName: "step_heading"
                        width: parent.width
                        text: body.first_phase ? LinuxWording.pick("从 VB-Audio 官网下载", "Download from VB-Audio", body.english)
                            : LinuxWording.pick("安装完成后重启 Windows", "Install, then restart Windows", body.english)
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: Theme.text
                        wrapMode: Text.WordWrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    BodyText {
                        objectName: "step_instructions"
                        width: parent.width
                        text: body.first_phase
                            ? LinuxWording.pick("从官网 Hi-Fi Cable & ASIO Bridge 区域下载 Windows ZIP 并解压。Kelvra 不会捆绑或自动安装这个可选驱动。",
                                        "Download and extract the Windows ZIP from the Hi-Fi Cable & ASIO Bridge section. Kelvra does not bundle or install this optional driver.", body.english)
                            : LinuxWording.pick("1. 打开解压后的文件夹。\n2. 以管理员身份运行 HiFiCableAsioBridgeSetup.exe。\n3. 首次安装选择 Install；如果显示 Remove，请关闭并复用已有驱动。\n4. 保存工作并重启 Windows，然后重新打开 Kelvra。",
                                        "1. Open the extracted folder.\n2. Run HiFiCableAsioBridgeSetup.exe as administrator.\n3. Choose Install. If you see Remove, close it and reuse the installed driver.\n4. Save your work, restart Windows, then reopen Kelvra.", body.english)
                        font.pixelSize: 14
                        color: Theme.text_muted
                        wrapMode: Text.WordWrap
                    }
                    Loader {
                        objectName: "hifi_route_note"
                        active: !body.first_phase
                        visible: active
                        width: parent.width
                        sourceComponent: BodyText {
                            width: body.text_column_width
                            text: LinuxWording.pick(
                                "使用 Hi-Fi 线路时，Kelvra 会在每次开始翻译前检查并准备音频格式，无需单独点击“自动配置”。你的设备选择和 Windows 默认设备会保持不变。",
                                "When you use the Hi-Fi route, Kelvra checks and prepares its audio format before translation starts. No separate Auto configure step is needed. Your selected devices and Windows defaults are preserved.", body.english)
                            font.pixelSize: 14
                            color: Theme.text
                            wrapMode: Text.WordWrap
                        }
                    }
                    AppButton {
                        id: action
                        objectName: "action_button"
                        width: Math.max(parent.width, 80)
                        large: true
                        variant: "secondary"
                        disabled: !body.first_phase && body.busy
                        text: body.first_phase ? LinuxWording.pick("打开官方下载页面", "Open official download page", body.english)
                            : body.refreshing ? LinuxWording.pick("检测中…", "Detecting…", body.english)
                            : LinuxWording.pick("重新检测已安装设备", "Detect installed devices", body.english)
                        key_capture: body.key_capture
                        onClicked: {
                            if (body.first_phase)
                                body.create_pressed()
                            else
                                body.detect_pressed()
                        }
                    }
                    AppButton {
                        id: sound_settings
                        objectName: "sound_settings_button"
                        visible: Math.abs(body.phase - 1) < 0.000001 && body.message !== ""
                        width: Math.max(parent.width, 80)
                        height: visible ? 36 : 0
                        large: true
                        variant: "secondary"
                        disabled: body.busy
                        text: LinuxWording.pick("打开 Windows 声音设置", "Windows Sound settings", body.english)
                        key_capture: body.key_capture
                        onClicked: body.sound_settings_pressed()
                    }
                }
            }
            BodyText {
                objectName: "licence_note"
                width: parent.width
                text: LinuxWording.pick("Hi-Fi Cable 为 VB-Audio Donationware；专业及企业使用请遵守官方许可要求。",
                                "Hi-Fi Cable is VB-Audio donationware. Follow the official licensing terms for professional and enterprise use.", body.english)
                font.pixelSize: 12
                color: Theme.text_muted
                wrapMode: Text.WordWrap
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
